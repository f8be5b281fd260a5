#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace ColumnTable
