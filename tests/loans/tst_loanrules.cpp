/*
 * Tests loan rules that need no database, all against one fixed moment: the colour band a loan
 * falls into by the days left before its due date, how colour numbers from the settings file
 * become QColor values, the Czech status text for a loan, and how sortedStatement rewrites an
 * order-by clause when a column title is clicked. QtTest calls init before each test function and
 * cleanup after it, so every case reads the same noon and Czech locale from the installed
 * FixedClock. Each data-driven check has a _data function that adds rows and a test function that
 * fetches one row at a time.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "Lexicon.h"
#include "LoanColours.h"
#include "LoanStatus.h"
#include "TitleSort.h"

#include <QtTest>

namespace {
// Every due date and return date in these tests is an offset from this moment.
const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));
// Converts the fixed moment to a DayNumber, where the whole part counts days and the fraction is
// the time of day, so adding 0.5 means twelve hours later.
double nowDay()
{
    return DayNumber::fromDateTime(now);
}
} // namespace

class TestLoanRules : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void bands_data();
    void bands();
    void thresholdsOutOfOrder();
    void windowsColours();
    void statusText_data();
    void statusText();
    void sort_data();
    void sort();

private:
    // A member, so its address stays valid for as long as init leaves it installed.
    FixedClock m_clock{now, QLocale(QLocale::Czech)};
};

void TestLoanRules::bands_data()
{
    QTest::addColumn<double>("daysLeft");
    QTest::addColumn<bool>("noEndDate");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<int>("band");

    // One minute as a fraction of a day. The rows step one minute past an edge to show that the
    // edge itself belongs to the lower band.
    const double minute = 1.0 / 1440;
    // Taken together, the rows imply upper edges of 0, 7, 14, 32, 64 and 128 days. A loan due
    // exactly on an edge stays in the lower band, and more than 128 days gives band 6.
    QTest::newRow("overdue") << -3.0 << false << false << 0;
    QTest::newRow("due now") << 0.0 << false << false << 0;
    QTest::newRow("one minute left") << minute << false << false << 1;
    QTest::newRow("half a day") << 0.5 << false << false << 1;
    QTest::newRow("exactly 7 days") << 7.0 << false << false << 1;
    QTest::newRow("7 days and a minute") << 7.0 + minute << false << false << 2;
    QTest::newRow("exactly 14 days") << 14.0 << false << false << 2;
    QTest::newRow("20 days") << 20.0 << false << false << 3;
    QTest::newRow("exactly 32 days") << 32.0 << false << false << 3;
    QTest::newRow("exactly 64 days") << 64.0 << false << false << 4;
    QTest::newRow("100 days") << 100.0 << false << false << 5;
    QTest::newRow("exactly 128 days") << 128.0 << false << false << 5;
    QTest::newRow("128 days and a minute") << 128.0 + minute << false << false << 6;
    // A loan with no end date gets band 0, the same band as an overdue loan.
    QTest::newRow("no end date") << 0.0 << true << false << 0;
    // A returned loan gets LoanBand::Returned whatever its due date, even with no due date at all.
    QTest::newRow("returned though overdue") << -30.0 << false << true << LoanBand::Returned;
    QTest::newRow("returned, no end date") << 0.0 << true << true << LoanBand::Returned;
}

void TestLoanRules::bands()
{
    QFETCH(double, daysLeft);
    QFETCH(bool, noEndDate);
    QFETCH(bool, returned);
    QFETCH(int, band);

    LoanColours colours;
    // A distinct value, so the returned colour cannot be mistaken for any band colour.
    colours.returned = 0x123456;
    const double dateto = noEndDate ? DayNumber::Empty : nowDay() + daysLeft;
    // A return one day before now, so the return lies in the past.
    const double returnedDay = returned ? nowDay() - 1 : DayNumber::Empty;
    QCOMPARE(loanBand(dateto, returnedDay, colours.thresholds, now), band);
    // The band chooses the colour: Returned uses colours.returned, and any other band indexes
    // colours.bands.
    const QColor expected = LoanColours::toColor(band == LoanBand::Returned ? colours.returned : colours.bands[band]);
    QCOMPARE(loanColour(dateto, returnedDay, colours), expected);
}

// Thresholds out of order: the tests run in band order and the last one that holds wins.
void TestLoanRules::thresholdsOutOfOrder()
{
    const std::array<int, 6> thresholds{0, 14, 7, 32, 64, 128};
    // Trace with 10 days left: 10 > 0 gives band 1, 10 > 14 fails, 10 > 7 gives band 3, and the
    // later tests fail. Band 3 is the last one that holds.
    QCOMPARE(loanBand(nowDay() + 10, DayNumber::Empty, thresholds, now), 3);
    // With 5 days left only the first test holds (5 > 0), so the loan stays in band 1.
    QCOMPARE(loanBand(nowDay() + 5, DayNumber::Empty, thresholds, now), 1);
}

void TestLoanRules::windowsColours()
{
    // The settings file keeps red in the lowest byte.
    QCOMPARE(LoanColours::toColor(16744703), QColor(0xFF, 0x80, 0xFF));
    // 255 sets only the lowest byte, and the result is full red with no green or blue.
    QCOMPARE(LoanColours::toColor(255), QColor(0xFF, 0, 0));
    QCOMPARE(LoanColours::toColor(7124735), QColor(0xFF, 0xB6, 0x6C));
    // fromColor packs the channels back in the same byte order, with red in the lowest byte.
    QCOMPARE(LoanColours::fromColor(QColor(0xFF, 0x59, 0x59)), quint32(5855743));
}

void TestLoanRules::statusText_data()
{
    QTest::addColumn<double>("daysLeft");
    QTest::addColumn<bool>("noEndDate");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QString>("expected"); // "-" for no change

    const QString prefix = QStringLiteral("Nevyřízená zápůjčka, zbývá: ");
    // A minus sign, then the whole days, then the hours left in the fraction. Here -2.5 days gives
    // "-2 dní 12 hodin".
    QTest::newRow("2.5 days overdue") << -2.5 << false << false << prefix + "-2 dní 12 hodin";
    QTest::newRow("3 days 6 hours left") << 3.25 << false << false << prefix + "3 dní 6 hodin";
    QTest::newRow("12 hours left") << 0.5 << false << false << prefix + "0 dní 12 hodin";
    // The minus stays even when the whole days are 0.
    QTest::newRow("12 hours overdue") << -0.5 << false << false << prefix + "-0 dní 12 hodin";
    // A value a hair short of 3 days rounds up to "3 dní 0 hodin", not to 2 days and 24 hours.
    QTest::newRow("a fraction short of 3 days") << 3.0 - 1e-9 << false << false << prefix + "3 dní 0 hodin";
    QTest::newRow("no end date") << 0.0 << true << false << "Není zadáno datum trvání zápůjčky.";
    // A missing end date gives its message even when the loan has been returned.
    QTest::newRow("no end date, returned") << 0.0 << true << true << "Není zadáno datum trvání zápůjčky.";
    // A returned loan that has an end date gives no text at all: loanStatusText returns an empty
    // optional.
    QTest::newRow("returned") << 5.0 << false << true << "-";
    // A damaged date column names no date: no arithmetic on it, no crash.
    QTest::newRow("NaN due date") << qQNaN() << false << false << "Není zadáno datum trvání zápůjčky.";
    // Infinity and a number far beyond any real day are treated the same as a missing end date.
    QTest::newRow("infinite due date") << qInf() << false << false << "Není zadáno datum trvání zápůjčky.";
    QTest::newRow("huge due date") << 1e300 << false << false << "Není zadáno datum trvání zápůjčky.";
}

void TestLoanRules::statusText()
{
    QFETCH(double, daysLeft);
    QFETCH(bool, noEndDate);
    QFETCH(bool, returned);
    QFETCH(QString, expected);

    const Lexicon lexicon;
    const double dateto = noEndDate ? DayNumber::Empty : nowDay() + daysLeft;
    const double returnedDay = returned ? nowDay() : DayNumber::Empty;
    const std::optional<QString> text = loanStatusText(lexicon, dateto, returnedDay, now);
    // value_or turns an empty optional into the "-" marker that the data rows use for no text.
    QCOMPARE(text.value_or(QStringLiteral("-")), expected);
}

void TestLoanRules::sort_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QString def = QStringLiteral("select * from loans where returned<10 order by dateto ");
    // Taken together, the rows show the rule: the new clause is desc only when the text contains
    // "asc" in any letter case and does not contain "desc". The check runs on the whole statement,
    // including literals, and the field being changed plays no part in the choice.
    QTest::newRow("asc turns desc") << def + "asc"
                                    << "dateto" << def + "desc";
    QTest::newRow("desc turns asc") << def + "desc"
                                    << "dateto" << def + "asc";
    QTest::newRow("both give asc") << "select * from loans where note='asc' order by id desc"
                                   << "customer"
                                   << "select * from loans where note='asc' order by customer asc";
    QTest::newRow("neither gives asc") << "select * from loans order by id"
                                       << "customer"
                                       << "select * from loans order by customer asc";
    // With no order by, the clause is added on a new line after the statement.
    QTest::newRow("no order by") << "select * from loans"
                                 << "id"
                                 << "select * from loans\n order by id asc";
    // The text is cut just after the first "order by", and the keyword keeps the letters it had.
    QTest::newRow("mixed case keeps its letters")
        << "SELECT * FROM loans WHERE customer='Novák' ORDER BY dateto ASC"
        << "customer"
        << "SELECT * FROM loans WHERE customer='Novák' ORDER BY customer desc";
    QTest::newRow("asc inside a literal counts")
        << "select * from loans where customer like '%Vasco%'"
        << "id"
        << "select * from loans where customer like '%Vasco%'\n order by id desc";
    // Carriage return and line feed pairs become plain line feeds, and the line break after ORDER
    // BY is replaced by one space before the field.
    QTest::newRow("clause over several lines") << "select *\r\nfrom loans\r\nORDER BY\r\ndateto Asc"
                                               << "price"
                                               << "select *\nfrom loans\nORDER BY price desc";
    QTest::newRow("cut at the first order by") << "select * from loans order by id asc order by x"
                                               << "note"
                                               << "select * from loans order by note desc";
    // A field name that is not a plain identifier is put in double quotes, and any quote inside it
    // is doubled.
    QTest::newRow("odd field name quoted") << "select * from loans"
                                           << "a \"b\""
                                           << "select * from loans\n order by \"a \"\"b\"\"\" asc";
}

void TestLoanRules::sort()
{
    QFETCH(QString, statement);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(sortedStatement(statement, field), expected);
}

QTEST_GUILESS_MAIN(TestLoanRules)
#include "tst_loanrules.moc"
