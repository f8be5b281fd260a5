/*
 * Tests reading and writing connection files and parsing init strings. UdlFile reads files in
 * UTF-16LE or UTF-8, with or without a BOM, and returns the init string that follows the header
 * lines. It also returns the default database, which is the catalog in lower case with its quotes
 * removed. UdlFile::write stores an init string that ConnectionInfo::toInitString builds, and
 * ConnectionInfo::parse must read it back field for field. Writes must leave the file readable by
 * its owner only, and a value that holds a line break must be refused without touching any file on
 * disk.
 */
#include "ConnectionInfo.h"
#include "UdlFile.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

class TestUdl : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writeReadRoundTrip();
    void passwordFileIsOwnerOnly();
    void missingFile();
    void parsing_data();
    void parsing();
    void hostileFiles_data();
    void hostileFiles();
    void valuesSurviveTheFile_data();
    void valuesSurviveTheFile();
    void lineBreakRefused();
};

void TestUdl::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("catalog");

    // The encoder with WriteBom puts the FF FE byte-order mark in front of the little-endian text,
    // so the reader has to detect UTF-16 from those bytes.
    auto utf16 = [](const QString& text) {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    // The usual layout: a section header, a comment line, and then the init string on the third
    // line.
    const QString three = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                         "Provider=PostgreSQL;Data Source=db;Initial Catalog=vornik1\r\n");
    QTest::newRow("three lines, UTF-16") << utf16(three) << "Provider=PostgreSQL;Data Source=db;Initial Catalog=vornik1"
                                         << "vornik1";
    QTest::newRow("three lines, UTF-8") << three.toUtf8()
                                        << "Provider=PostgreSQL;Data Source=db;Initial Catalog=vornik1"
                                        << "vornik1";
    QTest::newRow("UTF-8 with BOM, LF") << QByteArray("\xEF\xBB\xBF[oledb]\n; c\nProvider=SQLite;Initial Catalog=abc\n")
                                        << "Provider=SQLite;Initial Catalog=abc"
                                        << "abc";
    // The catalog comes back without its quotes and in lower case: "VORNIK2" becomes vornik2.
    QTest::newRow("catalog in capitals") << utf16(QStringLiteral("[oledb]\r\n;x\r\nProvider=SQLite;Initial "
                                                                 "Catalog=\"VORNIK2\"\r\n"))
                                         << "Provider=SQLite;Initial Catalog=\"VORNIK2\""
                                         << "vornik2";
    // The catalog value ends at the next ';', so an empty value followed by X=1 gives an empty
    // catalog, not "X=1".
    QTest::newRow("empty catalog") << utf16(QStringLiteral("[oledb]\r\n;x\r\nProvider=SQLite;Initial Catalog=;X=1\r\n"))
                                   << "Provider=SQLite;Initial Catalog=;X=1"
                                   << "";
    QTest::newRow("master") << utf16(QStringLiteral("[oledb]\r\n;x\r\nProvider=SQLite;Initial Catalog=master\r\n"))
                            << "Provider=SQLite;Initial Catalog=master"
                            << "master";
    QTest::newRow("no catalog") << utf16(QStringLiteral("[oledb]\r\n;x\r\nProvider=SQLite;Data Source=x\r\n"))
                                << "Provider=SQLite;Data Source=x"
                                << "";
    // Lines after the header are joined with nothing between them and blank lines are dropped, so
    // "Provider=SQLite;" plus "Initial Catalog=k" becomes a single string.
    QTest::newRow("init string over two lines")
        << QByteArray("[oledb]\n;c\nProvider=SQLite;\n\nInitial Catalog=k\n") << "Provider=SQLite;Initial Catalog=k"
        << "k";
    QTest::newRow("empty file") << QByteArray() << ""
                                << "";
    // Bytes that are not a file of either encoding must still give an empty catalog. The
    // connection column is filled but is not compared for this row.
    QTest::newRow("garbage") << QByteArray("\x01\x02\xFF\xFE\x00", 5) << QString::fromUtf8("\u0201\u0000") << "";
}

void TestUdl::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, connection);
    QFETCH(QString, catalog);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mssql.udl"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Only for the garbage row is the connection string left unchecked, so its exact value is not
    // fixed by the test.
    if (QByteArray(QTest::currentDataTag()) != "garbage")
        QCOMPARE(UdlFile::readConnectionString(path), connection);
    QCOMPARE(UdlFile::readDefaultDatabase(path), catalog);
}

void TestUdl::writeReadRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mssql.udl"));
    const QString init = QStringLiteral("Provider=PostgreSQL;Data Source=srv;Port=5433;Initial Catalog=Zápůjčky");
    QVERIFY(UdlFile::write(path, init, nullptr));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A written file starts with the UTF-16LE BOM followed by "[oledb]" in two-byte units.
    QVERIFY(bytes.startsWith("\xFF\xFE[\0o\0l\0e\0d\0b\0]\0"));
    QCOMPARE(UdlFile::readConnectionString(path), init);
    // Lower-casing also applies to non-ASCII letters, so Zápůjčky becomes zápůjčky.
    QCOMPARE(UdlFile::readDefaultDatabase(path), QStringLiteral("zápůjčky"));
}

void TestUdl::missingFile()
{
    QCOMPARE(UdlFile::readConnectionString(QStringLiteral("/nonexistent/mssql.udl")), QString());
    QCOMPARE(UdlFile::readDefaultDatabase(QStringLiteral("/nonexistent/mssql.udl")), QString());
}

void TestUdl::parsing_data()
{
    QTest::addColumn<QString>("init");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // The engine column is compared through int(info.engine): 0 in the SQLite row, 1 in the
    // PostgreSQL rows. Port 0 stands where no port is given.
    QTest::newRow("sqlite") << "Provider=SQLite;Data Source=;Initial Catalog=" << true << 0 << "" << 0 << ""
                            << ""
                            << "";
    QTest::newRow("postgres, keys in any case")
        << "provider=PostgreSQL; DATA SOURCE=10.0.0.5 ;port=5433;initial catalog=Loans;User ID=joe;Password=x" << true
        << 1 << "10.0.0.5" << 5433 << "Loans"
        << "joe"
        << "x";
    // A double-quoted value may hold ';'. Inside the quotes "" stands for one quote, so "a;b""c"
    // gives a;b"c.
    QTest::newRow("quoted password with ; and quote")
        << "Provider=PostgreSQL;Data Source=h;Password=\"a;b\"\"c\";User ID=u" << true << 1 << "h" << 0 << ""
        << "u"
        << "a;b\"c";
    // A port can follow the host after a comma: srv,6000 gives host srv and port 6000.
    QTest::newRow("host,port") << "Provider=PostgreSQL;Data Source=srv,6000" << true << 1 << "srv" << 6000 << ""
                               << ""
                               << "";
    // Providers other than SQLite and PostgreSQL are refused. For this row and the next, the
    // remaining columns are never fetched.
    QTest::newRow("SQL Server provider") << "Provider=SQLNCLI11.1;Integrated Security=SSPI;Data Source=(localdb)\\v11.0"
                                         << false << 0 << "" << 0 << ""
                                         << ""
                                         << "";
    QTest::newRow("no provider") << "Data Source=x;Initial Catalog=y" << false << 0 << "" << 0 << ""
                                 << ""
                                 << "";
}

void TestUdl::parsing()
{
    QFETCH(QString, init);
    QFETCH(bool, ok);
    ConnectionInfo info;
    QString error;
    QCOMPARE(ConnectionInfo::parse(init, &info, &error), ok);
    if (!ok) {
        // A refusal must come with a message for the user.
        QVERIFY(!error.isEmpty());
        return;
    }
    QFETCH(int, engine);
    QFETCH(QString, source);
    QFETCH(int, port);
    QFETCH(QString, catalog);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QCOMPARE(int(info.engine), engine);
    QCOMPARE(info.dataSource, source);
    QCOMPARE(info.port, port);
    QCOMPARE(info.catalog, catalog);
    QCOMPARE(info.user, user);
    QCOMPARE(info.password, password);
    // What the program writes reads back the same.
    ConnectionInfo again;
    // Parsing what toInitString writes and writing it again must give the same string; the
    // password is compared on its own because its quoting is the case most likely to change.
    QVERIFY(ConnectionInfo::parse(info.toInitString(), &again, nullptr));
    QCOMPARE(again.toInitString(), info.toInitString());
    QCOMPARE(again.password, info.password);
}

void TestUdl::hostileFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("catalog"); // what the connection uses and what startup takes as named

    // The files in the test data folder hold values that a hand-edited or damaged file could
    // contain. Every one must still start with a PostgreSQL provider and a Data Source.
    QTest::newRow("lone surrogate in the password") << "lone-surrogate.udl" << true << "db" << 0 << "vornik1";
    // Database= is read as the catalog both by readDefaultDatabase and by parse.
    QTest::newRow("Database= names the catalog") << "database-key.udl" << true << "db" << 0 << "mydb";
    QTest::newRow("IPv6 loopback") << "ipv6-loopback.udl" << true << "::1" << 0 << "x";
    QTest::newRow("IPv6 link-local with Port") << "ipv6-link-local.udl" << true << "fe80::1" << 5433 << "x";
    // The brackets around an IPv6 host are removed, and the port after them is taken as the port.
    QTest::newRow("bracketed IPv6 with port") << "ipv6-bracketed-port.udl" << true << "fe80::1" << 5434 << "x";
    // Even when parse refuses port 99999, readDefaultDatabase still returns the catalog, because
    // it reads the file on its own.
    QTest::newRow("port out of range") << "port-out-of-range.udl" << false << "" << 0 << "x";
}

void TestUdl::hostileFiles()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, catalog);
    const QString path = QStringLiteral(VORNIK_TEST_DATA "/udl/") + file;
    const QString init = UdlFile::readConnectionString(path);
    QVERIFY(init.startsWith(QLatin1String("Provider=PostgreSQL;Data Source=")));
    QCOMPARE(UdlFile::readDefaultDatabase(path), catalog);
    ConnectionInfo info;
    QString error;
    QCOMPARE(ConnectionInfo::parse(init, &info, &error), ok);
    if (!ok) {
        // The message must quote the bad value, so the user can see which part of the file is
        // wrong.
        QVERIFY2(error.contains(QLatin1String("99999")), qPrintable(error));
        return;
    }
    QCOMPARE(info.dataSource, host);
    QCOMPARE(info.port, port);
    QCOMPARE(info.catalog, catalog);
}

void TestUdl::valuesSurviveTheFile_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("catalog");

    // Every row is written with toInitString and read back through a real file. A value that
    // starts with a quote must not be read as a quoted value.
    QTest::newRow("user starting with a quote") << "db" << 0 << "'x"
                                                << "pw"
                                                << "vornik1";
    QTest::newRow("double quote first") << "db" << 0 << "\"x"
                                        << "p\"w"
                                        << "vornik1";
    // A password holding ;Password= must not create a second key when it is read back, and a
    // catalog holding ';' must not be cut short.
    QTest::newRow("both quotes and separators") << "db" << 5432 << "a'b\"c"
                                                << "x;Password=y';\""
                                                << "k;a";
    // Parsing trims unquoted values, as the keys-in-any-case row shows, so spaces at either end
    // only come back if the writer protects them.
    QTest::newRow("spaces at the ends") << " db " << 0 << " u"
                                        << "p "
                                        << " c ";
    QTest::newRow("equals signs") << "db" << 0 << "u=v"
                                  << "=="
                                  << "c";
    // An IPv6 host with a port must be written so that the colons of the address and the port do
    // not run together.
    QTest::newRow("IPv6 with port") << "::1" << 5433 << "u"
                                    << "p"
                                    << "c";
    QTest::newRow("IPv6 without port") << "fe80::1" << 0 << "u"
                                       << "p"
                                       << "c";
    // A host that already looks like host:port must come back as the host a:1 with port 5432, not
    // as host a with port 1.
    QTest::newRow("server that looks like host:port") << "a:1" << 5432 << "u"
                                                      << "p"
                                                      << "c";
    QTest::newRow("server with a bracket and a colon") << "x]:5" << 0 << "u"
                                                       << "p"
                                                       << "c";
    // An empty password must survive, and the Czech catalog must come back in lower case from
    // readDefaultDatabase.
    QTest::newRow("Czech and empty") << "server" << 0 << QStringLiteral("Šťastný") << "" << QStringLiteral("zápůjčky");
}

// Through the whole connection file: written by the program, read back the same.
void TestUdl::valuesSurviveTheFile()
{
    ConnectionInfo info;
    info.engine = ConnectionInfo::Engine::PostgreSQL;
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, catalog);
    info.dataSource = host;
    info.port = port;
    info.user = user;
    info.password = password;
    info.catalog = catalog;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mssql.udl"));
    QString error;
    QVERIFY2(UdlFile::write(path, info.toInitString(), &error), qPrintable(error));
    ConnectionInfo again;
    QVERIFY2(ConnectionInfo::parse(UdlFile::readConnectionString(path), &again, &error), qPrintable(error));
    QCOMPARE(again.dataSource, info.dataSource);
    QCOMPARE(again.port, info.port);
    QCOMPARE(again.user, info.user);
    QCOMPARE(again.password, info.password);
    QCOMPARE(again.catalog, info.catalog);
    // readDefaultDatabase lower-cases the catalog, while parse keeps its case.
    QCOMPARE(UdlFile::readDefaultDatabase(path), catalog.toLower());
}

void TestUdl::lineBreakRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mssql.udl"));
    // A known file is written first, so the refused writes below can be shown to leave it
    // unchanged.
    QVERIFY(UdlFile::write(path, QStringLiteral("Provider=SQLite;Data Source=;Initial Catalog="), nullptr));
    ConnectionInfo info;
    info.engine = ConnectionInfo::Engine::PostgreSQL;
    info.dataSource = QStringLiteral("db");
    // Each of LF, CR and CRLF is refused, since any of them would split the init string across the
    // file's lines.
    for (const QString& password : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb")}) {
        info.password = password;
        QString error;
        QVERIFY(!UdlFile::write(path, info.toInitString(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(UdlFile::readConnectionString(path), QStringLiteral("Provider=SQLite;Data Source=;Initial Catalog="));
    }
}

// The connection file may hold a password: nobody but its owner reads it, from the moment it exists.
void TestUdl::passwordFileIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mssql.udl"));
    // The read and write bits for group and others; after every write all of them must be clear.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QString error;
    QVERIFY2(UdlFile::write(path, QStringLiteral("Provider=PostgreSQL;Data Source=h;Password=secret"), &error),
             qPrintable(error));
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // A file that was open to everyone is narrowed when it is written.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    QVERIFY(UdlFile::write(path, QStringLiteral("Provider=SQLite"), &error));
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // A refused write leaves no new file behind.
    const QString refused = dir.filePath(QStringLiteral("other.udl"));
    // The line break makes the write fail, and the target must not exist afterwards.
    QVERIFY(!UdlFile::write(refused, QStringLiteral("Password=a\nb"), &error));
    QVERIFY(!QFile::exists(refused));
}

QTEST_GUILESS_MAIN(TestUdl)
#include "tst_udl.moc"
