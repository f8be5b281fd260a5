/*
 * Tests the database layer on each configured engine. It covers a fresh database from the schema
 * script, schema upgrades, key counters under reseed, repair and interleaved inserts, and
 * catalogue lookups. It also covers creating and copying databases and what a failure leaves
 * behind, name validation, case-insensitive LIKE over Czech text, a failed command and a dropped
 * session. Last, it checks that the stock sqlite3 tool can read the program's file. Most tests
 * take an engine row and build a Fixture, a TestDatabase with an insertLoan helper. Some open a
 * second, uniquely named Database on the same info() to act as another session.
 */
#include "Database.h"
#include "DayNumber.h"
#include "Dialect.h"
#include "SchemaUpgrade.h"
#include "SqliteDialect.h"
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// The schema's database with a loan helper.
struct Fixture : TestDatabase
{
    using TestDatabase::TestDatabase;
    // Returns the new loan's id, the key that insert is told to read from the id column.
    qint64 insertLoan(const QString& customer)
    {
        return db.insert(QStringLiteral("insert into loans(customer) values(:pcustomer)"),
                         {{QStringLiteral("pcustomer"), customer}}, QStringLiteral("id"));
    }
};

} // namespace

// Each slot ending in _data fills the engine column for the slot of the same name. The two slots
// without one pick their engine themselves and skip when it is absent.
class TestDatabaseLayer : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void freshDatabase_data() { engines_data(); }
    void freshDatabase();
    void upgradeOldLoans_data() { engines_data(); }
    void upgradeOldLoans();
    void reseed_data() { engines_data(); }
    void reseed();
    void repairIdentity_data() { engines_data(); }
    void repairIdentity();
    void ownKeyWhileAnotherInserts_data() { engines_data(); }
    void ownKeyWhileAnotherInserts();
    void catalogueLookupsAreBound_data() { engines_data(); }
    void catalogueLookupsAreBound();
    void failedCreationLeavesNothing_data();
    void failedCreationLeavesNothing();
    void copyWhileInUse_data() { engines_data(); }
    void copyWhileInUse();
    void failedCopyLeavesNothing_data() { engines_data(); }
    void failedCopyLeavesNothing();
    void invalidNamesRefused_data();
    void invalidNamesRefused();
    void czechLikeIgnoresCase_data() { engines_data(); }
    void czechLikeIgnoresCase();
    void execCommandRollsBack_data() { engines_data(); }
    void execCommandRollsBack();
    void reconnectsOutsideTransactions();
    void stockToolReadsFile();
};

void TestDatabaseLayer::engines_data()
{
    TestDatabase::addEngineRows();
}

void TestDatabaseLayer::freshDatabase()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The fixture's name is the current database, and the lookup is case-sensitive: its upper-case
    // form is not found.
    QCOMPARE(f.db.currentDatabase(), f.name);
    QVERIFY(f.db.databaseExists(f.name));
    QVERIFY(!f.db.databaseExists(f.name.toUpper()));

    // Exactly the two default users, "admin" first, with the time they were added.
    QSqlQuery users = f.db.exec(
        QStringLiteral("select username,userpw,firstname,lastname,usertype,added from users order by userid"));
    QStringList rows;
    while (users.next()) {
        // Joins five columns by | into one string per row, so a single compare checks both users
        // and their order.
        rows << QStringList{users.value(0).toString(), users.value(1).toString(), users.value(2).toString(),
                            users.value(3).toString(), users.value(4).toString()}
                    .join(QLatin1Char('|'));
        QVERIFY2(users.value(5).toDouble() > 40000, "added is a day number of today");
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("admin|907318|John|Doe|administrator"),
                                QStringLiteral("user|kuzd|John|Doe Jr.|user")}));

    // Every table the program uses must exist after creation.
    for (const char* table : {"loans", "loanthings", "loanattachments", "devices", "devicesattachments", "contacts",
                              "contactattachments", "users", "files"})
        QVERIFY2(f.db.tableExists(QLatin1String(table)), table);
    for (const char* column : {"loanlog", "counter", "ownnumber", "things", "returned", "mileage0"})
        QVERIFY2(f.db.columnExists(QLatin1String(column), QStringLiteral("loans")), column);
    QVERIFY(f.db.columnExists(QStringLiteral("alertdays"), QStringLiteral("devices")));
    QVERIFY(f.db.columnExists(QStringLiteral("contacttype"), QStringLiteral("contacts")));
    // A column that does not exist gives false, not an error.
    QVERIFY(!f.db.columnExists(QStringLiteral("nosuch"), QStringLiteral("loans")));

    // The devices columns come in their fixed order: exports list them that way.
    QSqlQuery devices = f.db.exec(QStringLiteral("select * from devices"));
    QStringList names;
    // The names are joined into one string, so a changed order fails the compare just as a missing
    // column would.
    for (int i = 0; i < devices.record().count(); ++i)
        names << devices.record().fieldName(i);
    QCOMPARE(names.join(QLatin1Char(',')),
             QStringLiteral("devicenumber,active,devicename,devicetype,invnumber,serialnumber,owner,ownerid,operatorm,"
                            "technician,location,workroom,accessory,evidencedate,saledate,setupdate,warrantydate,"
                            "decommission,nextdate,alertdays,category,intervaldays,tariff,internalnote,internallog,"
                            "note,defaultdate,price"));

    // A new loan has the empty dates and is listed by the default filter.
    f.insertLoan(QStringLiteral("Novák"));
    // returned is 1 on a new loan, which is below the default filter's limit of 10.
    QCOMPARE(f.column(QStringLiteral("select returned from loans")), QStringList{QStringLiteral("1")});
    QCOMPARE(f.column(QStringLiteral("select customer from loans where returned<10 order by dateto asc")),
             QStringList{QStringLiteral("Novák")});
}

void TestDatabaseLayer::upgradeOldLoans()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    QCOMPARE(SchemaUpgrade::version(f.db), SchemaUpgrade::latestVersion()); // a new database is complete
    if (engine == QLatin1String("sqlite")) // removed attachments give their pages back without a full vacuum
        QCOMPARE(f.column(QStringLiteral("pragma auto_vacuum")), QStringList{QStringLiteral("2")});
    // A database from before the numbered steps: an old loans table without the four later columns, with
    // rows in it, and (on the server) without getdate().
    f.db.exec(QStringLiteral("drop table schemaversion"));
    f.db.exec(QStringLiteral("drop table loans"));
    // The old loans table has only id, customer and returned, plus two rows the upgrade must keep.
    f.db.exec(QStringLiteral("create table loans (id integer primary key, customer text, returned real)"));
    f.db.exec(QStringLiteral("insert into loans(id, customer, returned) values (1, 'a', 1), (2, 'b', 1)"));
    // getdate() is dropped on the server so the upgrade has to create it again.
    if (engine == QLatin1String("pg"))
        f.db.exec(QStringLiteral("drop function getdate()"));
    QCOMPARE(SchemaUpgrade::version(f.db), 0);

    SchemaUpgrade::upgrade(f.db);
    QCOMPARE(SchemaUpgrade::version(f.db), SchemaUpgrade::latestVersion());
    for (const char* column : {"loanlog", "counter", "ownnumber", "things"})
        QVERIFY2(f.db.columnExists(QLatin1String(column), QStringLiteral("loans")), column);
    // Existing rows get counter 0, and a row inserted later without a counter gets 0 too.
    QCOMPARE(f.column(QStringLiteral("select counter from loans order by id")),
             (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    f.db.exec(QStringLiteral("insert into loans(id, customer) values (3, 'c')"));
    QCOMPARE(f.column(QStringLiteral("select counter from loans where id=3")), QStringList{QStringLiteral("0")});

    // Filter statements can compare dates with getdate() on every engine, also after an upgrade.
    const double now = DayNumber::fromDateTime(QDateTime::currentDateTime());
    // getdate() returns a day number, so 0.01 is a hundredth of a day, about 14 minutes of leeway.
    QVERIFY(qAbs(f.db.scalar(QStringLiteral("select getdate()")).toDouble() - now) < 0.01);

    // A second run finds everything in place and changes nothing.
    SchemaUpgrade::upgrade(f.db);
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans")), QStringList{QStringLiteral("3")});
    // schemaversion still holds one row, so the second run added none.
    QCOMPARE(f.column(QStringLiteral("select count(*) from schemaversion")), QStringList{QStringLiteral("1")});
}

void TestDatabaseLayer::reseed()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Keys start at 1 and run without gaps in a fresh database.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(f.insertLoan(QString::number(i)), qint64(i));

    {
        // The delete and the reseed share one transaction. After removing 4 and 5 the next key is
        // expected to be 4, and after emptying the table it is expected to be 1.
        Transaction t(f.db);
        f.db.exec(QStringLiteral("delete from loans where id>=4"));
        f.db.reseed(QStringLiteral("loans"), QStringLiteral("id"));
        t.commit();
    }
    QCOMPARE(f.insertLoan(QStringLiteral("again")), qint64(4));

    {
        Transaction t(f.db);
        f.db.exec(QStringLiteral("delete from loans"));
        f.db.reseed(QStringLiteral("loans"), QStringLiteral("id"));
        t.commit();
    }
    QCOMPARE(f.insertLoan(QStringLiteral("first")), qint64(1));
}

void TestDatabaseLayer::repairIdentity()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    for (int i = 1; i <= 3; ++i)
        f.insertLoan(QString::number(i));
    if (engine == QLatin1String("pg")) {
        // A counter that jumped ahead (as after a server crash) is set back; a gap of two is left alone.
        f.db.exec(QStringLiteral("select setval(pg_get_serial_sequence('loans','id'), 5)"));
        SchemaUpgrade::repairIdentities(f.db);
        QCOMPARE(f.insertLoan(QStringLiteral("gap kept")), qint64(6));
        f.db.exec(QStringLiteral("select setval(pg_get_serial_sequence('loans','id'), 1000)"));
        SchemaUpgrade::repairIdentities(f.db);
        // With the counter at 1000 and the largest key 6, the repair pulls the counter back so the
        // next key is 7.
        QCOMPARE(f.insertLoan(QStringLiteral("repaired")), qint64(7));
    } else {
        // On SQLite the repair leaves the next key right after the three rows.
        SchemaUpgrade::repairIdentities(f.db);
        QCOMPARE(f.insertLoan(QStringLiteral("next")), qint64(4));
    }
    QCOMPARE(f.db.serverVersion(), 3000);
}

void TestDatabaseLayer::ownKeyWhileAnotherInserts()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Opens a second connection to the same database, named uniquely so both can be open at once.
    Database other(TestEnv::uniqueDatabaseName(QStringLiteral("other")));
    other.open(f.info());

    // Both connections insert inside open transactions, interleaved: each gets the key of its own row.
    if (engine == QLatin1String("pg")) {
        // Both transactions stay open across all three inserts, so each insert must report its own
        // row's key, not whatever the other session took last.
        Transaction mine(f.db);
        Transaction theirs(other);
        const qint64 a = f.insertLoan(QStringLiteral("mine"));
        const qint64 b = other.insert(QStringLiteral("insert into loans(customer) values(:pc)"),
                                      {{QStringLiteral("pc"), QStringLiteral("theirs")}}, QStringLiteral("id"));
        const qint64 c = f.insertLoan(QStringLiteral("mine again"));
        // Committing theirs first still leaves each key on the row its own insert made, which is
        // checked by reading the customer at a, b and c.
        theirs.commit();
        mine.commit();
        QCOMPARE(f.column(QStringLiteral("select customer from loans where id=%1").arg(a)),
                 QStringList{QStringLiteral("mine")});
        QCOMPARE(f.column(QStringLiteral("select customer from loans where id=%1").arg(b)),
                 QStringList{QStringLiteral("theirs")});
        QCOMPARE(f.column(QStringLiteral("select customer from loans where id=%1").arg(c)),
                 QStringList{QStringLiteral("mine again")});
    } else {
        // The embedded engine lets one writer at a time; keys still belong to their own inserts.
        const qint64 a = f.insertLoan(QStringLiteral("mine"));
        const qint64 b = other.insert(QStringLiteral("insert into loans(customer) values(:pc)"),
                                      {{QStringLiteral("pc"), QStringLiteral("theirs")}}, QStringLiteral("id"));
        // Run one after another, the other connection's insert takes the very next key.
        QCOMPARE(b, a + 1);
        QCOMPARE(f.column(QStringLiteral("select customer from loans where id=%1").arg(b)),
                 QStringList{QStringLiteral("theirs")});
    }
}

void TestDatabaseLayer::catalogueLookupsAreBound()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // Names with quotes are looked up as they are, never pasted into the statement.
    QVERIFY(!f.db.tableExists(QStringLiteral("loans' or '1'='1")));
    QVERIFY(!f.db.columnExists(QStringLiteral("id' or '1'='1"), QStringLiteral("loans")));
    // A real table is found, so the false answers above come from the lookup itself and not from a
    // lookup that never matches.
    QVERIFY(f.db.tableExists(QStringLiteral("loans")));
}

void TestDatabaseLayer::failedCreationLeavesNothing_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QByteArray>("script");
    // Adds four broken scripts for each engine, with the engine in each row name to keep names
    // unique: a typo in the second statement, blanks only, no users table, and bytes the row names
    // as not UTF-8.
    for (const QString& e : TestEnv::engines()) {
        QTest::newRow(qPrintable(e + QStringLiteral(": broken")))
            << e << QByteArray("create table a(x int);\ncreate tabel b;\n");
        QTest::newRow(qPrintable(e + QStringLiteral(": empty"))) << e << QByteArray("  \n");
        QTest::newRow(qPrintable(e + QStringLiteral(": no users table"))) << e << QByteArray("create table a(x int);");
        QTest::newRow(qPrintable(e + QStringLiteral(": not UTF-8")))
            << e << QByteArray("create table \xE8\xE8(x int);");
    }
}

void TestDatabaseLayer::failedCreationLeavesNothing()
{
    QFETCH(QString, engine);
    QFETCH(QByteArray, script);
    TestProgramFolder folder;
    folder.writeText(QStringLiteral("broken.sql"), script);
    Database db(TestEnv::uniqueDatabaseName(QStringLiteral("conn")));
    db.open(TestDatabase::serverOf(engine));
    const QString name = TestEnv::uniqueDatabaseName();
    QVERIFY_THROWS_EXCEPTION(DbError, db.createDatabase(name, folder.file(QStringLiteral("broken.sql"))));
    QVERIFY(!db.databaseExists(name));
    QVERIFY(db.onMaintenanceDatabase());
    QVERIFY(!QFile::exists(folder.file(name + QStringLiteral(".sqlite"))));
    QVERIFY(!QFile::exists(folder.file(name + QStringLiteral(".sqlite.part"))));
    // A missing script is its own kind of failure.
    try {
        db.createDatabase(name, folder.file(QStringLiteral("missing.sql")));
        QFAIL("created from a missing script");
    } catch (const DbError& e) {
        // A missing script throws with kind Schema, while the other failures are checked only as
        // DbError.
        QCOMPARE(e.kind(), DbError::Kind::Schema);
    }
}

// A copy holds every committed row (and what goes with them: search index, key counters) of a database another
// connection is working in, and the program stays on the database it used.
void TestDatabaseLayer::copyWhileInUse()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    for (const char* customer : {"Novák", "Dvořák", "O'Brien"})
        f.insertLoan(QString::fromUtf8(customer));
    Database other(TestEnv::uniqueDatabaseName(QStringLiteral("other")));
    other.open(f.info());
    // Reading through the other connection gives it a live session on the database while the copy
    // runs.
    other.exec(QStringLiteral("select count(*) from loans")).next();
    std::optional<Transaction> working;
    if (engine == QLatin1String("pg")) { // the embedded engine lets one writer at a time; the copy is one
        working.emplace(other);
        // This insert stays uncommitted until after the copy, so the copy must not contain it.
        other.exec(QStringLiteral("insert into loans(customer) values('uncommitted')"));
    }

    const QString copy = TestEnv::uniqueDatabaseName(QStringLiteral("copy"));
    // The copy is made through the fixture's own connection while the other session is still open.
    f.db.copyDatabase(copy);
    QCOMPARE(f.db.currentDatabase(), f.name);
    QVERIFY(f.db.databaseExists(copy));
    if (working)
        working->commit();

    ConnectionInfo copied = f.info();
    // Uses the same connection info with only the database name changed.
    copied.catalog = copy;
    {
        Database check(TestEnv::uniqueDatabaseName(QStringLiteral("check")));
        check.open(copied);
        QSqlQuery rows = check.exec(QStringLiteral("select customer from loans order by id"));
        QStringList customers;
        while (rows.next())
            customers << rows.value(0).toString();
        QCOMPARE(customers,
                 (QStringList{QStringLiteral("Novák"), QStringLiteral("Dvořák"), QStringLiteral("O'Brien")}));
        // loans_texts has one row per copied loan, 3 here and 4 after the insert below, so the
        // copy's index still follows inserts.
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from loans_texts")).toInt(), 3);
        // The key counter comes along (on the server past the key the unfinished insert took).
        QVERIFY(check.insert(QStringLiteral("insert into loans(customer) values('nový')"), {}, QStringLiteral("id")) >
                3);
        QCOMPARE(check.scalar(QStringLiteral("select count(*) from loans_texts")).toInt(), 4);
        QCOMPARE(SchemaUpgrade::version(check), SchemaUpgrade::latestVersion());
    }
    // The name is taken now.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.copyDatabase(copy));
    f.db.dropDatabase(copy);
}

// A copy that fails on the way leaves no database, under its name or a temporary one.
void TestDatabaseLayer::failedCopyLeavesNothing()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const QString copy = TestEnv::uniqueDatabaseName(QStringLiteral("copy"));
    // On the server the source is a database that does not exist. On SQLite it is the real
    // database, and the failure comes from a directory sitting where the copy's file is written.
    const QString source =
        engine == QLatin1String("pg") ? TestEnv::uniqueDatabaseName(QStringLiteral("missing")) : f.db.currentDatabase();
    if (engine != QLatin1String("pg")) // a folder where the copy's file is to be written
        QVERIFY(QDir().mkpath(f.folder.file(copy + QStringLiteral(".sqlite.part"))));
    // The dialect's copyDatabase is called directly so the source can be given explicitly.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.dialect().copyDatabase(f.db, source, copy));
    QVERIFY(!f.db.databaseExists(copy));
    if (engine == QLatin1String("pg"))
        QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from pg_database where datname like :pname"),
                             {{QStringLiteral("pname"), copy + QStringLiteral("%")}})
                     .toInt(),
                 0);
    QVERIFY(!QFile::exists(f.folder.file(copy + QStringLiteral(".sqlite"))));
    QCOMPARE(f.db.currentDatabase(), f.name);
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.copyDatabase(QStringLiteral("a b")));
}

void TestDatabaseLayer::invalidNamesRefused_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    // Names with a blank, quotes, a path, a semicolon or a leading digit, each tried on every
    // engine.
    const QStringList names = {QStringLiteral("with space"), QStringLiteral("quo\"te"), QStringLiteral("apo'strophe"),
                               QStringLiteral("../escape"),  QStringLiteral("a;drop"),  QStringLiteral("1abc")};
    for (const QString& e : TestEnv::engines()) {
        for (const QString& n : names)
            QTest::newRow(qPrintable(e + QLatin1Char(' ') + n)) << e << n;
    }
}

void TestDatabaseLayer::invalidNamesRefused()
{
    QFETCH(QString, engine);
    QFETCH(QString, name);
    TestProgramFolder folder;
    Database db(TestEnv::uniqueDatabaseName(QStringLiteral("conn")));
    db.open(TestDatabase::serverOf(engine));
    try {
        // The real schema script is given, so only the name can make creation fail.
        db.createDatabase(name, folder.file(db.dialect().schemaScriptName()));
        QFAIL("invalid name accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::InvalidName);
    }
    try {
        db.use(name);
        QFAIL("switched to an invalid name");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::InvalidName);
    }
    QVERIFY(db.isOpen());
    QVERIFY(db.onMaintenanceDatabase());
    // Accented letters and an underscore are valid.
    QVERIFY(Database::isValidName(QStringLiteral("zápůjčky_2024")));
}

void TestDatabaseLayer::czechLikeIgnoresCase()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    for (const char* name : {"Novák", "NOVÁK", "novák", "Dvořák", "100% bavlna"})
        f.insertLoan(QString::fromUtf8(name));
    // PostgreSQL's like is case-sensitive, so the server rows use ilike, while SQLite's like is
    // expected to fold Czech letters here.
    const QString op = engine == QLatin1String("pg") ? QStringLiteral("ilike") : QStringLiteral("like");
    if (engine == QLatin1String("pg") && f.column(QStringLiteral("select lower('Á')")).value(0) != QStringLiteral("á"))
        QSKIP("the server's collation folds only ASCII letters");
    // A doubled % is two wildcards, which match the same as one, and the three spellings of Novák
    // match.
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans where customer %1 '%%nováK%%'").arg(op)),
             QStringList{QStringLiteral("3")});
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans where customer %1 'DVOŘ%%'").arg(op)),
             QStringList{QStringLiteral("1")});
    // ! escapes the middle %, so only the customer containing a percent sign matches.
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans where customer %1 '%%!%%%%' escape '!'").arg(op)),
             QStringList{QStringLiteral("1")});
    QCOMPARE(f.column(QStringLiteral("select lower('ŽLUŤOUČKÝ')")), QStringList{QStringLiteral("žluťoučký")});
}

void TestDatabaseLayer::execCommandRollsBack()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The failing command throws, and the next one runs at once; the count then shows only the
    // later row.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.execCommand(QStringLiteral("insert into nosuchtable values (1)")));
    // The connection is usable again at once.
    f.db.execCommand(QStringLiteral("insert into loans(customer) values ('after')"));
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans")), QStringList{QStringLiteral("1")});
}

// The server dropped the session (a restart): a statement runs on a new one, except inside a transaction,
// whose earlier statements went with the old session.
void TestDatabaseLayer::reconnectsOutsideTransactions()
{
    if (!TestEnv::engines().contains(QStringLiteral("pg")))
        QSKIP("needs a PostgreSQL server (VORNIK_TEST_PG)");
    Fixture f(QStringLiteral("pg"));
    f.insertLoan(QStringLiteral("before"));
    // Ends every other session on this database from a separate connection, waiting up to 5000 ms
    // for each.
    auto dropSessions = [&f] {
        Database other(TestEnv::uniqueDatabaseName(QStringLiteral("other")));
        other.open(f.info());
        other.exec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                  "where datname=current_database() and pid<>pg_backend_pid()"));
    };
    dropSessions();
    // The fixture's session was dropped, yet this statement still returns the count.
    QCOMPARE(f.column(QStringLiteral("select count(*) from loans")), QStringList{QStringLiteral("1")});
    dropSessions();
    QVERIFY(f.db.isOpen());
    QCOMPARE(f.db.currentDatabase(), f.name);
    {
        Transaction transaction(f.db);
        f.insertLoan(QStringLiteral("lost with the session"));
        dropSessions();
        QVERIFY_THROWS_EXCEPTION(DbError, f.insertLoan(QStringLiteral("not on a new session alone")));
    }
    // The loan inserted in the transaction before the drop is gone, so only the committed one
    // remains.
    QCOMPARE(f.column(QStringLiteral("select customer from loans")), QStringList{QStringLiteral("before")});
}

// Write-ahead logging and the Czech collation leave the file readable by the stock sqlite3 tool (changing the
// loans needs the program's collation, which their sort indexes use).
void TestDatabaseLayer::stockToolReadsFile()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        QSKIP("no sqlite3 tool");
    // Only the SQLite engine has a file for the tool to open.
    Fixture f(QStringLiteral("sqlite"));
    QCOMPARE(f.column(QStringLiteral("pragma journal_mode")), QStringList{QStringLiteral("wal")});
    f.insertLoan(QStringLiteral("Čermák"));
    f.insertLoan(QStringLiteral("chalupa"));
    f.insertLoan(QStringLiteral("Hrubý"));
    // textOrder yields the program's Czech order, where ch sorts after h: Čermák, Hrubý, chalupa.
    QCOMPARE(f.column(QStringLiteral("select customer from loans order by ") +
                      f.db.dialect().textOrder(QStringLiteral("customer"), QStringLiteral("asc"))),
             (QStringList{QStringLiteral("Čermák"), QStringLiteral("Hrubý"), QStringLiteral("chalupa")}));
    QProcess sqlite;
    // The tool is expected to read the search index and the rows without the program's extension,
    // printing one value per line.
    sqlite.start(tool, {SqliteDialect::fileOf(f.info(), f.name),
                        QStringLiteral("select count(*) from loans_texts where loans_texts match '\"ČERM\"'; "
                                       "select customer from loans order by id;")});
    // Each run of the tool waits up to ten seconds for it to exit.
    QVERIFY(sqlite.waitForFinished(10000));
    QCOMPARE(sqlite.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("1\nČermák\nchalupa\nHrubý\n"));

    // Changing a row touches the Czech sort indexes: refused without the program's extension, done with it.
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the extension of a sanitizer build needs the sanitizer's runtime, which the stock tool does not load");
#endif
    const QString file = SqliteDialect::fileOf(f.info(), f.name);
    // The program's connection is closed before the tool writes to the file.
    f.db.close();
    const QString change = QStringLiteral("update loans set customer='Žák' where customer='chalupa';");
    sqlite.start(tool, {file, change});
    QVERIFY(sqlite.waitForFinished(10000));
    // Without the extension the update fails, and the error names the vornik_cs collation.
    QVERIFY(QString::fromUtf8(sqlite.readAllStandardError()).contains(QStringLiteral("vornik_cs")));
    // Loading the extension first lets the update run. The integrity check then prints ok, and the
    // collation orders the rows Čermák, Hrubý, Žák.
    sqlite.start(tool, {file, QStringLiteral(".load " VORNIK_SQLITE_EXTENSION), change,
                        QStringLiteral("pragma integrity_check;"),
                        QStringLiteral("select customer from loans order by customer collate vornik_cs;")});
    QVERIFY(sqlite.waitForFinished(10000));
    QCOMPARE(sqlite.readAllStandardError(), QByteArray());
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("ok\nČermák\nHrubý\nŽák\n"));
}

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
