#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Database;

// One contact as the card edits it: every column of the row by name, the values made what the card holds
// (ContactFields::normalized).
struct ContactRecord
{
    qint64 contactid = 0;
    QVariantMap values;

    QString text(const QString& column) const { return values.value(column).toString(); }

    // Reads a contact; false when there is none with that number. Throws DbError.
    static bool load(Database& db, qint64 contactid, ContactRecord* record);
    // Writes every column the card edits (phone3, item3 and contacttype stay as they are) and gives the devices
    // the contact owns its name, both or neither. Throws DbError.
    static void save(Database& db, const ContactRecord& record);
};

// Creating, deleting and handing over contacts.
namespace ContactRegister {

// Inserts an empty contact (empty texts, not on the blacklist, fee 0); returns the number this connection's own
// insert got, whatever other workstations insert meanwhile. Throws DbError.
qint64 create(Database& db);

// Deletes the contacts with their attachments; the devices they own keep their owner's name but no longer
// point to a contact. Loans keep their customer. All or nothing: when one of them fails, none is deleted.
// progress runs after each contact with its position (0 for the first). Throws DbError.
using Progress = std::function<void(int done)>;
void remove(Database& db, const QList<qint64>& contactids, const Progress& progress = {});

// True when the contact has at least one attachment. Throws DbError.
bool hasAttachments(Database& db, qint64 contactid);

// The countries in use, each once, without blank ones, in the engine's order. Throws DbError.
QStringList countries(Database& db);

// The contact's e-mail address for a report sent by e-mail: its address when it holds "@", else an empty
// text (also for no such contact). Throws DbError.
QString reportEmail(Database& db, qint64 contactid);

// The contact as the customer of a loan, or as the owner of a device. Throws DbError.
void intoLoan(Database& db, qint64 loanId, qint64 contactid, const QString& firm);
void intoDevice(Database& db, qint64 devicenumber, qint64 contactid, const QString& firm);

} // namespace ContactRegister
