/*
 * Looks up which unreturned loan holds a device, and adds or deletes loan items, each change
 * running in its own transaction.
 */
#include "LoanItems.h"

#include "Database.h"
#include "DayNumber.h"

namespace LoanItems {

qint64 loanHolding(Database& db, qint64 devicenumber)
{
    // A loan is not returned while `returned` is earlier than the empty date plus 10 days.
    const QVariant id = db.scalar(
        QStringLiteral("select t.borrowedid from loanthings t join loans l on l.id=t.borrowedid"
                       " where t.devicenumber=:pdevicenumber and l.returned<:preturned order by t.id limit 1"),
        {{QStringLiteral("pdevicenumber"), devicenumber},
         {QStringLiteral("preturned"), DayNumber::Empty + DayNumber::NoDateLimit}});
    // No row gives an invalid value, read as 0: the device is not out.
    return id.isValid() ? id.toLongLong() : 0;
}

Added add(Database& db, qint64 loanId, qint64 devicenumber)
{
    Added result;
    // Returns added false with holdingLoan 0, without opening a transaction.
    if (devicenumber <= 0)
        return result;
    Transaction transaction(db, Transaction::Lock::WriteLock, QStringLiteral("loanthings"));
    // Checked under the lock taken just above, so no other insert of this device can come in
    // between the check and the insert.
    result.holdingLoan = loanHolding(db, devicenumber);
    if (result.holdingLoan > 0)
        return result;
    // The name as stored now, also when the list's statement leaves the column out.
    QSqlQuery device = db.exec(QStringLiteral("select devicename from devices where devicenumber=:pdevicenumber"),
                               {{QStringLiteral("pdevicenumber"), devicenumber}});
    if (!device.next())
        return result;
    const QString description = device.value(0).toString();
    db.exec(QStringLiteral("insert into loanthings(devicenumber,borrowedid,description) values "
                           "(:pdevicenumber,:pborrowedid,:pdescription)"),
            {{QStringLiteral("pdevicenumber"), devicenumber},
             {QStringLiteral("pborrowedid"), loanId},
             {QStringLiteral("pdescription"), description}});
    transaction.commit();
    result.added = true;
    return result;
}

// One statement, still wrapped in a transaction that commits only after it succeeds.
void remove(Database& db, qint64 itemId)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from loanthings where id=:pid"), {{QStringLiteral("pid"), itemId}});
    transaction.commit();
}

void removeAll(Database& db, qint64 loanId)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from loanthings where borrowedid=:pid"), {{QStringLiteral("pid"), loanId}});
    transaction.commit();
}

} // namespace LoanItems
