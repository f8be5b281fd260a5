#pragma once

#include "DeviceColours.h"
#include "ListQueryModel.h"

// The devices list: every column of `devices` with its title, dates shown by the locale and blank when empty,
// and each row coloured by the days left to its next service.
class DevicesModel : public ListQueryModel
{
    Q_OBJECT
public:
    explicit DevicesModel(Database& db, QObject* parent = nullptr);

    void setColours(const DeviceColours& colours);
    const DeviceColours& colours() const { return m_colours; }

    // The row's colour now (Windows colour); white for a row out of range or a result without the dates.
    quint32 rowColour(int row) const;
    qint64 numberAt(int row) const { return value(row, QStringLiteral("devicenumber")).toLongLong(); }
    double dayAt(int row, const QString& field) const;

protected:
    QVariant rowBackground(int row) const override;
    QVariant rowForeground(int row) const override;
    QString columnTitle(const QString& field) const override;

private:
    DeviceColours m_colours;
};
