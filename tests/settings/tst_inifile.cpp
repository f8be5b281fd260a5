/*
 * Exercises the INI reader and writer through Qt Test. Each case writes bytes to disk or passes
 * text in memory, loads them into an IniFile, checks lookups and typed conversions, and often
 * saves and compares the exact bytes written. init installs a fixed clock with a Czech locale
 * before every case, and cleanup removes it afterwards. This keeps locale-dependent number text
 * repeatable, and decimalNumbers changes that clock's locale row by row. All cases share one
 * temporary directory, and a file name used again is simply overwritten. Each data-driven case
 * pairs a _data slot that fills rows with a slot that fetches them.
 */
#include "Clock.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// An unopenable file yields an empty array instead of failing here, so a missing file compares
// equal to empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The UTF-8 byte order mark. save puts it in front of every file these tests read back, even when
// the loaded bytes had none.
const QByteArray bom("\xEF\xBB\xBF");

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void roundTripKeepsWhatItDoesNotKnow();
    void reading_data();
    void reading();
    void typedValues_data();
    void typedValues();
    void decimalNumbers_data();
    void decimalNumbers();
    void newKeysAndSections();
    void valueCannotAddLines();
    void missingFileAndFailedSave();
    void colourHelpers();
    void keepsBytesOfUnchangedLines();
    void modifyLeavesUnreadableFileAlone();

private:
    QTemporaryDir m_dir;
    // init hands this clock to Clock::install; its locale is what doubleValue and setDouble follow
    // in decimalNumbers.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0)), QLocale(QLocale::Czech)};
};

// An untouched load-then-save must reproduce the file byte for byte: the BOM, CRLF ends, spaces
// around '=', the junk line, the keyless line and the foreign section. Lookups ignore case
// ("SETUP"/"ZapDnu0Spine" finds "zapdnu0spine"). keys() gives names as written and skips the junk
// and keyless lines.
void TestIniFile::roundTripKeepsWhatItDoesNotKnow()
{
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.ini"));
    const QByteArray original = bom + "; kept comment\r\n"
                                      "[setup]\r\n"
                                      "zapdnu0spine=3\r\n"
                                      "ezdnu0spine = 12\r\n"
                                      "this line is junk\r\n"
                                      "=no key\r\n"
                                      "nazevfirmy=Dílna Novák\r\n"
                                      "\r\n"
                                      "[cizí sekce]\r\n"
                                      "klíč=hodnota\r\n";
    writeAll(path, original);

    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value("setup", "nazevfirmy"), QStringLiteral("Dílna Novák"));
    QCOMPARE(ini.intValue("SETUP", "ZapDnu0Spine", 0), 3);
    QCOMPARE(ini.keys("setup"), (QStringList{"zapdnu0spine", "ezdnu0spine", "nazevfirmy"}));

    QString error;
    QVERIFY2(ini.save(path, &error), qPrintable(error));
    QCOMPARE(readAll(path), original); // nothing changed, nothing moves

    // setInt rewrites only the matching line and keeps its lowercase key. setValue adds the new
    // key after the section's last key line, ahead of the blank line before the next section.
    ini.setInt("Setup", "ZAPDNU0SPINE", 5);
    ini.setValue("setup", "newkey", "x");
    QVERIFY(ini.save(path, &error));
    const QByteArray changed = bom + "; kept comment\r\n"
                                     "[setup]\r\n"
                                     "zapdnu0spine=5\r\n"
                                     "ezdnu0spine = 12\r\n"
                                     "this line is junk\r\n"
                                     "=no key\r\n"
                                     "nazevfirmy=Dílna Novák\r\n"
                                     "newkey=x\r\n"
                                     "\r\n"
                                     "[cizí sekce]\r\n"
                                     "klíč=hodnota\r\n";
    QCOMPARE(readAll(path), changed);
}

void TestIniFile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" when the key is not there

    QTest::newRow("bom crlf") << bom + "[a]\r\nk=čš\r\n"
                              << "a"
                              << "k"
                              << "čš";
    QTest::newRow("no bom lf") << QByteArray("[a]\nk=v\n") << "a"
                               << "k"
                               << "v";
    // A lone CR ends a line, and the last line needs no terminator.
    QTest::newRow("cr only") << QByteArray("[a]\rk=v\rj=w") << "a"
                             << "j"
                             << "w";
    QTest::newRow("mixed ends, no final end") << QByteArray("[a]\r\nx=1\nk=v") << "a"
                                              << "k"
                                              << "v";
    QTest::newRow("key case") << QByteArray("[Setup]\nNewVerChb=0\n") << "setup"
                              << "newverchb"
                              << "0";
    // Whitespace is trimmed around section names, keys and values; spaces inside a value ("v w")
    // stay.
    QTest::newRow("spaces around") << QByteArray("  [ a ]  \n  k  =  v w  \n") << "a"
                                   << "k"
                                   << "v w";
    QTest::newRow("equals in value") << QByteArray("[a]\nk=x=y\n") << "a"
                                     << "k"
                                     << "x=y";
    QTest::newRow("first of repeated key") << QByteArray("[a]\nk=1\nk=2\n") << "a"
                                           << "k"
                                           << "1";
    // Only the first [a] block is searched, so j from the repeated header is not found, just as
    // the first k wins in the row above.
    QTest::newRow("first of repeated section") << QByteArray("[a]\nk=1\n[a]\nk=2\nj=3\n") << "a"
                                               << "j"
                                               << "<none>";
    // Control bytes and an unbalanced bracket line are passed over as junk; k after them is still
    // found.
    QTest::newRow("junk does not stop reading") << QByteArray("[a]\n\x01\x02junk\n[[[\nk=v\n") << "a"
                                                << "k"
                                                << "v";
    // A key above every header belongs to no section, so looking it up in [a] misses.
    QTest::newRow("key before any section") << QByteArray("k=v\n[a]\n") << "a"
                                            << "k"
                                            << "<none>";
    QTest::newRow("comment is no key") << QByteArray("[a]\n;k=v\n") << "a"
                                       << ";k"
                                       << "<none>";
    // The explicit length 18 is needed because the literal holds zero bytes, which would otherwise
    // end the array at the first one.
    QTest::newRow("utf-16 with bom") << QByteArray("\xFF\xFE[\0a\0]\0\n\0k\0=\0\x0D\x01\n\0", 18) << "a"
                                     << "k"
                                     << "č";
}

// Every row rewrites the same file name, so rows never see each other's bytes.
void TestIniFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(QStringLiteral("reading.ini"));
    writeAll(path, bytes);
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), expected);
    // contains must agree with the lookup: true exactly when a real value came back.
    QCOMPARE(ini.contains(section, key), expected != QLatin1String("<none>"));
}

// def and expected are qlonglong so one column type carries bools as 0/1, ints and unsigned
// colours alike.
void TestIniFile::typedValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qlonglong>("def");
    QTest::addColumn<qlonglong>("expected");

    QTest::newRow("bool 0") << "0"
                            << "bool" << 1LL << 0LL;
    QTest::newRow("bool 1") << "1"
                            << "bool" << 0LL << 1LL;
    // Any whole number other than 0 reads as true. Words, empty text and fractions fall back to
    // the default instead (rows "ano", "true", "", "0.5").
    QTest::newRow("bool other number") << "-7"
                                       << "bool" << 0LL << 1LL;
    QTest::newRow("bool spaced") << " 0 "
                                 << "bool" << 1LL << 0LL;
    QTest::newRow("bool word") << "ano"
                               << "bool" << 1LL << 1LL;
    QTest::newRow("bool word, default off") << "true"
                                            << "bool" << 0LL << 0LL;
    QTest::newRow("bool empty") << ""
                                << "bool" << 1LL << 1LL;
    QTest::newRow("bool fraction") << "0.5"
                                   << "bool" << 1LL << 1LL;
    QTest::newRow("int") << "128"
                         << "int" << 0LL << 128LL;
    QTest::newRow("int negative") << "-3"
                                  << "int" << 0LL << -3LL;
    QTest::newRow("int garbled") << "12x"
                                 << "int" << 7LL << 7LL;
    // 99999999999 is beyond int range, so intValue returns the default 7 instead of a truncated
    // number.
    QTest::newRow("int too big") << "99999999999"
                                 << "int" << 7LL << 7LL;
    QTest::newRow("colour") << "16744703"
                            << "color" << 0LL << 16744703LL;
    // A negative stored colour is read as its 32-bit pattern: -2147483643 + 4294967296 =
    // 2147483653 = 0x80000005.
    QTest::newRow("colour system (negative)") << "-2147483643"
                                              << "color" << 0LL << 0x80000005LL;
    // Text that is not a decimal number gives back the default 255.
    QTest::newRow("colour garbled") << "#FF00FF"
                                    << "color" << 255LL << 255LL;
}

void TestIniFile::typedValues()
{
    QFETCH(QString, raw);
    QFETCH(QString, kind);
    QFETCH(qlonglong, def);
    QFETCH(qlonglong, expected);
    IniFile ini;
    // setText parses in-memory text the same way load parses a file.
    ini.setText(QStringLiteral("[s]\r\nk=") + raw + QStringLiteral("\r\n"));
    if (kind == QLatin1String("bool"))
        QCOMPARE(qlonglong(ini.boolValue("s", "k", def != 0)), expected);
    else if (kind == QLatin1String("int"))
        QCOMPARE(qlonglong(ini.intValue("s", "k", int(def))), expected);
    else
        QCOMPARE(qlonglong(ini.colorValue("s", "k", unsigned(def))), expected);

    // What the program writes reads back the same.
    IniFile out;
    // The expected value is written into a fresh IniFile and read back. For bools the stored text
    // must be "0" or "1".
    if (kind == QLatin1String("bool")) {
        out.setBool("s", "k", expected != 0);
        QCOMPARE(out.value("s", "k"), QString::number(expected));
    } else if (kind == QLatin1String("int")) {
        out.setInt("s", "k", int(expected));
        QCOMPARE(out.intValue("s", "k", 0), int(expected));
    } else {
        out.setColor("s", "k", unsigned(expected));
        QCOMPARE(qlonglong(out.colorValue("s", "k", 0)), expected);
    }
}

// Rows whose expected value is -1 are those where doubleValue must return its default, since the
// test passes -1.0.
void TestIniFile::decimalNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<double>("expected"); // -1 = the default
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("writtenText");

    const QLocale cs(QLocale::Czech, QLocale::CzechRepublic);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("cs comma") << cs << "7,5" << 7.5 << 7.5 << "7,5";
    // Under the Czech locale a dot is still accepted on read, but writing uses the comma; a whole
    // 30.0 is written as "30".
    QTest::newRow("cs dot accepted") << cs << "7.5" << 7.5 << 30.0 << "30";
    QTest::newRow("cs whole") << cs << "30" << 30.0 << 0.25 << "0,25";
    QTest::newRow("en dot") << en << "7.5" << 7.5 << 7.5 << "7.5";
    // With English rules "1,5" is refused, not read as 1.5, and 1234.5 is written with no group
    // separator.
    QTest::newRow("en comma is not a fraction") << en << "1,5" << -1.0 << 1234.5 << "1234.5";
    QTest::newRow("cs garbled") << cs << "třicet" << -1.0 << 1e-3 << "0,001";
    // Textual NaN and infinity are refused and give the default; only finite numbers count.
    QTest::newRow("not a number") << en << "nan" << -1.0 << 2.0 << "2";
    QTest::newRow("infinite") << cs << "inf" << -1.0 << 2.0 << "2";
}

void TestIniFile::decimalNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, raw);
    QFETCH(double, expected);
    QFETCH(double, written);
    QFETCH(QString, writtenText);
    // IniFile takes its locale from the installed clock, so changing the clock here switches the
    // number format for this row.
    m_clock.setLocale(locale);
    IniFile ini;
    // No line end follows the value, so it also checks a last line without a terminator.
    ini.setText(QStringLiteral("[s]\nk=") + raw);
    QCOMPARE(ini.doubleValue("s", "k", -1.0), expected);
    ini.setDouble("s", "k", written);
    QCOMPARE(ini.value("s", "k"), writtenText);
    QCOMPARE(ini.doubleValue("s", "k", -1.0), written);
}

// "A" finds [a], so z goes after x and before the two blank lines. The unknown [c] is added at the
// end. remove matches "Y" case-insensitively and leaves [b] as a bare header. sections() keeps
// file order.
void TestIniFile::newKeysAndSections()
{
    IniFile ini;
    ini.setText(QStringLiteral("[a]\r\nx=1\r\n\r\n\r\n[b]\r\ny=2\r\n"));
    ini.setValue("A", "z", "3");
    ini.setValue("c", "w", "4");
    ini.remove("b", "Y");
    QCOMPARE(ini.text(), QStringLiteral("[a]\r\nx=1\r\nz=3\r\n\r\n\r\n[b]\r\n[c]\r\nw=4\r\n"));
    QCOMPARE(ini.sections(), (QStringList{"a", "b", "c"}));
}

// Line breaks inside a value are replaced by one space each ("\r\n" and "\n" both become " "). A
// value therefore cannot create a header or a key, which reparsing the text confirms.
void TestIniFile::valueCannotAddLines()
{
    IniFile ini;
    ini.setValue("setup", "nazevfirmy", QStringLiteral("Firma\r\n[setup]\nlic=ano"));
    QVERIFY(!ini.contains("setup", "lic"));
    QCOMPARE(ini.value("setup", "nazevfirmy"), QStringLiteral("Firma [setup] lic=ano"));
    IniFile again;
    again.setText(ini.text());
    QCOMPARE(again.keys("setup"), QStringList{"nazevfirmy"});
}

// load reports false for a missing file and leaves the IniFile empty. Lookups then return their
// defaults, and save creates the file with BOM and CRLF ends.
void TestIniFile::missingFileAndFailedSave()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.ini"));
    IniFile ini;
    QVERIFY(!ini.load(path));
    QVERIFY(ini.isEmpty());
    QCOMPARE(ini.boolValue("setup", "newverchb", true), true);
    ini.setBool("setup", "newverchb", false);
    QString error;
    QVERIFY(ini.save(path, &error));
    QCOMPARE(readAll(path), bom + "[setup]\r\nnewverchb=0\r\n");

    // Into a folder that is not there: reported, nothing half-written anywhere.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/folder/vornik.ini"));
    // save does not create missing folders; it fails, fills error, and leaves no file at the
    // target.
    QVERIFY(!ini.save(nowhere, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(nowhere));
}

// bgrToRgb swaps the lowest and highest bytes of a 24-bit colour (0x6CB6FF becomes 0xFFB66C), and
// rgbToBgr turns it back.
void TestIniFile::colourHelpers()
{
    QCOMPARE(bgrToRgb(0x0000FFu), 0xFF0000u); // Windows red
    QCOMPARE(bgrToRgb(0x6CB6FFu), 0xFFB66Cu);
    QCOMPARE(rgbToBgr(bgrToRgb(0x5959FFu)), 0x5959FFu);
}

// After changing one key in a fixture file, every other line keeps its exact original bytes; the
// only differences are the added BOM and users=0 becoming users=1.
void TestIniFile::keepsBytesOfUnchangedLines()
{
    QFile fixture(QStringLiteral(VORNIK_TEST_DATA "/ini/windows-1250-line.ini"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    const QString path = m_dir.filePath(QStringLiteral("windows-1250.ini"));
    writeAll(path, original);

    IniFile ini;
    QVERIFY(ini.load(path));
    ini.setBool("setup", "users", true);
    QString error;
    QVERIFY2(ini.save(path, &error), qPrintable(error));
    QByteArray expected = original;
    expected.replace("users=0", "users=1");
    QCOMPARE(readAll(path), bom + expected);
}

namespace {

// Root reads every file whatever its mode: the test takes the rights of an ordinary user for a moment.
struct OrdinaryUser
{
    // Only root switches, and the group goes first, because once the effective user is no longer
    // root setegid would be refused. active records success, so the destructor restores rights
    // only when they were lowered, user first so root can then reset the group.
    OrdinaryUser()
    {
        if (geteuid() == 0)
            active = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~OrdinaryUser()
    {
        if (active) {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }
    bool active = false;
};

} // namespace

void TestIniFile::modifyLeavesUnreadableFileAlone()
{
    QTemporaryDir dir;
    // Qt's permission flags set in every nibble give everyone all rights, so the lowered user can
    // still enter the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString path = dir.filePath(QStringLiteral("vornik.ini"));
    const QByteArray original = bom + "[setup]\r\nnazevfirmy=Dílna\r\nusers=1\r\n";
    writeAll(path, original);
    // With only the owner's write bit left, an ordinary user cannot read the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));

    bool changed = false;
    QString error;
    bool ok = false;
    {
        // The block scope ends the lowered rights before the checks and the permission reset
        // below, which need the original user.
        OrdinaryUser user;
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("the file stays readable here");
        // modify must fail before calling the callback when the file cannot be read, name the file
        // in error, and leave its content alone.
        ok = IniFile::modify(
            path,
            [&](IniFile& ini) {
                changed = true;
                ini.setValue("setup", "lic", "ano");
            },
            &error);
    }
    QVERIFY(!ok);
    QVERIFY(!changed);
    QVERIFY(error.contains(QStringLiteral("vornik.ini")));
    // Read permission is given back only so readAll can compare the unchanged bytes.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readAll(path), original);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
