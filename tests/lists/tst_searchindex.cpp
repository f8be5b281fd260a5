/*
 * Checks the loans search index against a plain scan: each search runs through SearchStatement as
 * a scan and, when the index exists, in both index modes, and the id lists must match. The changes
 * test sends inserts, updates, key changes and a rolled-back delete through the database and
 * checks that the index follows them. The upgrade test strips a database back to older schema
 * versions and lets SchemaUpgrade rebuild the indexes and triggers. The runsOfDays test checks how
 * ShownDays turns a typed date fragment into runs of day numbers within a window.
 */
#include "Database.h"
#include "SchemaUpgrade.h"
#include "SearchIndex.h"
#include "SearchStatement.h"
#include "ShownDays.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The twenty column names, given as both column lists of the search source in found().
const QStringList loanColumns{"id",    "datefrom", "dateto",       "customer",    "customerid",  "things",  "advance",
                              "price", "returned", "statusbefore", "statusafter", "accessories", "person1", "person2",
                              "note",  "mileage0", "mileage",      "counter",     "ownnumber",   "loanlog"};

struct Fixture : TestDatabase
{
    using TestDatabase::TestDatabase;

    // The loans a search finds, sorted, by a scan and through the index when there is one; both must agree.
    QString found(const QString& text)
    {
        // The source is the loans table with its column lists and "id" as the key that the
        // statements return.
        const SearchStatement::Source source{"loans", loanColumns, loanColumns, "id"};
        const QStringList words = SearchStatement::words(text);
        // The ids are joined in the order the statement returns them, so the comparison below
        // checks that order as well as membership.
        const QString scanned =
            column(SearchStatement::allWords(source, words, db.engine(), SearchStatement::Use::Scan)).join(',');
        // With no index, as in the upgrade test before SchemaUpgrade runs, only the scan is used,
        // so the same checks work before and after the upgrade.
        if (!SearchIndex::exists(db, *SearchIndex::find("loans")))
            return scanned;
        // Each index mode must give exactly the scan's string; a mismatch returns a text naming
        // both, so the QCOMPARE in the test prints the two lists.
        for (const auto use : {SearchStatement::Use::Index, SearchStatement::Use::IndexInOrder}) {
            const QString indexed = column(SearchStatement::allWords(source, words, db.engine(), use)).join(',');
            if (scanned != indexed)
                return QStringLiteral("scan %1, index %2").arg(scanned, indexed);
        }
        return scanned;
    }
    // Index names in sorted order, leaving out SQLite's automatic indexes and the PostgreSQL
    // primary key, so a database rebuilt by the upgrade can be compared with a fresh one.
    QStringList indexes()
    {
        return column(db.engine() == ConnectionInfo::Engine::SQLite
                          ? QStringLiteral("select name from sqlite_master where type='index' and tbl_name='loans' "
                                           "and name not like 'sqlite_%' order by name")
                          : QStringLiteral("select indexname from pg_indexes where tablename='loans' and "
                                           "indexname<>'loans_pkey' order by indexname"));
    }
};

} // namespace

class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void engines_data() { TestDatabase::addEngineRows(); }
    void keptRightByChanges_data() { engines_data(); }
    void keptRightByChanges() { reportingFailures(&TestSearchIndex::changes); }
    void upgradeAddsIndexes_data() { engines_data(); }
    void upgradeAddsIndexes() { reportingFailures(&TestSearchIndex::upgrade); }
    void runsOfDays_data();
    void runsOfDays();

private:
    void changes();
    void upgrade();
    // Runs a test member so that a DbError thrown by a database call fails the test with its
    // message instead of escaping the test function.
    void reportingFailures(void (TestSearchIndex::*test)())
    {
        try {
            (this->*test)();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
};

// Inserts, updates (of any column, of the key too) and deletes reach the index in the same transaction.
void TestSearchIndex::changes()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    QVERIFY(SearchIndex::exists(f.db, *SearchIndex::find("loans")));
    f.db.exec("insert into loans(id, customer, dateto, price) values (1, 'Žluťoučký kůň', 45001, 12.5)");
    f.db.exec("insert into loans(id, customer, note) values (2, 'Novák', 'kůň v ohradě')");
    // The search ignores case in Czech letters: "KŮŇ" finds loan 1 by its customer and loan 2 by
    // its note.
    QCOMPARE(f.found("KŮŇ"), QStringLiteral("1,2"));
    // Every word must match the same loan: dateto 45001 is found as 16.3.2023 and the price 12.5
    // is found as 12,5.
    QCOMPARE(f.found("16.3.2023 12,5"), QStringLiteral("1"));

    // Changing an ordinary column replaces the loan's old text in the index.
    f.db.exec("update loans set note='koza' where id=2");
    QCOMPARE(f.found("kůň"), QStringLiteral("1"));
    QCOMPARE(f.found("koza"), QStringLiteral("2"));
    f.db.exec("update loans set dateto=45383 where id=1"); // 1.4.2024
    QCOMPARE(f.found("16.3.2023"), QString());
    QCOMPARE(f.found("1.4.2024"), QStringLiteral("1"));
    // Changing the key moves the loan's indexed text to the new id.
    f.db.exec("update loans set id=7 where id=1");
    QCOMPARE(f.found("žluťoučký"), QStringLiteral("7"));

    {
        Transaction transaction(f.db); // rolled back: the index keeps the rows as they were
        f.db.exec("delete from loans where id=7");
        // Inside the open transaction, the index already misses the deleted loan.
        QCOMPARE(f.found("žluťoučký"), QString());
    }
    QCOMPARE(f.found("žluťoučký"), QStringLiteral("7"));
    f.db.exec("delete from loans where id=7");
    QCOMPARE(f.found("žluťoučký"), QString());
    // loans_texts keeps one row per remaining loan, so only loan 2 is left.
    QCOMPARE(f.column("select count(*) from loans_texts"), QStringList{"1"});
}

// A database of an earlier version gets the sort indexes and the search index, its rows untouched.
void TestSearchIndex::upgrade()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // The fresh database's indexes are the target that the upgrade must reproduce exactly.
    const QStringList complete = f.indexes();
    QVERIFY2(complete.contains("loans_customer") && complete.contains("loans_price"), qPrintable(complete.join(',')));

    // Back to version 3: no sort indexes, no search index.
    for (const QString& index : complete) {
        // Only these three indexes are kept; every other index, the sort indexes included, is
        // dropped.
        if (!QStringList{"loans_returned_dateto", "loans_dateto", "loans_customerid"}.contains(index))
            f.db.exec("drop index " + index);
    }
    // On PostgreSQL each texts table is kept up to date by one trigger and its function; on SQLite
    // by one trigger per kind of change.
    for (const char* table : {"loans", "devices", "contacts"}) {
        if (engine == QLatin1String("pg")) {
            f.db.exec(QStringLiteral("drop trigger %1_texts_sync on %1").arg(table));
            f.db.exec(QStringLiteral("drop function %1_texts_sync()").arg(table));
        } else {
            for (const char* change : {"insert", "update", "delete"})
                f.db.exec(QStringLiteral("drop trigger %1_texts_%2").arg(table, change));
        }
        f.db.exec(QStringLiteral("drop table %1_texts").arg(table));
    }
    f.db.exec("update schemaversion set version=3");
    // Fifty loans are added while no index exists (dateto 45001 to 45050), so the upgrade must
    // fill the index from rows already present.
    for (int i = 1; i <= 50; ++i)
        f.db.exec(
            QStringLiteral("insert into loans(customer, dateto) values ('Zákazník %1', %2)").arg(i).arg(45000 + i));
    QVERIFY(!SearchIndex::exists(f.db, *SearchIndex::find("loans")));
    QCOMPARE(f.found("zákazník 42"), QStringLiteral("42"));

    // The upgrade from version 3 must restore the same sorted index list and also create the index
    // for devices.
    SchemaUpgrade::upgrade(f.db);
    QCOMPARE(f.indexes(), complete);
    QVERIFY(SearchIndex::exists(f.db, *SearchIndex::find("devices")));
    QCOMPARE(f.column("select count(*) from loans"), QStringList{"50"});
    QCOMPARE(f.found("zákazník 42"), QStringLiteral("42"));
    // Loan 5 has dateto 45005, four days after 16.3.2023, so it is the only loan found by
    // 20.3.2023.
    QCOMPARE(f.found("20.3.2023"), QStringLiteral("5"));
    f.db.exec("insert into loans(customer) values ('Nový')");
    // A loan inserted after the upgrade reaches the index through the restored trigger; it gets id
    // 51.
    QCOMPARE(f.found("nový"), QStringLiteral("51"));

    // The index of version 8 (its texts held the dates) makes way for the present one, its trigger with it.
    f.db.exec("drop table loans_texts");
    // A version-8 search table, loans_search, with an insert trigger is set up in each engine's
    // own form; the upgrade must remove both.
    if (engine == QLatin1String("pg")) {
        f.db.exec("drop trigger loans_texts_sync on loans");
        f.db.exec("create table loans_search (id integer primary key, body text not null)");
        f.db.exec("create function loans_search_sync() returns trigger language plpgsql as $$ begin "
                  "insert into loans_search values (new.id, new.customer); return null; end $$");
        f.db.exec("create trigger loans_search_sync after insert on loans for each row "
                  "execute function loans_search_sync()");
    } else {
        for (const char* change : {"insert", "update", "delete"})
            f.db.exec(QStringLiteral("drop trigger loans_texts_%1").arg(change));
        f.db.exec("create virtual table loans_search using fts5(body, tokenize='trigram')");
        f.db.exec("create trigger loans_search_insert after insert on loans begin "
                  "insert into loans_search(rowid, body) values (new.id, new.customer); end");
    }
    f.db.exec("update schemaversion set version=8");
    SchemaUpgrade::upgrade(f.db);
    QVERIFY(!f.db.tableExists("loans_search"));
    f.db.exec("insert into loans(customer, dateto) values ('Poslední', 45099)"); // 22.6.2023
    // The rebuilt loans_texts holds all 52 loans, so the upgrade indexed the existing rows and its
    // trigger caught the new insert.
    QCOMPARE(f.column("select count(*) from loans_texts"), QStringList{"52"});
    QCOMPARE(f.found("20.3.2023"), QStringLiteral("5"));
    QCOMPARE(f.found("22.6.2023 poslední"), QStringLiteral("52"));
}

void TestSearchIndex::runsOfDays_data()
{
    QTest::addColumn<QString>("word");
    // An empty text means the word matched and yields no runs.
    QTest::addColumn<QString>("runs"); // first and last day of each run, "none" for too many
    // The window: 2025 to 2027.
    QTest::newRow("month") << "9.2026"
                           << "1.9.2026-30.9.2026";
    QTest::newRow("month with a leading zero") << "03.2026"
                                               << "1.3.2026-31.3.2026";
    QTest::newRow("day") << "16.3.2025"
                         << "16.3.2025-16.3.2025";
    QTest::newRow("year") << "2026"
                          << "1.1.2026-31.12.2026";
    QTest::newRow("day and month of each year") << "24.12."
                                                << "24.12.2025-24.12.2025 24.12.2026-24.12.2026 "
                                                   "24.12.2027-24.12.2027";
    // More runs than the limit passed in runsOfDays give no list at all, shown as "none".
    QTest::newRow("a day of every month") << "1.1"
                                          << "none";
    QTest::newRow("no date holds it") << "2026."
                                      << "";
    QTest::newRow("digits of another script") << QString::fromUtf8("\u0663.2026") << "";
}

void TestSearchIndex::runsOfDays()
{
    QFETCH(QString, word);
    QFETCH(QString, runs);
    // Day numbers are counted from 30.12.1899, so zero.daysTo gives the number of a date.
    const QDate zero(1899, 12, 30);
    // Fractions of a day at both ends still cover whole days: 1.1.2025 through 31.12.2027 spans
    // 1095 days.
    const ShownDays::Window window =
        ShownDays::between(zero.daysTo(QDate(2025, 1, 1)) + 0.25, zero.daysTo(QDate(2027, 12, 31)) + 0.75);
    QCOMPARE(window.end - window.start, 365 + 365 + 365);
    // Returns no list when more than 12 runs would be needed.
    const auto found = ShownDays::runsHolding(word, window, 12);
    QStringList text;
    // run.end lies one past the run, so the last day shown is end - 1.
    for (const ShownDays::Run& run : found.value_or(QList<ShownDays::Run>{}))
        text << zero.addDays(run.first).toString("d.M.yyyy") + '-' + zero.addDays(run.end - 1).toString("d.M.yyyy");
    QCOMPARE(found ? text.join(' ') : QStringLiteral("none"), runs);

    // A window reaches as far as the two centuries the runs are counted in.
    QCOMPARE(ShownDays::between(-700000, 3e6).start, ShownDays::century().start);
    QCOMPARE(ShownDays::between(-700000, 3e6).end, ShownDays::century().end);
    // A NaN bound gives an empty window.
    QVERIFY(ShownDays::between(qQNaN(), 5).isEmpty());
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
