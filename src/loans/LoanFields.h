#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

struct LoanRecord;

// The columns of table `loans`, written once: the record reads and writes its members through this table, the
// new-loan insert takes its values from an empty record, the grid takes its default columns and titles, and
// the search looks in every column.
namespace LoanFields {

enum class Saving
{
    Never,   // written by its own operation (key, counter, own number on insert)
    AsTyped, // written as the card holds it
    Trimmed  // leading and trailing spaces dropped on the way in
};

using Member = std::variant<qint64 LoanRecord::*, int LoanRecord::*, double LoanRecord::*, QString LoanRecord::*>;

struct Field
{
    const char* name;
    Member member;
    bool date;     // a day number: shown as a date, blank when empty
    int titleItem; // lexicon item of the grid title, -1 for none
    bool onGrid;   // one of the grid's default columns (in this order)
    Saving saving;
    const char* control; // object name of the loan card's control that edits it, empty for none
};

// In table order.
const QList<Field>& all();
const Field* find(const QString& name);

// Every column name in table order.
QStringList names();
// The grid's default columns; the first one is `id` or `ownnumber`.
QStringList gridColumns(const QString& firstField = QStringLiteral("id"));
// The fields shown as dates.
QStringList dateFields();
// The lexicon item of a column title, -1 for a field without one.
int titleItem(const QString& field);

} // namespace LoanFields
