#pragma once

#include "ListQueryModel.h"

// The address book's list: every column of `contacts` with its title, the rows of blacklisted contacts drawn in
// the blacklist colour.
class ContactsModel : public ListQueryModel
{
    Q_OBJECT
public:
    explicit ContactsModel(Database& db, QObject* parent = nullptr);

    // Windows colour 0x00BBGGRR.
    void setBlacklistColour(quint32 bgr);
    quint32 blacklistColour() const { return m_blacklist; }

    qint64 numberAt(int row) const { return value(row, QStringLiteral("contactid")).toLongLong(); }
    bool isBlacklisted(int row) const { return value(row, QStringLiteral("pico")).toLongLong() > 0; }

protected:
    QVariant rowForeground(int row) const override;
    QString columnTitle(const QString& field) const override;

private:
    quint32 m_blacklist = 255;
};
