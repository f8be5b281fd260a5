/*
 * Tests check the date and time patterns LocaleFormats derives for a locale, and its parsing of
 * typed date-time text. formats compares shortDate and longTime per locale and requires dateTime
 * to be the two joined by a single space. parsing passes text through parseDateTime, compares the
 * optional result with the expected QDateTime, and on failure requires the error text to contain
 * the locale's dateTime pattern. Three fixed locales at namespace scope are shared by both tables.
 */
#include "LocaleFormats.h"

#include <QtTest>

namespace {

const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
const QLocale american(QLocale::English, QLocale::UnitedStates);
const QLocale british(QLocale::English, QLocale::UnitedKingdom);

} // namespace

class TestLocaleFormats : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void parsing_data();
    void parsing();
};

void TestLocaleFormats::formats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longTime");
    // The short date always has four digits of year; the long time has no time zone.
    QTest::newRow("Czech") << czech << "dd.MM.yyyy"
                           << "H:mm:ss";
    QTest::newRow("English (United States)") << american << "M/d/yyyy"
                                             << "h:mm:ss AP";
    QTest::newRow("English (United Kingdom)") << british << "dd/MM/yyyy"
                                              << "HH:mm:ss";
}

void TestLocaleFormats::formats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, shortDate);
    QFETCH(QString, longTime);
    QCOMPARE(LocaleFormats::shortDate(locale), shortDate);
    QCOMPARE(LocaleFormats::longTime(locale), longTime);
    QCOMPARE(LocaleFormats::dateTime(locale), shortDate + ' ' + longTime);
}

void TestLocaleFormats::parsing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // parsing compares has_value() with isValid(), so an invalid value here means the text has to
    // be rejected.
    QTest::addColumn<QDateTime>("expected"); // invalid: no date

    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime afternoon(QDate(2024, 3, 15), QTime(14, 5, 6));
    QTest::newRow("Czech date") << czech << "15.3.2024" << day;
    QTest::newRow("Czech date and long time") << czech << "15.03.2024 14:05:06" << afternoon;
    // A time without seconds is accepted and the seconds become zero.
    QTest::newRow("Czech date and short time") << czech << "15.3.2024 14:05" << QDateTime(day.date(), QTime(14, 5));
    // Leading, trailing and repeated inner spaces are all accepted.
    QTest::newRow("Czech, spaces around") << czech << "  15.3.2024   14:05:06 " << afternoon;
    // February 2024 has 29 days, so the text fails even though its form fits the pattern.
    QTest::newRow("Czech, no 31 February") << czech << "31.2.2024" << QDateTime();
    // Slashes do not match the Czech dots, and read day first, 15 is no month.
    QTest::newRow("Czech, American order") << czech << "3/15/2024" << QDateTime();
    QTest::newRow("American date") << american << "3/15/2024" << day;
    QTest::newRow("American date and long time") << american << "3/15/2024 2:05:06 PM" << afternoon;
    // Read month first, 15 is no month, so the American locale rejects it.
    QTest::newRow("American, day first") << american << "15/3/2024" << QDateTime();
    QTest::newRow("British date and long time") << british << "15/03/2024 14:05:06" << afternoon;
    // A single-digit month is accepted although the pattern writes MM.
    QTest::newRow("British date") << british << "15/3/2024" << day;
    QTest::newRow("empty") << czech << "" << QDateTime();
    QTest::newRow("words") << american << "yesterday" << QDateTime();
}

void TestLocaleFormats::parsing()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QString error;
    const auto parsed = LocaleFormats::parseDateTime(text, locale, &error);
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
    else
        QVERIFY(error.contains(LocaleFormats::dateTime(locale)));
}

QTEST_GUILESS_MAIN(TestLocaleFormats)
#include "tst_localeformats.moc"
