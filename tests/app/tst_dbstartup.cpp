/*
 * Tests the database start, the connection editing and the maintenance commands in a throw-away
 * program folder. The scripted Dialogs object records every dialog, and the tests check their
 * texts, captions, icons, kinds and order. Each case writes a connection file, runs the start, and
 * checks the return value, the dialogs and which database files or server databases exist
 * afterwards. Cases that need PostgreSQL skip when no server is configured. Server databases they
 * create are listed in Env::pgDatabases, which the destructor drops.
 */
#include "AppPaths.h"
#include "AppTestEnv.h"
#include "DataModule.h"
#include "DatabaseMaintenance.h"
#include "DatabaseStartup.h"
#include "ScriptedDialogs.h"
#include "TestEnv.h"
#include "UdlFile.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>

namespace {

// A data module with scripted dialogs in a temporary program folder.
struct Env : AppTestEnv
{
    // Removes the connection file that AppTestEnv wrote, so each test starts with none unless it
    // writes one; the "missing" row of badConnectionFile relies on this.
    Env() { QFile::remove(folder.file(QStringLiteral("mssql.udl"))); }
    ~Env()
    {
        // Each listed database is dropped after use with an empty name. A DbError from either call
        // is swallowed, so a name whose database was never made does not break the teardown.
        for (const QString& name : pgDatabases) {
            try {
                dm.db().use(QString());
                dm.db().dropDatabase(name);
            } catch (const DbError&) {
            }
        }
    }
    QStringList pgDatabases;
};

// listen without a port lets the system pick a free one; its number goes into a connection
// string's Port value.
QString closedPort()
{
    // A port nobody listens on: bind one, note it, let it go.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QString::number(port);
}

} // namespace

class TestDbStartup : public QObject
{
    Q_OBJECT

private slots:
    void freshFolderCreatesDefaultDatabase_data();
    void freshFolderCreatesDefaultDatabase();
    void catalogNamedIsKept();
    void missingSchemaEndsWith48();
    void brokenSchemaLeavesNothing();
    void badConnectionFile_data();
    void badConnectionFile();
    void refusedConnection();
    void embeddedOfferRewritesFile();
    void postgresDefaultDatabaseCreated();
    void connectionActionSaysRestart();
    void incompleteDatabaseEndsWithMessage_data();
    void incompleteDatabaseEndsWithMessage();
    void postgresBuildsUnderAnotherName();
    void maintenanceLeavesDatabaseInUse();
};

// Every row expects the default database vornik1 to be created and chosen, whether the catalog is
// empty or names master or vornik1.
void TestDbStartup::freshFolderCreatesDefaultDatabase_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::newRow("no catalog") << "";
    QTest::newRow("master") << "master";
    QTest::newRow("vornik1") << "vornik1";
}

void TestDbStartup::freshFolderCreatesDefaultDatabase()
{
    QFETCH(QString, catalog);
    Env env;
    // With an empty Data Source the database file is expected in the program folder, where
    // vornik1.sqlite is looked for below.
    env.folder.writeUdl(QStringLiteral("Provider=SQLite;Data Source=;Initial Catalog=") + catalog);
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.dm.db().currentDatabase(), QStringLiteral("vornik1"));
    QVERIFY(QFile::exists(env.folder.file(QStringLiteral("vornik1.sqlite"))));
    // upgrade runs after connect has succeeded. The second connect must find the two users rows
    // and show no dialog.
    DatabaseStartup::upgrade(env.dm, true);
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from users")).toInt(), 2);

    // The next start finds everything in place.
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from users")).toInt(), 2);
    QCOMPARE(env.dialogs->shown.size(), 0);
}

// An empty catalog first makes the default database. createDatabase then adds "other" beside it,
// and a file naming "other" must open that one, not fall back to the default.
void TestDbStartup::catalogNamedIsKept()
{
    Env env;
    env.folder.writeUdl(QStringLiteral("Provider=SQLite;Initial Catalog="));
    QVERIFY(DatabaseStartup::connect(env.dm));
    QVERIFY(DatabaseStartup::createDatabase(env.dm, QStringLiteral("other")));
    env.folder.writeUdl(QStringLiteral("Provider=SQLite;Initial Catalog=other"));
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dm.db().currentDatabase(), QStringLiteral("other"));
}

// Without the schema script the start fails with exactly two messages: the missing-schema error
// under the error caption, then the not-created notice with an error icon.
void TestDbStartup::missingSchemaEndsWith48()
{
    Env env;
    QFile::remove(env.folder.file(QStringLiteral("vornik.sql")));
    env.folder.writeUdl(DatabaseStartup::embeddedInitString());
    QVERIFY(!DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->texts(),
             (QStringList{env.lex(Lexicon::SchemaMissing), env.lex(Lexicon::DatabaseNotCreated)}));
    QCOMPARE(env.dialogs->shown.at(0).caption, env.lex(Lexicon::Error));
    QCOMPARE(env.dialogs->shown.at(1).icon, Dialogs::Icon::Error);
}

void TestDbStartup::brokenSchemaLeavesNothing()
{
    Env env;
    // The first statement is valid and the second is not, so a partly run script must leave no
    // database file. The error text must carry the failing word.
    env.folder.writeText(QStringLiteral("vornik.sql"), "create table loans(id integer primary key);\ncreate oops;");
    env.folder.writeUdl(DatabaseStartup::embeddedInitString());
    QVERIFY(!DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->shown.size(), 2);
    QVERIFY2(env.dialogs->shown.at(0).text.contains(QLatin1String("oops")), qPrintable(env.dialogs->shown.at(0).text));
    QCOMPARE(env.dialogs->shown.at(1).text, env.lex(Lexicon::DatabaseNotCreated));
    QVERIFY(!QFile::exists(env.folder.file(QStringLiteral("vornik1.sqlite"))));

    // Mended script: the next start creates the database.
    QFile::remove(env.folder.file(QStringLiteral("vornik.sql")));
    // Restoring the schema from the test resources and clearing the record lets the same Env show
    // that a failed start leaves nothing that blocks the next one.
    QFile::copy(TestEnv::resourcesDir() + QStringLiteral("vornik.sql"), env.folder.file(QStringLiteral("vornik.sql")));
    env.dialogs->shown.clear();
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->shown.size(), 0);
}

// The rows differ only in the error type name that appears in the captions. A missing, empty,
// unreadable or foreign-provider file gives a configuration error, a quote in the catalog gives a
// name error, and a missing data folder gives a connection error.
void TestDbStartup::badConnectionFile_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("typeName");
    QTest::newRow("missing") << QByteArray() << "ConfigurationError";
    QTest::newRow("empty") << QByteArray("[oledb]\n; nothing\n") << "ConfigurationError";
    QTest::newRow("garbled") << QByteArray("\x00\x01garbage\xff") << "ConfigurationError";
    QTest::newRow("SQL Server provider") << QByteArray(
                                                "[oledb]\n;x\nProvider=SQLNCLI11.1;Data Source=(localdb)\\v11.0\n")
                                         << "ConfigurationError";
    QTest::newRow("catalog with a quote")
        << QByteArray("[oledb]\n;x\nProvider=SQLite;Initial Catalog=\"a'b\"\n") << "InvalidNameError";
    QTest::newRow("missing data folder") << QByteArray("[oledb]\n;x\nProvider=SQLite;Data Source=/nonexistent/x\n")
                                         << "ConnectionError";
}

void TestDbStartup::badConnectionFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typeName);
    Env env;
    // An empty row writes nothing, so with Env having removed the file the start sees no
    // connection file at all.
    if (!bytes.isEmpty())
        env.folder.writeText(QStringLiteral("mssql.udl"), bytes);
    QVERIFY(!DatabaseStartup::connect(env.dm));
    const auto& shown = env.dialogs->shown;
    // On failure the recorded texts are printed, since a count alone would not show which dialogs
    // appeared.
    QVERIFY2(shown.size() >= 3, qPrintable(env.dialogs->texts().join(QLatin1Char('\n'))));
    QCOMPARE(shown.at(0).text, env.lex(Lexicon::ConnectionFailed));
    QCOMPARE(shown.at(0).caption, typeName);
    // The first message has the bare type name as caption. The second prefixes that name with the
    // error caption and carries a detail that only has to be non-empty.
    QCOMPARE(shown.at(1).caption, env.lex(Lexicon::Error) + QStringLiteral(": ") + typeName);
    QVERIFY(!shown.at(1).text.isEmpty());
    QCOMPARE(shown.at(2).text,
             env.lex(Lexicon::UseLocalDatabaseQuestion)); // the embedded database is offered; the script says No
    // Whatever comes between, the last dialog opens the connection settings on the connection
    // file. The database stays closed and no SQLite file may exist in the folder.
    QCOMPARE(shown.last().kind, QStringLiteral("connection"));
    QCOMPARE(shown.last().text, AppPaths::udlFile());
    QVERIFY(!env.dm.db().isOpen());
    const QStringList databases = QDir(env.folder.path()).entryList({QStringLiteral("*.sqlite*")});
    QVERIFY2(databases.isEmpty(), qPrintable(databases.join(QLatin1Char(' '))));
}

void TestDbStartup::refusedConnection()
{
    Env env;
    // The port was just released, so the PostgreSQL connect is refused. Exactly four dialogs
    // follow, and the detail must mention "refused" or "connect" in any case.
    env.folder.writeUdl(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;User ID=x;Initial Catalog=")
                            .arg(closedPort()));
    QVERIFY(!DatabaseStartup::connect(env.dm));
    const auto& shown = env.dialogs->shown;
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(0).text, env.lex(Lexicon::ConnectionFailed));
    QCOMPARE(shown.at(0).caption, QStringLiteral("ConnectionError"));
    QVERIFY2(shown.at(1).text.contains(QLatin1String("refused"), Qt::CaseInsensitive) ||
                 shown.at(1).text.contains(QLatin1String("connect"), Qt::CaseInsensitive),
             qPrintable(shown.at(1).text));
    QCOMPARE(shown.at(2).text, env.lex(Lexicon::UseLocalDatabaseQuestion));
    QCOMPARE(shown.at(3).kind, QStringLiteral("connection"));
}

void TestDbStartup::embeddedOfferRewritesFile()
{
    Env env;
    env.folder.writeUdl(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1").arg(closedPort()));
    // The two Ok answers dismiss the error messages and Yes accepts the embedded offer. connect
    // still returns false, a restart notice follows the offer, and the file now holds the embedded
    // init string.
    env.dialogs->answers << Dialogs::Ok << Dialogs::Ok << Dialogs::Yes;
    QVERIFY(!DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->texts().mid(2),
             (QStringList{env.lex(Lexicon::UseLocalDatabaseQuestion), env.lex(Lexicon::RestartToApply)}));
    QCOMPARE(UdlFile::readConnectionString(AppPaths::udlFile()), DatabaseStartup::embeddedInitString());

    // The next start runs on the embedded database.
    env.dialogs->shown.clear();
    // A second connect with the rewritten file runs on SQLite and shows nothing, so the rewritten
    // file works as written.
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dm.db().engine(), ConnectionInfo::Engine::SQLite);
    QCOMPARE(env.dialogs->shown.size(), 0);
}

void TestDbStartup::postgresDefaultDatabaseCreated()
{
    if (qEnvironmentVariableIsEmpty("VORNIK_TEST_PG"))
        QSKIP("no PostgreSQL server given (VORNIK_TEST_PG)");
    // The default database name is fixed, so this test uses a server of its own: a fresh schema in a
    // cluster shared with other tests would collide. It only runs when the server has no "vornik1" yet,
    // and removes it afterwards.
    Env env;
    ConnectionInfo server = TestEnv::pgServer();
    env.folder.writeUdl(server.toInitString());
    {
        // A separate probe connection checks for an existing default database before anything is
        // created, and goes out of scope when the block ends.
        Database probe(QStringLiteral("probe"));
        probe.open(server);
        if (probe.databaseExists(QStringLiteral("vornik1")))
            QSKIP("the test server already has vornik1");
    }
    // The name is listed before connect, so the destructor drops the database even when a check
    // below fails and the test returns early.
    env.pgDatabases << QStringLiteral("vornik1");
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.dm.db().currentDatabase(), QStringLiteral("vornik1"));
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from users")).toInt(), 2);

    // A file naming vornik1 itself works too.
    server.catalog = QStringLiteral("vornik1");
    env.folder.writeUdl(server.toInitString());
    QVERIFY(DatabaseStartup::connect(env.dm));
    QCOMPARE(env.dm.db().currentDatabase(), QStringLiteral("vornik1"));
}

void TestDbStartup::incompleteDatabaseEndsWithMessage_data()
{
    QTest::addColumn<QString>("engine");
    // One row per engine from TestEnv::engines; the branch below treats any name other than
    // "sqlite" as a server.
    for (const QString& engine : TestEnv::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

// A database the connection file names that lacks the program's tables (an empty one left by a start that
// was killed, or made by hand): the start says so and ends, it does not abort on the first statement.
void TestDbStartup::incompleteDatabaseEndsWithMessage()
{
    QFETCH(QString, engine);
    Env env;
    if (engine == QLatin1String("sqlite")) {
        // A zero-byte file opens in SQLite as a database with no tables, which the start must
        // report rather than fill.
        env.folder.writeText(QStringLiteral("empty.sqlite"), QByteArray());
        env.folder.writeUdl(QStringLiteral("Provider=SQLite;Initial Catalog=empty"));
    } else {
        ConnectionInfo server = TestEnv::pgServer();
        const QString name = TestEnv::uniqueDatabaseName(QStringLiteral("empty"));
        Database admin(QStringLiteral("admin"));
        admin.open(server);
        // A unique name keeps this database apart from others on the shared server, and the name
        // is listed for the destructor as soon as the database exists.
        admin.exec(QStringLiteral("create database ") + name);
        env.pgDatabases << name;
        server.catalog = name;
        env.folder.writeUdl(server.toInitString());
    }
    const bool connected = DatabaseStartup::connect(env.dm);
    QVERIFY(!connected);
    QCOMPARE(env.dialogs->shown.size(), 2); // the message, then the connection settings to choose another
    // The message must name the database the connection reached, read from currentDatabase after
    // the failed start.
    QVERIFY2(env.dialogs->shown.at(0).text.contains(env.dm.db().currentDatabase()),
             qPrintable(env.dialogs->shown.at(0).text));
    QCOMPARE(env.dialogs->shown.at(0).icon, Dialogs::Icon::Error);
    QCOMPARE(env.dialogs->shown.at(1).kind, QStringLiteral("connection"));
}

// On the server a new database takes its name only once its schema is in: a failing script leaves neither
// the database nor the one it was built in, and what an earlier, killed attempt left goes.
void TestDbStartup::postgresBuildsUnderAnotherName()
{
    if (TestEnv::pgServer().engine != ConnectionInfo::Engine::PostgreSQL)
        QSKIP("no PostgreSQL server given (VORNIK_TEST_PG)");
    Env env;
    const QString name = TestEnv::uniqueDatabaseName(QStringLiteral("built"));
    Database& db = env.dm.db();
    db.open(TestEnv::pgServer());
    // A database with the "__part_killed" suffix imitates one left by an interrupted build, and it
    // must be gone after the next createDatabase.
    db.exec(QStringLiteral("create database ") + name + QStringLiteral("__part_killed"));
    // Counts server databases whose names begin with name, with length and name bound as
    // parameters. The count catches the finished database as well as any suffixed build or
    // leftover: for example, name "built_x" also matches "built_x__part_killed".
    const auto leftovers = [&] {
        return db
            .scalar(QStringLiteral("select count(*) from pg_database where left(datname, :plength) = :pname"),
                    {{QStringLiteral("plength"), int(name.size())}, {QStringLiteral("pname"), name}})
            .toInt();
    };
    env.folder.writeText(QStringLiteral("broken.pg.sql"), "create table loans(id integer primary key);\ncreate oops;");
    // The broken script must make createDatabase throw DbError and leave zero matching databases,
    // the premade leftover included.
    QVERIFY_THROWS_EXCEPTION(DbError, db.createDatabase(name, env.folder.file(QStringLiteral("broken.pg.sql"))));
    QCOMPARE(leftovers(), 0);

    // Listed before creation, so the destructor drops it even if the create or a check below
    // fails.
    env.pgDatabases << name;
    db.createDatabase(name, TestEnv::resourcesDir() + QStringLiteral("vornik.pg.sql"));
    QCOMPARE(db.currentDatabase(), name);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from users")).toInt(), 2);
    db.use(QString());
    // After use with an empty name exactly one matching database remains: the finished one, with
    // no build copy or leftover.
    QCOMPARE(leftovers(), 1);
}

void TestDbStartup::connectionActionSaysRestart()
{
    Env env;
    // The scripted editor writes a new catalog straight into the file. editConnection must then
    // show a second, information dialog about the restart, and the default database must read back
    // as "changed".
    env.dialogs->onEditConnection = [](const QString& udl) {
        return UdlFile::write(udl, QStringLiteral("Provider=SQLite;Initial Catalog=changed"), nullptr);
    };
    DatabaseStartup::editConnection(env.dm);
    QCOMPARE(env.dialogs->shown.size(), 2);
    QCOMPARE(env.dialogs->shown.at(1).text, env.lex(Lexicon::TakesEffectAfterRestart));
    QCOMPARE(env.dialogs->shown.at(1).caption, env.lex(Lexicon::Information));
    QCOMPARE(UdlFile::readDefaultDatabase(AppPaths::udlFile()), QStringLiteral("changed"));
}

// A new empty database and a copy of the one in use appear beside it; the program stays where it was and the
// connection file is not touched. A name that is taken ends with the two messages; a cancelled name does nothing.
void TestDbStartup::maintenanceLeavesDatabaseInUse()
{
    // Uses plain AppTestEnv, not Env, so the connection file it wrote stays and connect opens the
    // embedded default database.
    AppTestEnv env;
    QVERIFY(DatabaseStartup::connect(env.dm));
    Database& db = env.dm.db();
    db.exec(QStringLiteral("insert into loans(customer) values('Novák')"));
    // Reads the raw connection file, or an empty array if it cannot be opened; the end compares
    // the bytes to show that maintenance never rewrites the file.
    auto connectionFile = [&] {
        QFile file(env.folder.file(QStringLiteral("mssql.udl")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray udl = connectionFile();
    // Keeps only "message" dialogs as "caption | text" and clears the record, so each check sees
    // just the dialogs of the step before it.
    auto messages = [&] {
        QStringList texts;
        for (const auto& shown : env.dialogs->shown) {
            if (shown.kind == QLatin1String("message"))
                texts << shown.caption + QStringLiteral(" | ") + shown.text;
        }
        env.dialogs->shown.clear();
        return texts;
    };

    // Each queued input answers one name prompt. The new database gets one success message, and
    // the program stays on vornik1 with its row.
    env.dialogs->inputs << QStringLiteral("druha");
    QVERIFY(DatabaseMaintenance::newEmptyDatabase(env.dm));
    QCOMPARE(messages(),
             QStringList{env.lex(1) + QStringLiteral(" | ") + env.lex(67) + QStringLiteral(" druha. ") + env.lex(166)});
    QCOMPARE(db.currentDatabase(), QStringLiteral("vornik1"));
    QCOMPARE(db.scalar(QStringLiteral("select customer from loans")).toString(), QStringLiteral("Novák"));

    QStringList statuses;
    QString line = QStringLiteral("připraven");
    // Records every text it is given and returns the previous line through std::exchange, so the
    // copy can show a progress text and then put back what was there before.
    const DatabaseMaintenance::StatusLine status = [&](const QString& text) {
        statuses << text;
        return std::exchange(line, text);
    };
    env.dialogs->inputs << QStringLiteral("kopie");
    QVERIFY(DatabaseMaintenance::copyCurrentDatabase(env.dm, status));
    // Two calls: the progress text, then the text the first call returned, which restores the
    // original line.
    QCOMPARE(statuses, (QStringList{env.lex(164), QStringLiteral("připraven")}));
    QCOMPARE(messages(), QStringList{env.lex(1) + QStringLiteral(" | ") + env.lex(165) + QStringLiteral(" kopie. ") +
                                     env.lex(166)});
    {
        // A second connection on the same info with catalog "kopie" shows that the copy holds the
        // inserted row.
        Database copy(QStringLiteral("copy-check"));
        ConnectionInfo info = db.info();
        info.catalog = QStringLiteral("kopie");
        copy.open(info);
        QCOMPARE(copy.scalar(QStringLiteral("select customer from loans")).toString(), QStringLiteral("Novák"));
    }

    env.dialogs->inputs << QStringLiteral("kopie");
    // Copying again to the same name fails with exactly two messages. line still holding its first
    // text shows the status was restored on failure too.
    QVERIFY(!DatabaseMaintenance::copyCurrentDatabase(env.dm, status));
    const QStringList failed = messages();
    QCOMPARE(failed.size(), 2);
    QVERIFY2(failed.at(0).contains(env.lex(10)), qPrintable(failed.at(0)));
    QCOMPARE(failed.at(1), env.lex(0) + QStringLiteral(" | ") + env.lex(68));
    QCOMPARE(line, QStringLiteral("připraven"));

    env.dialogs->inputs << QStringLiteral("druha");
    // A taken name for a new empty database fails the same way, and the program stays on vornik1.
    QVERIFY(!DatabaseMaintenance::newEmptyDatabase(env.dm));
    QCOMPARE(messages().value(1), env.lex(0) + QStringLiteral(" | ") + env.lex(68));
    QCOMPARE(db.currentDatabase(), QStringLiteral("vornik1"));

    // Two null inputs are cancelled name prompts. Both commands return false without any message,
    // and the connection file is unchanged byte for byte.
    env.dialogs->inputs << std::nullopt << std::nullopt;
    QVERIFY(!DatabaseMaintenance::newEmptyDatabase(env.dm));
    QVERIFY(!DatabaseMaintenance::copyCurrentDatabase(env.dm, status));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(connectionFile(), udl);
}

// Only a QCoreApplication is created: no case here builds widgets.
QTEST_GUILESS_MAIN(TestDbStartup)
#include "tst_dbstartup.moc"
