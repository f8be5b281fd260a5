#pragma once

#include "ConnectionInfo.h"
#include "ShownDays.h"

#include <QString>
#include <QStringList>

class Database;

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

// How a search finds its rows: by looking at every row, or through the table's trigram index of shown texts,
// either fetching each row the index found (few rows) or reading the list in its order and keeping the rows the
// index found (many rows: the first page is there long before all of them are sorted). All find the same rows.
enum class Use
{
    Scan,
    Index,
    IndexInOrder
};

// "select * from <table> where" every word occurs in at least one of the columns, in the given order. A date
// or a number is looked for in its shown text ("1.3.2025", "12,5"). An empty text for an empty list of words:
// the search then ends without change. Use::Index needs the table's index (SearchIndex) to exist; a table
// without a description is always scanned.
// Through the index, a word a date can hold is looked for in the date columns by the runs of days within the
// window that show it (any other day by its text; an empty window compares every date by its text).
QString allWords(const Source& source, const QStringList& words, ConnectionInfo::Engine engine, Use use,
                 const ShownDays::Window& days = {});
// The same, through the index when the database has one for the table, the way that suits how many rows the
// words find.
QString allWords(const Source& source, const QStringList& words, Database& db);

// The rows whose key is one of the keys (each once, in the order given), or a statement with an empty result
// when there are none. One "in" list rather than a chain of "or": the engines limit how deep an expression
// may nest.
QString keysIn(const QString& table, const QString& keyColumn, const QList<qint64>& keys);

} // namespace SearchStatement
