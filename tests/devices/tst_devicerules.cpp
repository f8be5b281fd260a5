/*
 * Checks the device rules that need no database. Each test fixes the current moment, so dates are
 * measured as day numbers from 10:00 on a fixed Monday. deviceColour picks a row colour by
 * precedence: inactive, then no next date, then decommissioned, then a band chosen by the days
 * left against six thresholds. Other tests cover the countdown text, which mandatory field is
 * missing first, DeviceSettings defaults and their round trip through IniFile, and how NULL values
 * are normalised.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "DeviceCardFields.h"
#include "DeviceColours.h"
#include "DeviceFields.h"
#include "DeviceSettings.h"
#include "DeviceStatus.h"
#include "IniFile.h"

#include <QtTest>

namespace {

// Monday 2 March 2026, 10:00.
const QDateTime Now(QDate(2026, 3, 2), QTime(10, 0));
// 2 March 2026 as a day number, and the moment above.
constexpr double Today = 46083.0;
// 10:00 is 10/24 ≈ 0.4167 of a day, so NowDay ≈ 46083.4167.
constexpr double NowDay = Today + 10.0 / 24;

} // namespace

class TestDeviceRules : public QObject
{
    Q_OBJECT

private slots:
    void colour_data();
    void colour();
    void daysToService_data();
    void daysToService();
    void mandatory_data();
    void mandatory();
    void settingsDefaultsAndRoundTrip();
    void nullValuesRead();
};

void TestDeviceRules::colour_data()
{
    QTest::addColumn<QVariant>("active");
    QTest::addColumn<double>("nextdate");
    QTest::addColumn<double>("decommission");
    QTest::addColumn<QList<int>>("thresholds");
    QTest::addColumn<QString>("expected"); // band0..band6, inactive, nocycle, decommissioned

    const QList<int> normal{0, 7, 14, 32, 64, 128};
    const QVariant on(1);
    // Midnight today lies about 0.42 days before Now. A negative count falls within threshold 0,
    // which gives band 0.
    QTest::newRow("today 00:00 is already past: band 0") << on << Today << 1.0 << normal << "band0";
    // The upper bound of a band is inclusive: exactly 7 days is ≤ 7, so band 1. At 7.01 days it
    // moves on to band 2.
    QTest::newRow("exactly 7 days ahead: band 1 (inclusive)") << on << NowDay + 7 << 1.0 << normal << "band1";
    QTest::newRow("a moment over 7 days: band 2") << on << NowDay + 7.01 << 1.0 << normal << "band2";
    QTest::newRow("over the last threshold: band 6") << on << NowDay + 200 << 1.0 << normal << "band6";
    // A decommission date of 1.0 is an empty date. In this row the next date is empty and the
    // decommission is set, but inactive still comes first.
    QTest::newRow("inactive wins over decommissioned and no cycle")
        << QVariant(0) << 1.0 << NowDay << normal << "inactive";
    // A NULL active flag counts as inactive, not as active.
    QTest::newRow("NULL active counts as inactive") << QVariant() << NowDay + 3 << 1.0 << normal << "inactive";
    QTest::newRow("no next date wins over decommissioned") << on << 1.0 << NowDay << normal << "nocycle";
    // A NaN next date counts as no date, just as an empty one does.
    QTest::newRow("a damaged next date is no cycle") << on << std::nan("") << 1.0 << normal << "nocycle";
    QTest::newRow("decommissioned with a planned service") << on << NowDay + 3 << NowDay << normal << "decommissioned";
    // Out of order the last test that holds wins: 20 days is > 14 (t2) and <= 32 (t3) ... and t4 = 10 < 20 <= t5.
    QTest::newRow("thresholds out of order: last match wins")
        << on << NowDay + 20 << 1.0 << QList<int>{0, 7, 14, 32, 10, 128} << "band5";
    // Three days is ≤ 5, so band 0 applies first, but 1 < 3 ≤ 500 also holds for band 5, and the
    // later match replaces it.
    QTest::newRow("thresholds out of order: band 0 overwritten by a later match")
        << on << NowDay + 3 << 1.0 << QList<int>{5, 1, 1, 1, 1, 500} << "band5";
}

void TestDeviceRules::colour()
{
    QFETCH(QVariant, active);
    QFETCH(double, nextdate);
    QFETCH(double, decommission);
    QFETCH(QList<int>, thresholds);
    QFETCH(QString, expected);
    DeviceColours colours;
    // Colours of their own, so every outcome is told apart.
    colours.bands = {100, 101, 102, 103, 104, 105, 106};
    colours.inactive = 200;
    colours.noCycle = 201;
    colours.decommissioned = 202;
    for (int i = 0; i < 6; ++i)
        colours.thresholds[i] = thresholds[i];
    // Now is passed in, so the result does not depend on when the test runs.
    const quint32 got = deviceColour(active, nextdate, decommission, colours, Now);
    QString name;
    // Any value outside the ones set above becomes a name no row expects, so the comparison fails.
    if (got >= 100 && got <= 106)
        name = QStringLiteral("band%1").arg(got - 100);
    else
        name = got == 200        ? "inactive"
               : got == 201      ? "nocycle"
               : got == 202      ? "decommissioned"
               : got == 0xFFFFFF ? "white"
                                 : "?";
    QCOMPARE(name, expected);
}

void TestDeviceRules::daysToService_data()
{
    QTest::addColumn<double>("nextdate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty date") << 1.0 << "-";
    // Any day number below 10 counts as an empty date, not only 1.0.
    QTest::newRow("below 10") << 9.99 << "-";
    QTest::newRow("12 days ahead") << NowDay + 12 << "12";
    // The count is rounded half to even: 0.5 days shows 0 and 1.5 days shows 2.
    QTest::newRow("half a day ahead rounds to even 0") << NowDay + 0.5 << "0";
    QTest::newRow("one and a half rounds to even 2") << NowDay + 1.5 << "2";
    // Midnight today is about -0.42 days from Now, which rounds to 0, so a service due today is
    // not shown as late.
    QTest::newRow("today 00:00 during the day") << Today << "0";
    QTest::newRow("three days late") << NowDay - 3 << "-3";
}

void TestDeviceRules::daysToService()
{
    QFETCH(double, nextdate);
    QFETCH(QString, expected);
    QCOMPARE(daysToServiceText(nextdate, Now), expected);
}

void TestDeviceRules::mandatory_data()
{
    // Mandatory flags are named p + field + chb, and visibility switches are named field + chb.
    QTest::addColumn<QStringList>("on");  // switches turned on (mandatory flags)
    QTest::addColumn<QStringList>("off"); // switches turned off (visibility)
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("missing");

    // Every value here fails a non-empty check: a name of spaces, zero numbers and empty texts.
    const QVariantMap blank{{"devicename", "  "}, {"price", 0.0},  {"technician", ""},
                            {"intervaldays", 0},  {"tariff", 0.0}, {"note", ""}};
    QTest::newRow("nothing mandatory") << QStringList{} << QStringList{} << blank << "";
    QTest::newRow("device name of spaces is blank")
        << QStringList{"pdevicenamechb"} << QStringList{} << blank << "devicename";
    // A field that is switched off is never required, even when its mandatory flag is on.
    QTest::newRow("device name switched off is not mandatory")
        << QStringList{"pdevicenamechb"} << QStringList{"devicenamechb"} << blank << "";
    // Fields are checked in a fixed order, not in the order of the switches, so price is reported
    // first.
    QTest::newRow("check order: price before technician before name")
        << QStringList{"pdevicenamechb", "ptechnicianchb", "ppricechb"} << QStringList{} << blank << "price";
    // An interval of 0 fails because it must be above 0, and it is checked before price.
    QTest::newRow("interval must be above 0")
        << QStringList{"pintervaldayschb", "ppricechb"} << QStringList{} << blank << "intervaldays";
    QVariantMap filled = blank;
    filled.insert("price", -5.0);
    filled.insert("tariff", -5.0);
    // Price must not be negative, but tariff only fails when it is empty, so -5 passes for tariff.
    QTest::newRow("a negative price fails, a negative tariff passes")
        << QStringList{"ptariffchb", "ppricechb"} << QStringList{} << filled << "price";
    filled.insert("price", 10.0);
    QTest::newRow("every mandatory field filled")
        << QStringList{"ptariffchb", "ppricechb"} << QStringList{} << filled << "";
}

void TestDeviceRules::mandatory()
{
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);
    QFETCH(QVariantMap, values);
    QFETCH(QString, missing);
    DeviceSettings settings;
    for (const QString& key : on)
        settings.switches[key] = true;
    for (const QString& key : off)
        settings.switches[key] = false;
    QCOMPARE(DeviceCardFields::firstMissing(settings, values), missing);
}

void TestDeviceRules::settingsDefaultsAndRoundTrip()
{
    DeviceSettings defaults;
    const auto* price = DeviceCardFields::find(QStringLiteral("price"));
    const auto* name = DeviceCardFields::find(QStringLiteral("devicename"));
    const auto* type = DeviceCardFields::find(QStringLiteral("devicetype"));
    QVERIFY(defaults.visible(*price));
    QVERIFY(!defaults.mandatory(*price));
    QVERIFY(!defaults.autofill(*name));
    QVERIFY(defaults.autofill(*type));
    QCOMPARE(defaults.defaultintervaldaysspine, 365);
    // The default colour of the deactivated state must survive unchanged.
    QCOMPARE(defaults.zdeaktivovanes, 8421440u);

    DeviceSettings changed;
    changed.switches[QStringLiteral("ppricechb")] = true;
    changed.switches[QStringLiteral("workroomchb")] = false;
    // The colour is stored under the same key as the visibility switch, but in another section of
    // the ini file.
    changed.fieldColours[QStringLiteral("workroomchb")] = 255;
    // zdnu3spine is read back as colours().thresholds[3], the fourth threshold.
    changed.zdnu3spine = 40;
    IniFile ini;
    changed.write(ini);
    // The workplace's colour and visibility share a key name in two sections.
    QCOMPARE(ini.value(QStringLiteral("barvy"), QStringLiteral("workroomchb")), QStringLiteral("255"));
    QCOMPARE(ini.value(QStringLiteral("viditelnost"), QStringLiteral("workroomchb")), QStringLiteral("0"));
    DeviceSettings read;
    read.read(ini);
    QVERIFY(read.mandatory(*price));
    // The field found by the name workroom reads its colour and visibility from the workroomchb
    // keys written above.
    QCOMPARE(read.colour(*DeviceCardFields::find(QStringLiteral("workroom"))), 255u);
    QVERIFY(!read.visible(*DeviceCardFields::find(QStringLiteral("workroom"))));
    QCOMPARE(read.colours().thresholds[3], 40);
}

// Rows written by other tools may hold NULL: a NULL date is the empty date (never day 0, 30 December 1899,
// which a save would then write back as a real date), a NULL text an empty text.
void TestDeviceRules::nullValuesRead()
{
    using K = DeviceFields::Kind;
    QCOMPARE(DeviceFields::normalized(K::Date, QVariant()).toDouble(), DayNumber::Empty);
    // A NaN date is also treated as the empty date, so it is never saved as a real day.
    QCOMPARE(DeviceFields::normalized(K::Date, std::nan("")).toDouble(), DayNumber::Empty);
    // A real date keeps its fraction of a day.
    QCOMPARE(DeviceFields::normalized(K::Date, 46083.5).toDouble(), 46083.5);
    const QVariant text = DeviceFields::normalized(K::Text, QVariant());
    // The text is an empty string, not NULL, so a save writes an empty string rather than NULL.
    QVERIFY(!text.isNull());
    QCOMPARE(text.toString(), QString());
    QCOMPARE(DeviceFields::normalized(K::Boolean, QVariant()).toBool(), false);
    QCOMPARE(DeviceFields::normalized(K::Real, QVariant()).toDouble(), 0.0);
}

QTEST_GUILESS_MAIN(TestDeviceRules)
#include "tst_devicerules.moc"
