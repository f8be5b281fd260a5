/*
 * Reads, writes, creates and deletes rows of the devices table by device number, driving every
 * column through the DeviceFields list. load() keeps each value in its normalized form. save()
 * turns every saved column into a typed parameter of a single update. create() and remove() each
 * run inside a write-locked transaction on the devices table. remove() resets the numbering
 * afterwards.
 */
#include "DeviceRecord.h"
#include "AttachmentStore.h"

#include "ColumnTable.h"
#include "Database.h"
#include "DayNumber.h"
#include "DeviceFields.h"

#include <cmath>

namespace {

const QString DeviceNumber = QStringLiteral("devicenumber");

// Every statement here uses the parameter name pdevicenumber, so they all share this one map.
Database::Params numberParam(qint64 devicenumber)
{
    return {{QStringLiteral("pdevicenumber"), devicenumber}};
}

// The value a column is written with, typed so both engines take it as the column's type.
QVariant written(DeviceFields::Kind kind, const QVariant& value)
{
    using K = DeviceFields::Kind;
    // The value is normalized first, so a missing or NULL value is written as 0, false, "" or the
    // empty date instead of NULL.
    const QVariant v = DeviceFields::normalized(kind, value);
    switch (kind) {
    case K::Boolean:
        // Booleans go out as the integers 1 and 0 rather than as a bool.
        return v.toBool() ? 1 : 0;
    case K::Date: {
        // Only the day is kept; the empty date stays the empty date.
        const double day = v.toDouble();
        // This truncates toward zero. For example, 45000.75 is written as 45000 and -3.5 as -3, so
        // the time of day is dropped.
        return day >= 0 ? std::floor(day) : std::ceil(day);
    }
    default:
        return v;
    }
}

} // namespace

// The record is left untouched when no row matches, so the caller's record stays valid after a
// false return.
bool DeviceRecord::load(Database& db, qint64 devicenumber, DeviceRecord* record)
{
    QSqlQuery q =
        db.exec(QStringLiteral("select * from devices where devicenumber=:pdevicenumber"), numberParam(devicenumber));
    if (!q.next())
        return false;
    record->devicenumber = devicenumber;
    // Each column in the DeviceFields list is read through normalized().
    record->values = ColumnTable::rowValues(q, DeviceFields::all(), &DeviceFields::normalized);
    return true;
}

// The statement comes out as, for example, "update devices set
// active=:pactive,devicename=:pdevicename,... where devicenumber=:pdevicenumber". It covers only
// the saved columns, so devicenumber, alertdays and defaultdate are never touched.
void DeviceRecord::save(Database& db, const DeviceRecord& record)
{
    QStringList assignments;
    Database::Params params = numberParam(record.devicenumber);
    for (const DeviceFields::Column& column : DeviceFields::all()) {
        if (!column.saved)
            continue;
        const QString name = QLatin1String(column.name);
        assignments << name + QStringLiteral("=:p") + name;
        // A column missing from record.values yields a null QVariant, which written() turns into
        // that kind's default.
        params.insert(QStringLiteral("p") + name, written(column.kind, record.values.value(name)));
    }
    db.exec(QStringLiteral("update devices set ") + assignments.join(QLatin1Char(',')) +
                QStringLiteral(" where devicenumber=:pdevicenumber"),
            params);
}

namespace DeviceRegister {

// Only the dates, tariff and log get explicit values; every other column takes whatever the table
// itself gives it.
qint64 create(Database& db, const QString& creationLog)
{
    Database::Params params;
    QStringList columns;
    // These are the same seven columns that DeviceFields marks as dates.
    for (const char* date :
         {"evidencedate", "saledate", "setupdate", "warrantydate", "decommission", "nextdate", "defaultdate"}) {
        columns << QLatin1String(date);
        params.insert(QStringLiteral("p") + QLatin1String(date), DayNumber::Empty);
    }
    columns << QStringLiteral("tariff") << QStringLiteral("internallog");
    params.insert(QStringLiteral("ptariff"), 0.0);
    params.insert(QStringLiteral("pinternallog"), creationLog);
    // The lock is taken before the insert, so the number returned by db.insert is read while no
    // other workstation can insert or reseed.
    Transaction transaction(db, Transaction::Lock::WriteLock, QStringLiteral("devices"));
    // Both lists are built from the same column list. For example, columns {a,b} give "insert into
    // devices(a,b) values (:pa,:pb)". The number of the new row is returned from the devicenumber
    // column.
    const qint64 number =
        db.insert(QStringLiteral("insert into devices(") + columns.join(QLatin1Char(',')) +
                      QStringLiteral(") values (:p") + columns.join(QStringLiteral(",:p")) + QLatin1Char(')'),
                  params, DeviceNumber);
    // commit is reached only after the insert has returned; a DbError thrown earlier skips it.
    transaction.commit();
    return number;
}

// All three statements run in one transaction under the same write lock as create().
void remove(Database& db, qint64 devicenumber)
{
    Transaction transaction(db, Transaction::Lock::WriteLock, QStringLiteral("devices"));
    // The attachment rows are deleted before the device row they belong to.
    db.exec(QStringLiteral("delete from devicesattachments where devicenumber=:pdevicenumber"),
            numberParam(devicenumber));
    db.exec(QStringLiteral("delete from devices where devicenumber=:pdevicenumber"), numberParam(devicenumber));
    // After the delete, numbering starts again from the highest number still in the table.
    db.reseed(QStringLiteral("devices"), DeviceNumber);
    transaction.commit();
}

QString log(Database& db, qint64 devicenumber)
{
    return db
        .scalar(QStringLiteral("select internallog from devices where devicenumber=:pdevicenumber"),
                numberParam(devicenumber))
        .toString();
}

// The devices kind keeps these attachments apart from the attachments of other kinds with the same
// number.
bool hasAttachments(Database& db, qint64 devicenumber)
{
    return AttachmentStore::hasAny(db, AttachmentKind::devices(), devicenumber);
}

} // namespace DeviceRegister
