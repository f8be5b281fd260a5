/*
 * Feeds the list model its columns and titles from ContactFields. It draws a row's text in the
 * blacklist colour when the row's pico is positive, and in black otherwise.
 */
#include "ContactsModel.h"

#include "ContactFields.h"
#include "LoanColours.h"

#include <QBrush>

ContactsModel::ContactsModel(Database& db, QObject* parent) : ListQueryModel(db, parent)
{
    setColumns(ContactFields::names());
}

void ContactsModel::setBlacklistColour(quint32 bgr)
{
    m_blacklist = bgr;
    // Changing the colour repaints the foreground of every cell at once. An empty model has
    // nothing to notify.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

QVariant ContactsModel::rowForeground(int row) const
{
    return QBrush(isBlacklisted(row) ? LoanColours::toColor(m_blacklist) : QColor(Qt::black));
}

QString ContactsModel::columnTitle(const QString& field) const
{
    return ContactFields::title(field);
}
