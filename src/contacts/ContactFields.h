#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The columns of table `contacts`, written once: the address book's grid takes its columns, titles and default
// visibility from this table, the card reads and writes its values through it and the search looks in every
// column.
namespace ContactFields {

enum class Kind
{
    Key,     // contactid
    Text,    // never NULL once written by the card
    Integer, // pico: greater than 0 puts the contact on the blacklist
    Real     // fee
};

struct Column
{
    const char* name;
    const char* title; // the grid's title (translated in the context "ContactFields"), empty for none
    Kind kind;
    bool shown; // shown in the grid by default
};

// In table order.
const QList<Column>& all();
const Column* find(const QString& name);

QStringList names();
QStringList hiddenByDefault();
// The title in the current language; the field name for a column without one.
QString title(const QString& field);

// A value as the database gave it, made what the card holds: a NULL text becomes "", a NULL number 0.
QVariant normalized(Kind kind, const QVariant& value);

} // namespace ContactFields
