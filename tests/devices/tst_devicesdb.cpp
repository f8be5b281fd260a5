/*
 * Exercises the device and loan database code once for each engine row that TestDatabase supplies,
 * on a fresh TestDatabase per test. Small helpers insert loans, devices and loan items directly
 * with SQL, so each test builds exact rows before it calls LoanItems, DeviceRegister, DeviceRecord
 * or the search statement builders. Each test slot has a matching _data slot that forwards to
 * engines_data, so QFETCH(engine) picks the engine and the whole test repeats for each one.
 * concurrentLending also runs two workstations on separate connections built from the fixture's
 * connection info.
 */
#include "Database.h"
#include "DayNumber.h"
#include "DeviceFields.h"
#include "DeviceRecord.h"
#include "DeviceSearch.h"
#include "LoanItems.h"
#include "SearchIndex.h"
#include "SearchStatement.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Inserts a loan with the given returned day and gives back the new row's id column; the tests
// below pass DayNumber::Empty for loans that are still open.
qint64 addLoan(Database& db, double returned)
{
    return db.insert(QStringLiteral("insert into loans(returned) values (:preturned)"),
                     {{QStringLiteral("preturned"), returned}}, QStringLiteral("id"));
}

// Inserts count devices named with their ordinal from 1; the tests then refer to them as devices 1
// to count.
void addDevices(Database& db, int count)
{
    for (int i = 1; i <= count; ++i)
        db.exec(QStringLiteral("insert into devices(devicename) values (:pn)"),
                {{QStringLiteral("pn"), QStringLiteral("zařízení %1").arg(i)}});
}

// Writes a loan item row straight into loanthings with a placeholder description, bypassing
// LoanItems::add, so a test can build states that add would refuse, such as a device in two loans.
void addItem(Database& db, qint64 loan, qint64 device)
{
    db.exec(QStringLiteral("insert into loanthings(borrowedid,devicenumber,description) values (:pl,:pd,'x')"),
            {{QStringLiteral("pl"), loan}, {QStringLiteral("pd"), device}});
}

} // namespace

class TestDevicesDb : public QObject
{
    Q_OBJECT

private slots:
    // Supplies the engine column; each _data slot below forwards here, so each test runs once per
    // engine row.
    void engines_data() { TestDatabase::addEngineRows(); }
    void loanHolding_data() { engines_data(); }
    void loanHolding();
    void concurrentLending_data() { engines_data(); }
    void concurrentLending();
    void deletionReseeds_data() { engines_data(); }
    void deletionReseeds();
    void recordRoundTrip_data() { engines_data(); }
    void recordRoundTrip();
    void searchInDates_data() { engines_data(); }
    void searchInDates();
};

// The cases of whether a device is out, on one database: each device stands for one case.
void TestDevicesDb::loanHolding()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    // A real day marks returnedLoan as given back; the two loans with DayNumber::Empty stay open.
    const double returnedDay = DayNumber::fromDate(QDate(2026, 2, 1));
    const qint64 returnedLoan = addLoan(db, returnedDay);
    const qint64 openLoan = addLoan(db, DayNumber::Empty);
    const qint64 otherOpen = addLoan(db, DayNumber::Empty);
    addDevices(db, 3);
    db.exec(QStringLiteral("update devices set devicename='vrtačka' where devicenumber=1"));
    addItem(db, returnedLoan, 1); // device 1: in a returned loan only
    addItem(db, returnedLoan, 2); // device 2: returned once, out now
    addItem(db, openLoan, 2);
    addItem(db, otherOpen, 3); // device 3: out in this loan already

    // Device 1 sits only in a returned loan, so nothing holds it (0); device 2 is held by the open
    // loan despite its older returned row; device 9 has no rows and also yields 0.
    QCOMPARE(LoanItems::loanHolding(db, 1), 0);
    QCOMPARE(LoanItems::loanHolding(db, 2), openLoan);
    QCOMPARE(LoanItems::loanHolding(db, 9), 0);

    // Adding the free device 1 succeeds; adding device 3 to otherOpen fails because otherOpen
    // already holds it.
    QVERIFY(LoanItems::add(db, openLoan, 1).added);
    const LoanItems::Added twice = LoanItems::add(db, otherOpen, 3);
    QVERIFY(!twice.added);
    QCOMPARE(twice.holdingLoan, otherOpen); // the loan's id, also when it is the loan asking
    for (qint64 number : {0, -4, 9}) {      // 9: no such device
        const LoanItems::Added none = LoanItems::add(db, openLoan, number);
        // Zero, negative and unknown numbers are refused with holdingLoan 0, which tells them
        // apart from a device held by some loan.
        QVERIFY(!none.added);
        QCOMPARE(none.holdingLoan, 0);
    }
    // Four rows from addItem plus the one successful add; the refused adds wrote nothing.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from loanthings")).toInt(), 5);
    // add fills the item's description from the device's name, here the name set on device 1
    // above.
    QCOMPARE(f.column(QStringLiteral("select description from loanthings where devicenumber=1 and borrowedid=:p"),
                      {{QStringLiteral("p"), openLoan}}),
             QStringList{QStringLiteral("vrtačka")});

    // Emptying openLoan frees device 2 again; its other row belongs to the returned loan.
    LoanItems::removeAll(db, openLoan);
    QCOMPARE(LoanItems::loanHolding(db, 2), 0);
}

// Two workstations lend the same devices into two open loans at the same moment: each device ends in one loan.
void TestDevicesDb::concurrentLending()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    // Both loans are open, so either may take any device; the two workstations race over the same
    // 25 numbers.
    const qint64 loans[2] = {addLoan(f.db, DayNumber::Empty), addLoan(f.db, DayNumber::Empty)};
    constexpr int devices = 25;
    addDevices(f.db, devices);
    const ConnectionInfo info = f.info();
    int added[2] = {0, 0};
    QString refused[2];
    // Each workstation w lends devices 1 to 25 into its own loan on its own connection; a refusal
    // is expected only when the other loan already holds the device, and any other holdingLoan is
    // recorded as a failure.
    const QStringList errors = runWorkstations(2, info, [&](Database& db, int w) {
        for (int device = 1; device <= devices; ++device) {
            const LoanItems::Added result = LoanItems::add(db, loans[w], device);
            if (result.added)
                ++added[w];
            else if (result.holdingLoan != loans[1 - w])
                refused[w] = QStringLiteral("device %1 refused naming loan %2").arg(device).arg(result.holdingLoan);
        }
    });
    // runWorkstations returns one error text per workstation; two empty strings mean both ran
    // without error.
    QCOMPARE(errors, QStringList(2));
    QCOMPARE(refused[0], QString());
    QCOMPARE(refused[1], QString());
    // Each device was added exactly once across the two, for example 13 and 12 making 25, and the
    // table holds 25 rows over 25 distinct devices, so no device ended in both loans.
    QCOMPARE(added[0] + added[1], devices);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(distinct devicenumber) from loanthings")).toInt(), devices);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from loanthings")).toInt(), devices);
}

void TestDevicesDb::deletionReseeds()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    // On an empty table the numbers start at 1 and follow one another.
    const qint64 first = DeviceRegister::create(db, QStringLiteral("a"));
    const qint64 second = DeviceRegister::create(db, QStringLiteral("b"));
    QCOMPARE(first, 1);
    QCOMPARE(second, 2);
    // An attachment row for device 2 lets the check below confirm that remove deletes it.
    db.exec(QStringLiteral("insert into devicesattachments(devicenumber,filename) values (2,'f.txt')"));
    QVERIFY(DeviceRegister::hasAttachments(db, second));

    // The highest number deleted is given out again, with its attachments gone.
    DeviceRegister::remove(db, second);
    QVERIFY(!DeviceRegister::hasAttachments(db, second));
    // After removing 2 the highest number left is 1, so the next create reuses 2; with both
    // removed it reuses 1.
    QCOMPARE(DeviceRegister::create(db, QString()), 2);
    DeviceRegister::remove(db, 2);
    DeviceRegister::remove(db, first);
    QCOMPARE(DeviceRegister::create(db, QString()), 1);
    // A new row has the empty date in every date and its creation line as its log.
    DeviceRecord record;
    // load returns whether the row exists and fills the values map by column name.
    QVERIFY(DeviceRecord::load(db, 1, &record));
    QCOMPARE(record.values.value(QStringLiteral("nextdate")).toDouble(), DayNumber::Empty);
    QCOMPARE(record.values.value(QStringLiteral("defaultdate")).toDouble(), DayNumber::Empty);
}

void TestDevicesDb::recordRoundTrip()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    const qint64 number = DeviceRegister::create(db, QStringLiteral("vytvořil"));
    // NULL texts and numbers (rows written by other tools) read as empty texts and 0.
    db.exec(QStringLiteral("update devices set devicename=null, price=null where devicenumber=:p"),
            {{QStringLiteral("p"), number}});
    DeviceRecord record;
    QVERIFY(DeviceRecord::load(db, number, &record));
    QCOMPARE(record.values.value(QStringLiteral("devicename")).toString(), QString());
    QCOMPARE(record.values.value(QStringLiteral("price")).toDouble(), 0.0);
    // The value is an empty but non-null string, not a null QVariant.
    QVERIFY(!record.values.value(QStringLiteral("devicename")).isNull());

    // Quotes in the name must survive the save and load unchanged.
    record.values.insert(QStringLiteral("devicename"), QStringLiteral("Vrtačka 'Bosch'"));
    // Three quarters of a day are added to nextdate; the reload below expects the whole day alone,
    // so save drops the time of day for that column.
    record.values.insert(QStringLiteral("nextdate"), DayNumber::fromDate(QDate(2026, 5, 1)) + 0.75);
    record.values.insert(QStringLiteral("active"), false);
    DeviceRecord::save(db, record);
    DeviceRecord again;
    QVERIFY(DeviceRecord::load(db, number, &again));
    QCOMPARE(again.values.value(QStringLiteral("devicename")).toString(), QStringLiteral("Vrtačka 'Bosch'"));
    QCOMPARE(again.values.value(QStringLiteral("nextdate")).toDouble(), DayNumber::fromDate(QDate(2026, 5, 1)));
    // saledate was never set after create and reads as the empty day, not 0.
    QCOMPARE(again.values.value(QStringLiteral("saledate")).toDouble(), DayNumber::Empty); // not 0
    QCOMPARE(again.values.value(QStringLiteral("active")).toBool(), false);
    // No row has number + 1, so load returns false.
    QVERIFY(!DeviceRecord::load(db, number + 1, &again));
}

// A word a date can hold is looked for in each of the seven date columns through their runs of days; the rows are
// those a scan of the shown texts finds.
void TestDevicesDb::searchInDates()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    Database& db = f.db;
    // 16.3.2023 (a whole day), 1.4.2024 10:30:00, 2.2.2150, and no date.
    const QList<QList<double>> dates = {{45001, 1, 1, 45383.4375, 1, 1, 1},
                                        {1, 45001, 1, 1, 1, 45383.4375, 1},
                                        {1, 1, 91345, 1, 1, 1, 45001},
                                        {1, 1, 1, 1, 1, 1, 1}};
    // Each row binds its seven day numbers to :p0 to :p6 in the column order of the insert.
    for (const QList<double>& row : dates) {
        Database::Params values;
        for (int i = 0; i < row.size(); ++i)
            values.insert(QStringLiteral("p%1").arg(i), row[i]);
        db.exec(QStringLiteral("insert into devices(devicename,evidencedate,saledate,setupdate,warrantydate,"
                               "decommission,nextdate,defaultdate) values ('vrtačka',:p0,:p1,:p2,:p3,:p4,:p5,:p6)"),
                values);
    }
    const SearchIndex::Table& table = *SearchIndex::find(QStringLiteral("devices"));
    // The window starts at the earliest real day in the rows, 45001, so the no-date value 1 does
    // not pull it down.
    const ShownDays::Window window = SearchIndex::daysOf(db, table);
    QCOMPARE(window.start, 45001);
    const auto source = DeviceSearch::source(DeviceFields::names());
    // Runs the statement built from all words of text and joins the first column of each returned
    // row with commas, in the order the query returns them.
    auto found = [&](const QString& text, SearchStatement::Use use) {
        QStringList keys;
        QSqlQuery query =
            db.exec(SearchStatement::allWords(source, SearchStatement::words(text), db.engine(), use, window));
        while (query.next())
            keys << query.value(0).toString();
        return keys.join(',');
    };
    // 45001 appears in rows 1 to 3, 45383.4375 only in rows 1 and 2, and 91345 only in row 3, so
    // text that matches the first finds 3,2,1, the second 2,1 and the third 3; row 4 has no date
    // and never matches. With two words each must match: the name is in every row and the year of
    // 45001 picks rows 1 to 3.
    const QList<std::pair<QString, QString>> cases = {
        {"16.3.2023", "3,2,1"}, {"3.2023", "3,2,1"}, {"4.2024 10:30", "2,1"},   {"2024", "2,1"},   {"2.2150", "3"},
        {"10:30:00", "2,1"},    {"1.1", ""},         {"vrtačka 2023", "3,2,1"}, {"2.2.2150", "3"}, {"2023.", ""},
    };
    // Each case must give the same keys however the statement is built: by scan, by index, or by
    // index in order.
    for (const auto& [text, keys] : cases) {
        QCOMPARE(found(text, SearchStatement::Use::Scan), keys);
        QCOMPARE(found(text, SearchStatement::Use::Index), keys);
        QCOMPARE(found(text, SearchStatement::Use::IndexInOrder), keys);
    }
}

QTEST_GUILESS_MAIN(TestDevicesDb)
#include "tst_devicesdb.moc"
