#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The columns of table `devices`, written once: the grid takes its columns, titles and default visibility from
// this table, the record reads and writes its values through it, and the search looks in every column.
namespace DeviceFields {

enum class Kind
{
    Key,     // devicenumber
    Text,    // never NULL once written by the card
    Boolean, // active
    Integer,
    Real,
    Date // a day number; 1.0 is the empty date
};

struct Column
{
    const char* name;
    const char* title; // the grid's title (translated in the context "DeviceFields"), empty for none
    Kind kind;
    bool shown; // shown in the grid by default
    bool saved; // written by the card's save
};

// In table order.
const QList<Column>& all();
const Column* find(const QString& name);

QStringList names();
QStringList dateFields();
// The columns the grid hides until the user shows them.
QStringList hiddenByDefault();
// The title in the current language; the field name for a column without one.
QString title(const QString& field);

// A value as the database gave it, made what the card holds: a NULL text becomes "", a NULL number 0 and a
// NULL date the empty date (a date the card would otherwise show and save as 30 December 1899).
QVariant normalized(Kind kind, const QVariant& value);

} // namespace DeviceFields
