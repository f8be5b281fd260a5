#pragma once

#include "ConnectionInfo.h"

#include <QString>
#include <QStringList>

// List statements built from the words a user typed. Every word is written as an escaped literal
// (LikeCondition), so it finds its own text and nothing else.
namespace SearchStatement {

// The typed text trimmed and cut at every single space (two spaces give an empty word, which every row
// matches); an empty list when nothing is left after trimming.
QStringList words(const QString& text);

struct Source
{
    QString table;              // "loans"
    QStringList columns;        // the columns to look in; names that are not plain are left out
    QStringList defaultColumns; // used when none of the columns is usable (the table's own, in table order)
    QString order;              // "dateto DESC"; empty for none
};

// "select * from <table> where" every word occurs in at least one of the columns, in the given order. An empty
// text for an empty list of words: the search then ends without change.
QString allWords(const Source& source, const QStringList& words, ConnectionInfo::Engine engine);

// The rows whose key is one of the keys (each once, in the order given), or a statement with an empty result
// when there are none. One "in" list rather than a chain of "or": the engines limit how deep an expression
// may nest.
QString keysIn(const QString& table, const QString& keyColumn, const QList<qint64>& keys);

} // namespace SearchStatement
