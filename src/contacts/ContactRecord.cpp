/*
 * Reads, writes, creates and deletes rows of table `contacts` through Database, and hands a
 * contact over to a loan or a device. load fills a ContactRecord with every column passed through
 * ContactFields::normalized. save writes back only the columns of savedColumns, normalizing them
 * the same way, so a value the card lacks still reaches the statement as "" or 0. Each statement
 * names its parameters ":p" plus the column, built from the same list as the column names, so an
 * assignment and its parameter always match. save and remove run all their statements in one
 * Transaction and commit only after the last one; a DbError thrown before that never reaches
 * commit().
 */
#include "ContactRecord.h"
#include "AttachmentStore.h"

#include "ColumnTable.h"
#include "ContactFields.h"
#include "Database.h"

namespace {

// The key column; create also passes it to db.insert, which returns the new row's value of it.
const QString ContactId = QStringLiteral("contactid");

// The columns the card writes, in the order of the update statement.
const QStringList& savedColumns()
{
    // Built once, on the first call. The order sets only the order of the assignments, because
    // each assignment is paired with its own named parameter.
    static const QStringList columns = {
        QStringLiteral("firm"),   QStringLiteral("firstname"), QStringLiteral("lastname"), QStringLiteral("phone1"),
        QStringLiteral("phone2"), QStringLiteral("im"),        QStringLiteral("email"),    QStringLiteral("www"),
        QStringLiteral("street"), QStringLiteral("city"),      QStringLiteral("postcode"), QStringLiteral("id"),
        QStringLiteral("vatid"),  QStringLiteral("pico"),      QStringLiteral("note"),     QStringLiteral("item1"),
        QStringLiteral("item2"),  QStringLiteral("fee"),       QStringLiteral("country")};
    return columns;
}

// The single parameter map for every statement keyed by contact number, which is why each of those
// statements names it :pcontactid.
Database::Params idParam(qint64 contactid)
{
    return {{QStringLiteral("pcontactid"), contactid}};
}

} // namespace

// Reads only the first row of the result. When there is no row, the record is left untouched and
// the function returns false.
bool ContactRecord::load(Database& db, qint64 contactid, ContactRecord* record)
{
    QSqlQuery q = db.exec(QStringLiteral("select * from contacts where contactid=:pcontactid"), idParam(contactid));
    if (!q.next())
        return false;
    record->contactid = contactid;
    // Every column of ContactFields::all() is read by name and normalized, so a NULL text arrives
    // as "" and a NULL number as 0.
    record->values = ColumnTable::rowValues(q, ContactFields::all(), &ContactFields::normalized);
    return true;
}

void ContactRecord::save(Database& db, const ContactRecord& record)
{
    QStringList assignments;
    // The map starts with :pcontactid for the where clause, and the loop adds one :p<column> per
    // saved column. For example, firm gives the assignment firm=:pfirm and the parameter pfirm.
    Database::Params params = idParam(record.contactid);
    for (const QString& column : savedColumns()) {
        assignments << column + QStringLiteral("=:p") + column;
        const ContactFields::Column* field = ContactFields::find(column);
        // A column absent from record.values comes back from value() as an empty QVariant and is
        // normalized like a NULL, so each saved column is written with a value.
        QVariant value = ContactFields::normalized(field->kind, record.values.value(column));
        // pico is stored as the state of the check box: a positive value becomes 1, and zero or a
        // negative value becomes 0. For example, 3 gives 1 and -2 gives 0.
        if (column == QLatin1String("pico"))
            value = value.toLongLong() > 0 ? 1 : 0; // the check box: on the blacklist or not
        params.insert(QStringLiteral("p") + column, value);
    }
    // The devices show their owner's new name only together with the contact's own change.
    Transaction transaction(db);
    // Runs inside the same transaction as the contact update. The devices get the firm value
    // already normalized, exactly as it is about to be stored.
    db.exec(QStringLiteral("update devices set owner=:powner where ownerid=:pownerid"),
            {{QStringLiteral("powner"), params.value(QStringLiteral("pfirm"))},
             {QStringLiteral("pownerid"), record.contactid}});
    db.exec(QStringLiteral("update contacts set ") + assignments.join(QLatin1Char(',')) +
                QStringLiteral(" where contactid=:pcontactid"),
            params);
    transaction.commit();
}

namespace ContactRegister {

// Every text column gets "" and pico and fee get numeric zeros, so the new row already holds what
// normalized would produce.
qint64 create(Database& db)
{
    static const char* const texts[] = {"firm",  "firstname", "lastname", "phone1", "phone2", "phone3",
                                        "email", "im",        "www",      "street", "city",   "postcode",
                                        "id",    "vatid",     "note",     "country"};
    QStringList columns;
    Database::Params params;
    for (const char* text : texts) {
        columns << QLatin1String(text);
        params.insert(QStringLiteral("p") + QLatin1String(text), QStringLiteral(""));
    }
    columns << QStringLiteral("pico") << QStringLiteral("fee");
    params.insert(QStringLiteral("ppico"), 0);
    params.insert(QStringLiteral("pfee"), 0.0);
    // The column list is joined twice: once plainly for the names, and once with ",:p" between
    // items after a leading ":p". For example, firm,firstname gives values (:pfirm,:pfirstname).
    return db.insert(QStringLiteral("insert into contacts (") + columns.join(QLatin1Char(',')) +
                         QStringLiteral(") values (:p") + columns.join(QStringLiteral(",:p")) + QLatin1Char(')'),
                     params, ContactId);
}

// For each contact the row and its attachment rows are deleted, and its devices lose only ownerid.
// progress gets index i after that contact's three statements, so for n contacts it runs with 0 to
// n-1.
void remove(Database& db, const QList<qint64>& contactids, const Progress& progress)
{
    Transaction transaction(db);
    for (int i = 0; i < contactids.size(); ++i) {
        const Database::Params id = idParam(contactids.at(i));
        db.exec(QStringLiteral("delete from contacts where contactid=:pcontactid"), id);
        db.exec(QStringLiteral("delete from contactattachments where contactid=:pcontactid"), id);
        db.exec(QStringLiteral("update devices set ownerid=0 where ownerid=:pcontactid"), id);
        // progress defaults to an empty function, hence the check.
        if (progress)
            progress(i);
    }
    transaction.commit();
}

bool hasAttachments(Database& db, qint64 contactid)
{
    return AttachmentStore::hasAny(db, AttachmentKind::contacts(), contactid);
}

// The query already drops NULL and ''. The loop also drops values made only of blanks: " " passes
// the query but fails trimmed().isEmpty().
QStringList countries(Database& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select distinct country from contacts where country is not null "
                                         "and country<>'' order by country"));
    QStringList result;
    while (q.next()) {
        const QString country = q.value(0).toString();
        if (!country.trimmed().isEmpty())
            result << country;
    }
    return result;
}

QString reportEmail(Database& db, qint64 contactid)
{
    const QString email =
        db.scalar(QStringLiteral("select email from contacts where contactid=:pcontactid"), idParam(contactid))
            .toString();
    // Any value without '@' gives an empty text. For example, "info" gives "", and "a@b" is
    // returned as it is.
    return email.contains(QLatin1Char('@')) ? email : QString();
}

// Stores the firm text the caller passes as the loan's customer; nothing is read from contacts
// here.
void intoLoan(Database& db, qint64 loanId, qint64 contactid, const QString& firm)
{
    db.exec(QStringLiteral("update loans set customer=:pcustomer, customerid=:pcustomerid where id=:pid"),
            {{QStringLiteral("pcustomer"), firm},
             {QStringLiteral("pcustomerid"), contactid},
             {QStringLiteral("pid"), loanId}});
}

// Stores the firm text the caller passes as the device's owner, next to the owner's number.
void intoDevice(Database& db, qint64 devicenumber, qint64 contactid, const QString& firm)
{
    db.exec(QStringLiteral("update devices set owner=:powner, ownerid=:pownerid where devicenumber=:pid"),
            {{QStringLiteral("powner"), firm},
             {QStringLiteral("pownerid"), contactid},
             {QStringLiteral("pid"), devicenumber}});
}

} // namespace ContactRegister
