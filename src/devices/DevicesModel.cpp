/*
 * A ListQueryModel over the devices table. Every DeviceFields column is used, the date columns are
 * marked as dates, and titles come from DeviceFields. Each row's background comes from
 * deviceColour() with the current colours and Clock's current time. setColours() stores new
 * colours and asks the views to repaint the backgrounds.
 */
#include "DevicesModel.h"

#include "Clock.h"
#include "DayNumber.h"
#include "DeviceFields.h"
#include "LoanColours.h"

#include <QBrush>

// The date fields are set before the columns, so the date columns are marked before any query uses
// them.
DevicesModel::DevicesModel(Database& db, QObject* parent) : ListQueryModel(db, parent)
{
    const QStringList dates = DeviceFields::dateFields();
    setDateFields(QSet<QString>(dates.begin(), dates.end()));
    setColumns(DeviceFields::names());
}

void DevicesModel::setColours(const DeviceColours& colours)
{
    m_colours = colours;
    // The rowCount check skips the signal when there are no rows, where index(-1, ...) would be
    // invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

double DevicesModel::dayAt(int row, const QString& field) const
{
    const QVariant v = value(row, field);
    // A NULL date is read as the empty date, which deviceColour treats as no planned service.
    return v.isNull() ? DayNumber::Empty : v.toDouble();
}

// Clock::instance().now() is read on every call, so a row's colour can change as time passes
// without any reload.
quint32 DevicesModel::rowColour(int row) const
{
    // A statement that leaves out the state columns gives its rows no colour.
    if (row < 0 || row >= rowCount() || fieldIndex(QStringLiteral("nextdate")) < 0 ||
        fieldIndex(QStringLiteral("active")) < 0)
        return LoanColours::White;
    // For example, an active device whose nextdate is in the future and with no decommission date
    // gets its band colour.
    return deviceColour(value(row, QStringLiteral("active")), dayAt(row, QStringLiteral("nextdate")),
                        dayAt(row, QStringLiteral("decommission")), m_colours, Clock::instance().now());
}

QVariant DevicesModel::rowBackground(int row) const
{
    return QBrush(LoanColours::toColor(rowColour(row)));
}

// Text stays black whatever the background colour is.
QVariant DevicesModel::rowForeground(int) const
{
    return QBrush(Qt::black);
}

QString DevicesModel::columnTitle(const QString& field) const
{
    return DeviceFields::title(field);
}
