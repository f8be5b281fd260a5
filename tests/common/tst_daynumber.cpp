/*
 * Table-driven tests check DayNumber's conversion between a double counting days from 30 December
 * 1899 and QDateTime, in both directions. Each toDateTime_data row gives a day, the expected
 * QDateTime (invalid where no date applies) and whether the value counts as empty. toDateTime
 * checks toDateTime, toDate, isValid and isEmpty against that one row. fromDateTime checks the
 * reverse direction and, for valid inputs, that converting back returns the same moment.
 */
#include "DayNumber.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestDayNumber : public QObject
{
    Q_OBJECT

private slots:
    void toDateTime_data();
    void toDateTime();
    void fromDateTime_data();
    void fromDateTime();
};

void TestDayNumber::toDateTime_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<QDateTime>("expected"); // invalid: names no date
    // In these rows every day below 10 is empty, including negatives and non-finite values; 9.99
    // is empty while 45366.5 is not.
    QTest::addColumn<bool>("empty");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << true;
    QTest::newRow("the empty date") << DayNumber::Empty << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << true;
    // 0.99 of a day is 85536 seconds, which is 23:45:36; day 9 after the epoch is 8 January 1900.
    QTest::newRow("just below the no-date limit") << 9.99 << QDateTime(QDate(1900, 1, 8), QTime(23, 45, 36)) << true;
    QTest::newRow("noon") << 45366.5 << QDateTime(QDate(2024, 3, 15), QTime(12, 0)) << false;
    // 45296789 ms is 12 h (43200000) plus 34 min (2040000) plus 56.789 s, so milliseconds must
    // survive the conversion.
    QTest::newRow("milliseconds kept") << 45366.0 + 45296789.0 / 86400000.0
                                       << QDateTime(QDate(2024, 3, 15), QTime(12, 34, 56, 789)) << false;
    // The fraction is 0.3 ms short of a full day, so rounding to whole milliseconds gives 86400000
    // ms, which has to become midnight of 16 March.
    QTest::newRow("fraction rounding up to midnight carries into the next day")
        << 45366.0 + (86400000.0 - 0.3) / 86400000.0 << QDateTime(QDate(2024, 3, 16), QTime(0, 0)) << false;
    QTest::newRow("before the epoch") << -1.0 << QDateTime(QDate(1899, 12, 29), QTime(0, 0)) << true;
    // 2958465 and -693593 are the outermost days with a date; the rows one day beyond them expect
    // an invalid QDateTime.
    QTest::newRow("last day the platform knows") << 2958465.5 << QDateTime(QDate(9999, 12, 31), QTime(12, 0)) << false;
    QTest::newRow("first day the platform knows") << -693593.0 << QDateTime(QDate(1, 1, 1), QTime(0, 0)) << true;
    QTest::newRow("past the last day") << 2958466.0 << QDateTime() << true;
    QTest::newRow("before the first day") << -693594.0 << QDateTime() << true;
    QTest::newRow("NaN") << std::nan("") << QDateTime() << true;
    QTest::newRow("infinity") << inf << QDateTime() << true;
    QTest::newRow("minus infinity") << -inf << QDateTime() << true;
    QTest::newRow("huge") << 1e300 << QDateTime() << true;
    QTest::newRow("huge negative") << -1e300 << QDateTime() << true;
    // 1e19 is larger than any qint64 (about 9.2e18), yet the row still expects an invalid, empty
    // result.
    QTest::newRow("beyond a 64-bit integer") << 1e19 << QDateTime() << true;
}

void TestDayNumber::toDateTime()
{
    QFETCH(double, day);
    QFETCH(QDateTime, expected);
    QFETCH(bool, empty);
    QCOMPARE(DayNumber::toDateTime(day), expected);
    // The date of an invalid QDateTime is an invalid QDate, so toDate must fail exactly where
    // toDateTime does.
    QCOMPARE(DayNumber::toDate(day), expected.date());
    QCOMPARE(DayNumber::isValid(day), expected.isValid());
    QCOMPARE(DayNumber::isEmpty(day), empty);
}

void TestDayNumber::fromDateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("day");
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    // 18:00 is 0.75 of a day, and 15 March 2024 is day 45366.
    QTest::newRow("six in the evening") << QDateTime(QDate(2024, 3, 15), QTime(18, 0)) << 45366.75;
    // Empty converts back to 31 December 1899, as the toDateTime rows show, not to an invalid
    // value.
    QTest::newRow("invalid is the empty date") << QDateTime() << DayNumber::Empty;
}

void TestDayNumber::fromDateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, day);
    QCOMPARE(DayNumber::fromDateTime(dateTime), day);
    // Only valid inputs are round-tripped, because an invalid one becomes Empty and that reads
    // back as a real date.
    if (dateTime.isValid())
        QCOMPARE(DayNumber::toDateTime(day), dateTime);
}

QTEST_GUILESS_MAIN(TestDayNumber)
#include "tst_daynumber.moc"
