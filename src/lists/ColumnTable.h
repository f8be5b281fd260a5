#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a list's table of columns answers, written once for every table whose rows have a name, a title
// (translated in the table's context, empty for none) and whether the grid shows the column by default.
namespace ColumnTable {

template <class Column> const Column* find(const QList<Column>& columns, const QString& name)
{
    for (const Column& column : columns) {
        if (name == QLatin1String(column.name))
            return &column;
    }
    return nullptr;
}

// The names of the columns that pass the test, in table order; every name without one.
template <class Column, class Test> QStringList names(const QList<Column>& columns, Test test)
{
    QStringList result;
    for (const Column& column : columns) {
        if (test(column))
            result << QLatin1String(column.name);
    }
    return result;
}

template <class Column> QStringList names(const QList<Column>& columns)
{
    return names(columns, [](const Column&) { return true; });
}

template <class Column> QStringList hiddenByDefault(const QList<Column>& columns)
{
    return names(columns, [](const Column& column) { return !column.shown; });
}

// The title in the current language; the field name for a column without one.
template <class Column> QString title(const QList<Column>& columns, const char* context, const QString& field)
{
    const Column* column = find(columns, field);
    if (!column || !*column->title)
        return field;
    return QCoreApplication::translate(context, column->title);
}

// The current row of a query by column name, every column of the table present: each value made what a card
// holds by normalized(column.kind, value), a column the row lacks as if it were NULL.
template <class Column, class Normalized>
QVariantMap rowValues(const QSqlQuery& query, const QList<Column>& columns, Normalized normalized)
{
    QVariantMap values;
    const QSqlRecord fields = query.record();
    for (const Column& column : columns) {
        const int index = fields.indexOf(QLatin1String(column.name));
        values.insert(QLatin1String(column.name), normalized(column.kind, index < 0 ? QVariant() : query.value(index)));
    }
    return values;
}

} // namespace ColumnTable
