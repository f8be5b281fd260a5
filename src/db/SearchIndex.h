#pragma once

#include "ConnectionInfo.h"
#include "ShownDays.h"

#include <QList>
#include <QString>

class Database;

// The text of a list's rows as the user sees them, kept by the engine in a trigram index so a search in all
// columns reads only the rows that hold its words. Each indexed table has a companion "<table>_texts" with
// one text per row: every column's shown text (a number as "12,5"), of a date only its time of day ("9:05:00"),
// one space between two columns. The dates are looked for through their columns' own indexes (ShownDays): the
// index would find a year's trigrams in every row. The engine keeps the text right through triggers on the
// table.
//
// SQLite keeps the texts in an FTS5 table with the trigram tokenizer; PostgreSQL in a plain table with a
// pg_trgm GIN index. A server that cannot load pg_trgm gets no companion table, and searches scan instead.
namespace SearchIndex {

enum class Kind
{
    Text,
    Integer,
    Number, // a real shown with a decimal comma, whole numbers without decimals
    Day     // a day number shown as a date (and its time, when it has one); empty below 10
};

struct Column
{
    QString name;
    Kind kind;
};

struct Table
{
    QString name;          // "loans"
    QString key;           // the integer key that names a row: "id"
    QList<Column> columns; // every column of the table, in table order
};

// The description of an indexed table, or nullptr for a table without one.
const Table* find(const QString& table);
// The kind of a column of a described table; Text for anything unknown.
Kind kindOf(const QString& table, const QString& column);

// The companion table's name.
QString companionOf(const Table& table);

// An expression giving the column's shown text (never NULL) on the engine; prefix is "new." in a trigger.
QString shownText(const QString& column, Kind kind, ConnectionInfo::Engine engine, const QString& prefix = {});
// Whether a word can occur in a shown text of the kind (a word with letters never occurs in a date).
bool canOccurIn(const QString& word, Kind kind);

// Creates the shown-text functions the engine needs (PostgreSQL; nothing on SQLite). Part of the schema.
void createFunctions(Database& db);
// Creates the companion table, fills it and adds the triggers that keep it right. Runs inside the caller's
// transaction; on PostgreSQL a server without pg_trgm leaves no trace and false is returned.
bool create(Database& db, const Table& table);
// Removes the companion of earlier versions ("<table>_search", which held the dates' texts too) and its
// triggers; false when there was none.
bool dropEarlierForm(Database& db, const Table& table);
// The days the table's date columns hold now, within ShownDays::century().
ShownDays::Window daysOf(Database& db, const Table& table);
// Whether the database's table has every column of the description.
bool hasColumns(Database& db, const Table& table);
// Whether the database holds the table's companion.
bool exists(Database& db, const Table& table);

} // namespace SearchIndex
