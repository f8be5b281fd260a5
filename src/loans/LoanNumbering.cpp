/*
 * Keeps the loan counter, stored in the `counter` column of the loan with the highest id, and
 * creates new loans with their numbers from it and the numbering settings. createLoan reads that
 * counter and inserts the row under the loans write lock; labelFor and changeOwnNumber then work
 * on single loans.
 */
#include "LoanNumbering.h"

#include "LoanFields.h"
#include "LoanRecord.h"

#include "Database.h"
#include "DayNumber.h"

namespace LoanNumbering {

int counterValue(Database& db)
{
    const QVariant counter = db.scalar(QStringLiteral("select counter from loans order by id desc limit 1"));
    // No loan yet means counting starts from 0, so the first new loan gets counter 1.
    return counter.isValid() ? counter.toInt() : 0;
}

bool setCounterValue(Database& db, int value, QString* error)
{
    try {
        const QVariant top = db.scalar(QStringLiteral("select id from loans order by id desc limit 1"));
        // With no loan there is no row to hold the counter; *error is left untouched.
        if (!top.isValid())
            return false;
        db.exec(QStringLiteral("update loans set counter=:pcounter where id=:pid"),
                {{QStringLiteral("pcounter"), value}, {QStringLiteral("pid"), top.toLongLong()}});
        return true;
    } catch (const DbError& e) {
        // Only a DbError reaches here; error may be null.
        if (error)
            *error = e.message();
        return false;
    }
}

NewLoan createLoan(Database& db, const Settings& settings, const QString& creationLogEntry)
{
    Transaction transaction(db, Transaction::Lock::WriteLock, QStringLiteral("loans"));
    const int current = counterValue(db);
    const QVariant top = db.scalar(QStringLiteral("select id from loans order by id desc limit 1"));
    const qint64 highest = top.isValid() ? top.toLongLong() : 0;

    NewLoan loan;
    loan.counter = current + 1;
    // With counter 41, highest id 57 and prefix "Z": the own counter gives "Z42", otherwise "Z58".
    loan.ownnumber = settings.prefix + QString::number(settings.ownCounter ? qint64(loan.counter) : highest + 1);
    // Every column the card writes starts empty (texts as "", never NULL), with the log line and the numbers.
    LoanRecord fresh;
    fresh.loanlog = creationLogEntry;
    fresh.ownnumber = loan.ownnumber;
    fresh.counter = loan.counter;
    QStringList columns;
    Database::Params params;
    for (const LoanFields::Field& field : LoanFields::all()) {
        const QString name = QLatin1String(field.name);
        // Skips `id`, which the database assigns, but keeps `counter`, so the new row carries the
        // counter that counterValue reads next time.
        if (field.saving == LoanFields::Saving::Never && name != QLatin1String("counter"))
            continue;
        columns << name;
        params.insert(QStringLiteral("p") + name, LoanRecord::valueOf(fresh, name));
    }
    // Yields e.g. insert into loans(datefrom,dateto,...) values (:pdatefrom,:pdateto,...); joining
    // with ",:p" gives every later name its prefix.
    loan.id = db.insert(QStringLiteral("insert into loans(") + columns.join(QLatin1Char(',')) +
                            QStringLiteral(") values (:p") + columns.join(QStringLiteral(",:p")) + QLatin1Char(')'),
                        params, QStringLiteral("id"));
    transaction.commit();
    loan.label = settings.ownNumbering() ? settings.prefix + QString::number(loan.counter) : QString::number(loan.id);
    return loan;
}

QString labelFor(const Settings& settings, qint64 id, const QString& ownnumber)
{
    return settings.ownNumbering() && !ownnumber.isEmpty() ? ownnumber : QString::number(id);
}

bool changeOwnNumber(Database& db, qint64 id, const QString& ownnumber)
{
    const QString text = ownnumber.trimmed();
    if (text.isEmpty())
        return false;
    db.exec(QStringLiteral("update loans set ownnumber=:pownnumber where id=:pid"),
            {{QStringLiteral("pownnumber"), text}, {QStringLiteral("pid"), id}});
    return true;
}

} // namespace LoanNumbering
