#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// One device as the card edits it: every column of the row by name, with the values made what the card holds
// (DeviceFields::normalized).
struct DeviceRecord
{
    qint64 devicenumber = 0;
    QVariantMap values;

    // Reads a device; false when there is none with that number. Throws DbError.
    static bool load(Database& db, qint64 devicenumber, DeviceRecord* record);
    // Writes every column the card edits and the log with one update. Dates are written as whole days.
    // Throws DbError.
    static void save(Database& db, const DeviceRecord& record);
};

// Creating and deleting devices. Both hold the devices table's write lock, so a number is never given out
// twice: a device made on another workstation while this one reseeds waits for it, and the other way round.
namespace DeviceRegister {

// Inserts a device with the empty date in every date, tariff 0 and the creation line as its log; returns the
// number this connection's own insert got. Throws DbError.
qint64 create(Database& db, const QString& creationLog);

// Deletes the device with its attachments and sets the numbering back to the highest remaining number, all or
// nothing. Throws DbError.
void remove(Database& db, qint64 devicenumber);

// The device's log text, or an empty text when there is no such device. Throws DbError.
QString log(Database& db, qint64 devicenumber);

// True when the device has at least one attachment. Throws DbError.
bool hasAttachments(Database& db, qint64 devicenumber);

} // namespace DeviceRegister
