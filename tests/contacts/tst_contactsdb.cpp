/*
 * Runs the contact register against a real database once per engine row from
 * TestDatabase::addEngineRows, each test on a fresh TestDatabase fixture built from the row's
 * engine. The tests cover creating and loading contacts and handing one to a loan and a device,
 * and saving a card together with the owner name on its devices. They also cover deleting several
 * contacts as one unit with a progress callback, and exporting a model to a CSV file. The helpers
 * in the anonymous namespace add devices and attachments, and put in or drop a trigger named
 * refuse_it. That trigger makes the engine reject a contacts change, which is how the tests force
 * a failure part of the way through.
 */
#include "ContactRecord.h"
#include "ContactsModel.h"
#include "Database.h"
#include "Dialect.h"
#include "GridCsv.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

// Returns the new devicenumber, the key column named as insert's third argument. An ownerid of 0
// with an empty owner gives a device tied to no contact.
qint64 addDevice(Database& db, qint64 ownerid, const QString& owner)
{
    return db.insert(QStringLiteral("insert into devices(devicename,ownerid,owner) values ('vrtačka',:pid,:powner)"),
                     {{QStringLiteral("pid"), ownerid}, {QStringLiteral("powner"), owner}},
                     QStringLiteral("devicenumber"));
}

void addAttachment(Database& db, qint64 contactid)
{
    db.exec(QStringLiteral("insert into contactattachments(contactid,filename) values (:pid,'smlouva.pdf')"),
            {{QStringLiteral("pid"), contactid}});
}

// A trigger that refuses a change of contacts when the condition holds for the row (old. or new.).
void refuse(Database& db, const QString& event, const QString& condition)
{
    // SQLite takes the condition as the trigger's WHEN clause, and raise(abort) fails the
    // statement. PostgreSQL needs a plpgsql function with the condition inside it.
    if (db.engine() == ConnectionInfo::Engine::SQLite) {
        db.exec(QStringLiteral("create trigger refuse_it before %1 on contacts when %2 "
                               "begin select raise(abort, 'refused by the test'); end")
                    .arg(event, condition));
        return;
    }
    // A PostgreSQL BEFORE row trigger skips the row when it returns null, and new is null for a
    // delete. So the function returns old there; otherwise rows the condition lets through would
    // be silently left in place.
    const QString row = event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new");
    db.exec(QStringLiteral("create function refuse_it() returns trigger language plpgsql as $$ begin if %1 then "
                           "raise exception 'refused by the test'; end if; return %2; end $$")
                .arg(condition, row));
    db.exec(QStringLiteral("create trigger refuse_it before %1 on contacts for each row execute function refuse_it()")
                .arg(event));
}

void allowAgain(Database& db)
{
    // SQLite drops a trigger by name alone, while PostgreSQL also needs its table.
    db.exec(QStringLiteral("drop trigger refuse_it") +
            (db.engine() == ConnectionInfo::Engine::SQLite ? QString() : QStringLiteral(" on contacts")));
}

} // namespace

class TestContactsDb : public QObject
{
    Q_OBJECT

private slots:
    // Every _data slot reuses these engine rows, so each test runs once per engine with a fresh
    // fixture.
    void engines_data() { TestDatabase::addEngineRows(); }
    void createAndLookUp_data() { engines_data(); }
    void createAndLookUp();
    void saveRenamesDevicesOnly_data() { engines_data(); }
    void saveRenamesDevicesOnly();
    void deleteAllOrNothing_data() { engines_data(); }
    void deleteAllOrNothing();
    void csvExport_data() { engines_data(); }
    void csvExport();
};

void TestContactsDb::createAndLookUp()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    // create returns the new contactid, numbered from 1 in a fresh database.
    QCOMPARE(ContactRegister::create(db), 1);
    QCOMPARE(ContactRegister::create(db), 2);
    // A new contact holds empty texts, not NULLs, is not on the blacklist and has no fee.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from contacts where firm='' and email='' and country='' "
                                      "and pico=0 and fee=0"))
                 .toInt(),
             2);
    ContactRecord record;
    QVERIFY(ContactRecord::load(db, 2, &record));
    QCOMPARE(record.text(QStringLiteral("item1")), QString()); // NULL read as an empty text
    // load reports false for an id with no row, as 3 is before the third create.
    QVERIFY(!ContactRecord::load(db, 3, &record));

    db.exec(QStringLiteral("update contacts set country='Česko', email='jan@abc.cz' where contactid=1"));
    db.exec(QStringLiteral("update contacts set country='  ', email='bez zavináče' where contactid=2"));
    ContactRegister::create(db);
    db.exec(QStringLiteral("update contacts set country='Česko' where contactid=3"));
    // Two contacts in Česko give one entry, and the blank-only country is left out.
    QCOMPARE(ContactRegister::countries(db), QStringList{QStringLiteral("Česko")});
    QCOMPARE(ContactRegister::reportEmail(db, 1), QStringLiteral("jan@abc.cz"));
    // An address without @ is not reported, and neither is a contact that does not exist.
    QCOMPARE(ContactRegister::reportEmail(db, 2), QString());
    QCOMPARE(ContactRegister::reportEmail(db, 9), QString());

    // Handing the contact to the current loan and device.
    const qint64 loan =
        db.insert(QStringLiteral("insert into loans(customer) values ('nikdo')"), {}, QStringLiteral("id"));
    const qint64 device = addDevice(db, 0, QString());
    // The name with apostrophes shows that it travels as a value. The checks read name and id
    // joined by /, so both must be set.
    ContactRegister::intoLoan(db, loan, 1, QStringLiteral("Jan 'Honza' Novák"));
    ContactRegister::intoDevice(db, device, 1, QStringLiteral("Jan 'Honza' Novák"));
    QCOMPARE(f.column(QStringLiteral("select customer || '/' || customerid from loans")),
             QStringList{QStringLiteral("Jan 'Honza' Novák/1")});
    QCOMPARE(f.column(QStringLiteral("select owner || '/' || ownerid from devices")),
             QStringList{QStringLiteral("Jan 'Honza' Novák/1")});
}

// The card's save renames the devices the contact owns, not the loans, and both changes go together.
void TestContactsDb::saveRenamesDevicesOnly()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    const qint64 id = ContactRegister::create(db);
    const qint64 other = ContactRegister::create(db);
    db.exec(QStringLiteral("update contacts set firm='Stará', phone3='777', item3='x', contacttype='dodavatel' "
                           "where contactid=:pid"),
            {{QStringLiteral("pid"), id}});
    addDevice(db, id, QStringLiteral("Stará"));
    addDevice(db, other, QStringLiteral("Jiná"));
    db.exec(QStringLiteral("insert into loans(customer,customerid) values ('Stará',:pid)"),
            {{QStringLiteral("pid"), id}});

    ContactRecord record;
    QVERIFY(ContactRecord::load(db, id, &record));
    record.values.insert(QStringLiteral("firm"), QStringLiteral("Nová \"Žluťoučká\" s.r.o."));
    record.values.insert(QStringLiteral("note"), QStringLiteral("první řádek\ndruhý řádek"));
    record.values.insert(QStringLiteral("fee"), 12.5);
    record.values.insert(QStringLiteral("pico"), 1);
    record.values.insert(QStringLiteral("email"), QStringLiteral(" mezera@abc.cz "));
    ContactRecord::save(db, record);

    ContactRecord stored;
    QVERIFY(ContactRecord::load(db, id, &stored));
    QCOMPARE(stored.text(QStringLiteral("firm")), QStringLiteral("Nová \"Žluťoučká\" s.r.o."));
    QCOMPARE(stored.text(QStringLiteral("note")), QStringLiteral("první řádek\ndruhý řádek"));
    QCOMPARE(stored.text(QStringLiteral("email")), QStringLiteral(" mezera@abc.cz ")); // as typed
    QCOMPARE(stored.values.value(QStringLiteral("fee")).toDouble(), 12.5);
    QCOMPARE(stored.values.value(QStringLiteral("pico")).toLongLong(), 1);
    // Not on the card: left as they were.
    QCOMPARE(stored.text(QStringLiteral("phone3")), QStringLiteral("777"));
    QCOMPARE(stored.text(QStringLiteral("item3")), QStringLiteral("x"));
    QCOMPARE(stored.text(QStringLiteral("contacttype")), QStringLiteral("dodavatel"));
    // Only the device whose ownerid is this contact gets the new name; the other contact's device
    // and the loan keep theirs.
    QCOMPARE(f.column(QStringLiteral("select owner from devices order by devicenumber")),
             (QStringList{QStringLiteral("Nová \"Žluťoučká\" s.r.o."), QStringLiteral("Jiná")}));
    QCOMPARE(f.column(QStringLiteral("select customer from loans")), QStringList{QStringLiteral("Stará")});

    // A contact update the database refuses leaves the devices' names as they were too.
    refuse(db, QStringLiteral("update"), QStringLiteral("new.firm = 'odmítnuto'"));
    record.values.insert(QStringLiteral("firm"), QStringLiteral("odmítnuto"));
    // The trigger makes the contact update throw, and the devices still show the earlier name. So
    // the rename and the update are kept or dropped together.
    QVERIFY_THROWS_EXCEPTION(DbError, ContactRecord::save(db, record));
    QCOMPARE(f.column(QStringLiteral("select owner from devices order by devicenumber")).value(0),
             QStringLiteral("Nová \"Žluťoučká\" s.r.o."));
}

void TestContactsDb::deleteAllOrNothing()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    // Builds four contacts, each with a device, an attachment and a loan linked by its id.
    for (int i = 1; i <= 4; ++i) {
        const qint64 id = ContactRegister::create(db);
        db.exec(QStringLiteral("update contacts set firm=:pfirm where contactid=:pid"),
                {{QStringLiteral("pfirm"), QStringLiteral("Firma %1").arg(i)}, {QStringLiteral("pid"), id}});
        addDevice(db, id, QStringLiteral("Firma %1").arg(i));
        addAttachment(db, id);
        db.exec(QStringLiteral("insert into loans(customer,customerid) values (:pfirm,:pid)"),
                {{QStringLiteral("pfirm"), QStringLiteral("Firma %1").arg(i)}, {QStringLiteral("pid"), id}});
    }
    // Gives one text row of three counts (contacts, attachments, linked devices), so a state reads
    // like 4 4 4.
    const QString state = QStringLiteral(
        "select (select count(*) from contacts) || ' ' || (select count(*) from contactattachments) || ' ' || "
        "(select count(*) from devices where ownerid>0)");

    // The second of three fails: none of them is deleted.
    refuse(db, QStringLiteral("delete"), QStringLiteral("old.contactid = 2"));
    QList<int> progress;
    QVERIFY_THROWS_EXCEPTION(DbError,
                             ContactRegister::remove(db, {1, 2, 3}, [&](int position) { progress << position; }));
    // Positions are indexes into the id list. Position 0 is reported before contact 2 fails, yet
    // contact 1 is back afterwards, so a report does not mean the row stays deleted.
    QCOMPARE(progress, QList<int>{0});
    QCOMPARE(f.column(state), QStringList{QStringLiteral("4 4 4")});
    allowAgain(db);

    progress.clear();
    ContactRegister::remove(db, {1, 2, 3}, [&](int position) { progress << position; });
    QCOMPARE(progress, (QList<int>{0, 1, 2}));
    // Contact 4 remains with its attachment and its linked device. The deleted contacts'
    // attachments are gone, and their devices are unlinked rather than removed.
    QCOMPARE(f.column(state), QStringList{QStringLiteral("1 1 1")});
    // The devices keep their owner's name without the link; the loans keep their customer.
    QCOMPARE(f.column(QStringLiteral("select owner || '/' || ownerid from devices order by devicenumber")),
             (QStringList{QStringLiteral("Firma 1/0"), QStringLiteral("Firma 2/0"), QStringLiteral("Firma 3/0"),
                          QStringLiteral("Firma 4/4")}));
    QCOMPARE(f.column(QStringLiteral("select customer || '/' || customerid from loans where customerid=2")),
             QStringList{QStringLiteral("Firma 2/2")});
    QVERIFY(!ContactRegister::hasAttachments(db, 1));
    QVERIFY(ContactRegister::hasAttachments(db, 4));

    // The compaction after a deletion runs on the engine.
    db.dialect().compact(db, {QStringLiteral("contacts"), QStringLiteral("contactattachments")});
    QCOMPARE(f.column(state), QStringList{QStringLiteral("1 1 1")});
}

// The grid CSV format over a real list; a failed export leaves the file that was there.
void TestContactsDb::csvExport()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    ContactRegister::create(db);
    ContactRegister::create(db);
    // Contact 1's city is NULL while contact 2's keeps the empty text from create, so the export
    // shows both cases.
    db.exec(QStringLiteral("update contacts set firm='Novák \"Kovo\"', fee=12.5, city=null where contactid=1"));
    db.exec(QStringLiteral("update contacts set firm='Černá; a syn', fee=3 where contactid=2"));
    ContactsModel model(db);
    // setStatement reports whether the select ran, and the model then feeds the export.
    QVERIFY(model.setStatement(QStringLiteral("select * from contacts order by contactid")));
    const QList<GridCsv::Column> columns = {{QStringLiteral("contactid"), QStringLiteral("číslo")},
                                            {QStringLiteral("firm"), QStringLiteral("firma")},
                                            {QStringLiteral("city"), QStringLiteral("obec")},
                                            {QStringLiteral("fee"), QStringLiteral("paušál")}};
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QString path = f.folder.file(QStringLiteral("adresy.csv"));
    QString error;
    // The error text is printed when the export fails.
    QVERIFY2(GridCsv::exportToFile(model, columns, {}, czech, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with a fixed three-byte prefix, which is skipped before the rest is decoded
    // as UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The header is unquoted, joined by ; and ended by CRLF. Each data value is quoted and
    // followed by ;, except that NULL gives an empty field; the empty text gives two quotes and
    // fee 12.5 prints as 12,5.
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), QStringLiteral("číslo;firma;obec;paušál\r\n"
                                                             "\"1\";\"Novák \"\"Kovo\"\"\";;\"12,5\";\r\n"
                                                             "\"2\";\"Černá; a syn\";\"\";\"3\";\r\n"));
    file.close();

    // A list the database refuses writes nothing over the old file.
    QVERIFY(!model.setStatement(QStringLiteral("select * from no_such_table")));
    QVERIFY(!GridCsv::exportToFile(model, columns, {}, czech, path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Kovo"));
    // A path inside a folder that does not exist fails as well.
    QVERIFY(
        !GridCsv::exportToFile(model, columns, {}, czech, f.folder.file(QStringLiteral("no/such/dir/a.csv")), &error));
}

QTEST_GUILESS_MAIN(TestContactsDb)
#include "tst_contactsdb.moc"
