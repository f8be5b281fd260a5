/*
 * Runs ImportEngine::run once for each database engine row that TestDatabase supplies. Each run
 * gets records parsed from semicolon-separated text and a mapping from field name to 0-based
 * column. Each test builds a fresh TestDatabase and, where needed, installs a trigger that refuses
 * firm "FAIL". It then imports and checks both the Result counters and the rows actually stored.
 * The cases cover stopping at a refused line, start-row offsets, conversion of quoted text and
 * Czech-formatted numbers, device dates, and progress reporting across batches.
 */
#include "Clock.h"
#include "CsvReader.h"
#include "Database.h"
#include "DayNumber.h"
#include "ImportEngine.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

// Every run gets this locale, and the tests expect text such as "1 500,00" and "1 234,5" to arrive
// as 1500.0 and 1234.5, so it has to match the number format of the sample lines.
const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

// Every test here parses with ";" as the separator; quoted fields may hold the separator, doubled
// quotes and line breaks, and each record is one list of fields.
QList<CsvReader::Record> records(const QString& text)
{
    return CsvReader::parse(text, QStringLiteral(";"));
}

// A line whose firm is "FAIL" is refused by the server, as a constraint would.
void refuseFail(Database& db, const QString& engine)
{
    // SQLite can abort an insert straight from a trigger body, while the other engine needs a
    // plpgsql function created first and then a row trigger calling it; both raise a message
    // containing "FAIL refused", which the failing-line test searches for.
    if (engine == QLatin1String("sqlite")) {
        db.exec(QStringLiteral("create trigger refuse_fail before insert on contacts when new.firm='FAIL' "
                               "begin select raise(abort, 'firm FAIL refused'); end"));
    } else {
        db.exec(QStringLiteral("create function refuse_fail() returns trigger language plpgsql as $$ begin "
                               "if new.firm = 'FAIL' then raise exception 'firm FAIL refused'; end if; "
                               "return new; end $$"));
        db.exec(QStringLiteral("create trigger refuse_fail before insert on contacts for each row execute "
                               "function refuse_fail()"));
    }
}

} // namespace

class TestImportEngine : public QObject
{
    Q_OBJECT

private slots:
    // Every other _data slot delegates here, so each test runs once per engine row and fetches
    // that row as the QString column "engine".
    void engines_data() { TestDatabase::addEngineRows(); }
    void failingThirdLine_data() { engines_data(); }
    void failingThirdLine();
    void startRows_data() { engines_data(); }
    void startRows();
    void contactsConversions_data() { engines_data(); }
    void contactsConversions();
    void devices_data() { engines_data(); }
    void devices();
    void batches_data() { engines_data(); }
    void batches();
};

void TestImportEngine::failingThirdLine()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    refuseFail(f.db, engine);
    const auto lines = records(QStringLiteral("one\r\ntwo\r\nFAIL\r\nfour\r\nfive\r\n"));
    const ImportEngine::Result result = ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 0,
                                                          {{QStringLiteral("firm"), 0}}, Czech);
    QVERIFY(result.failed);
    QCOMPARE(result.failedLine, 3);
    QCOMPARE(result.inserted, 2);
    QVERIFY2(result.error.contains(QLatin1String("FAIL refused")), qPrintable(result.error));
    QCOMPARE(f.column(QStringLiteral("select firm from contacts order by contactid")),
             QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    // The connection is usable and outside any transaction afterwards.
    f.db.execCommand(QStringLiteral("insert into contacts(firm) values ('after')"));
    // The two imported rows plus the one inserted just now give three, which shows the rows before
    // the refused line were kept and the connection still accepts statements.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from contacts")).toInt(), 3);
}

// The start index is 0-based: with ten records, index 9 leaves one record and index 10 leaves
// none, without a failure; Target::None inserts nothing; and running the same records twice
// appends a second copy instead of merging.
void TestImportEngine::startRows()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    QString text;
    for (int i = 1; i <= 10; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    const auto lines = records(text);
    QCOMPARE(lines.size(), 10);
    // Start row 10 (index 9): exactly one row.
    ImportEngine::Result r =
        ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 9, {{QStringLiteral("firm"), 0}}, Czech);
    QCOMPARE(r.inserted, 1);
    QCOMPARE(f.column(QStringLiteral("select firm from contacts")), QStringList({QStringLiteral("line 10")}));
    // Start row 11 (index 10): nothing.
    r = ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 10, {{QStringLiteral("firm"), 0}}, Czech);
    QCOMPARE(r.inserted, 0);
    QVERIFY(!r.failed);
    // Another target imports nothing.
    r = ImportEngine::run(f.db, ImportEngine::Target::None, lines, 0, {{QStringLiteral("firm"), 0}}, Czech);
    QCOMPARE(r.inserted, 0);
    // The same file twice: every contact twice, with different numbers.
    r = ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 0, {{QStringLiteral("firm"), 0}}, Czech);
    r = ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 0, {{QStringLiteral("firm"), 0}}, Czech);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from contacts where firm='line 3'")).toInt(), 2);
    // One row from the index-9 run plus ten from each full run gives 21, and each has its own
    // contactid.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(distinct contactid) from contacts")).toInt(), 21);
}

// Checks conversions for the contacts target: a quoted field keeps its embedded separator, doubled
// quotes collapse to one, and both "1 500,00" and "12.5" are read as numbers. The mapped pico
// field still reads 0, unmapped lastname stays empty, and a short line leaves its missing fields
// at their defaults.
void TestImportEngine::contactsConversions()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    const auto lines = records(QString::fromUtf8("\"Novák; syn\";\"1 500,00\";Žluťoučký kůň;extra\r\n"
                                                 "Short\r\n"
                                                 "\"Řekl \"\"ahoj\"\"\";12.5\r\n"));
    ImportEngine::Mapping mapping{{QStringLiteral("firm"), 0},
                                  {QStringLiteral("fee"), 1},
                                  {QStringLiteral("note"), 2},
                                  {QStringLiteral("pico"), 3}}; // never taken from the file
    const ImportEngine::Result r = ImportEngine::run(f.db, ImportEngine::Target::Contacts, lines, 0, mapping, Czech);
    QVERIFY2(!r.failed, qPrintable(r.error));
    QCOMPARE(r.inserted, 3);
    QSqlQuery q = f.db.exec(QStringLiteral("select firm, fee, note, pico, lastname, contacttype from contacts "
                                           "order by contactid"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString::fromUtf8("Novák; syn"));
    QCOMPARE(q.value(1).toDouble(), 1500.0);
    QCOMPARE(q.value(2).toString(), QString::fromUtf8("Žluťoučký kůň"));
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toString(), QString());
    // contacttype is never mapped here, so whatever the first row got is the table default, and
    // the third row has to match it.
    const QString defaultType = q.value(5).toString();
    QVERIFY(q.next()); // a short line: the missing fields count as not mapped
    QCOMPARE(q.value(0).toString(), QStringLiteral("Short"));
    QCOMPARE(q.value(1).toDouble(), 0.0);
    QCOMPARE(q.value(2).toString(), QString());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Řekl \"ahoj\""));
    QCOMPARE(q.value(1).toDouble(), 12.5);
    QCOMPARE(q.value(5).toString(), defaultType);
}

// Devices target: dates in dd.MM.yyyy form are stored as DayNumber values whether quoted or not,
// and an unreadable or empty date becomes 1.0. ownerid is mapped to the same column as
// intervaldays and still reads 0. active comes out as 1, tariff as 0, and an empty price as 0.
void TestImportEngine::devices()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    const auto lines = records(QStringLiteral("vrtačka;15.03.2025;\"16.03.2025\";180;1 234,5;x\r\n"
                                              "pila;nedatum;;;;\r\n"));
    ImportEngine::Mapping mapping{{QStringLiteral("devicename"), 0}, {QStringLiteral("nextdate"), 1},
                                  {QStringLiteral("saledate"), 2},   {QStringLiteral("intervaldays"), 3},
                                  {QStringLiteral("price"), 4},      {QStringLiteral("ownerid"), 3}};
    const ImportEngine::Result r = ImportEngine::run(f.db, ImportEngine::Target::Devices, lines, 0, mapping, Czech);
    QVERIFY2(!r.failed, qPrintable(r.error));
    QSqlQuery q = f.db.exec(QStringLiteral("select devicename, nextdate, saledate, intervaldays, price, ownerid, "
                                           "active, evidencedate, tariff from devices order by devicenumber"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("vrtačka"));
    QCOMPARE(q.value(1).toDouble(), DayNumber::fromDate(QDate(2025, 3, 15)));
    QCOMPARE(q.value(2).toDouble(), DayNumber::fromDate(QDate(2025, 3, 16))); // quoted: read too
    QCOMPARE(q.value(3).toInt(), 0);                                          // intervaldays keeps its default
    QCOMPARE(q.value(4).toDouble(), 1234.5);
    QCOMPARE(q.value(5).toInt(), 0);
    QCOMPARE(q.value(6).toInt(), 1);
    QCOMPARE(q.value(7).toDouble(), 1.0); // not mapped: the empty date
    QCOMPARE(q.value(8).toDouble(), 0.0);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 1.0); // no date: the empty date
    QCOMPARE(q.value(4).toDouble(), 0.0);
}

void TestImportEngine::batches()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    refuseFail(f.db, engine);
    QString text;
    for (int i = 1; i <= 250; ++i)
        text += (i == 230 ? QStringLiteral("FAIL") : QStringLiteral("firm %1").arg(i)) + QStringLiteral("\r\n");
    ImportEngine::Options options;
    options.batchLines = 40; // the failure falls into the sixth batch
    options.batchMilliseconds = 1000000;
    QList<qsizetype> progress;
    options.progress = [&](qsizetype line) { progress << line; };
    const ImportEngine::Result r = ImportEngine::run(f.db, ImportEngine::Target::Contacts, records(text), 0,
                                                     {{QStringLiteral("firm"), 0}}, Czech, options);
    QVERIFY(r.failed);
    QCOMPARE(r.failedLine, 230);
    QCOMPARE(r.inserted, 229);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from contacts")).toInt(), 229);
    QVERIFY(progress.size() >= 5);
    QCOMPARE(progress.first(), 39);
}

QTEST_GUILESS_MAIN(TestImportEngine)
#include "tst_importengine.moc"
