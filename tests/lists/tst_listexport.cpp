/*
 * Exports device lists from a test database to XML, CSV, XLSX and a label file, and checks the
 * bytes written. Each data-driven test runs once per database engine row, fills the devices table
 * through addDevice, runs a select through ListQueryModel and hands the model to an exporter.
 * Values are formatted with the Czech locale, so prices use a decimal comma and dates read
 * day.month.year.
 */
#include "CsvReader.h"
#include "Database.h"
#include "DayNumber.h"
#include "DeviceFields.h"
#include "GridCsv.h"
#include "GridXlsx.h"
#include "ListQueryModel.h"
#include "ListXml.h"
#include "ServiceLabels.h"
#include "TestDatabase.h"

#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>
#include <QtTest>

namespace {

const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

// Inserts one device with a fixed price of 12.5 and returns the generated devicenumber, which the
// label test uses to pick devices.
qint64 addDevice(Database& db, const QString& name, const QString& note, double nextdate)
{
    return db.insert(QStringLiteral("insert into devices(devicename, note, nextdate, price) values (:n, :t, :d, 12.5)"),
                     {{QStringLiteral("n"), name}, {QStringLiteral("t"), note}, {QStringLiteral("d"), nextdate}},
                     QStringLiteral("devicenumber"));
}

// Names the root and row elements and marks every DeviceFields date field as a date column.
// "active" sits in the last list, and the export writes it as True.
ListXml::Format devicesFormat()
{
    ListXml::Format format{QStringLiteral("korvanta"), QStringLiteral("device"), {}, {QStringLiteral("active")}};
    for (const QString& f : DeviceFields::dateFields())
        format.dates.insert(f);
    return format;
}

} // namespace

class TestListExport : public QObject
{
    Q_OBJECT

private slots:
    void elementNames();
    void escaping();
    // The other data functions reuse these rows, so each test runs against every engine
    // TestDatabase offers.
    void engines_data() { TestDatabase::addEngineRows(); }
    void xml_data() { engines_data(); }
    void xml();
    void csvReadBack_data() { engines_data(); }
    void csvReadBack();
    void xlsx_data() { engines_data(); }
    void xlsx();
    void labels_data() { engines_data(); }
    void labels();
    void serviceDates();
};

void TestListExport::elementNames()
{
    // Valid XML names stay as they are and other characters become '_'. A name starting with a
    // digit or '-', or an empty name, gets a leading '_', and "count(*)" turns into "count___".
    QCOMPARE(ListXml::elementName(QStringLiteral("devicename")), QStringLiteral("devicename"));
    QCOMPARE(ListXml::elementName(QStringLiteral("číslo zařízení")), QStringLiteral("číslo_zařízení"));
    QCOMPARE(ListXml::elementName(QStringLiteral("1st")), QStringLiteral("_1st"));
    QCOMPARE(ListXml::elementName(QStringLiteral("a:b")), QStringLiteral("a_b"));
    QCOMPARE(ListXml::elementName(QStringLiteral("count(*)")), QStringLiteral("count___"));
    QCOMPARE(ListXml::elementName(QString()), QStringLiteral("_"));
    QCOMPARE(ListXml::elementName(QStringLiteral("-x")), QStringLiteral("_-x"));
}

void TestListExport::escaping()
{
    // &, < and > are escaped while double quotes stay as they are.
    QCOMPARE(ListXml::escapedText(QStringLiteral("A & B <C> \"q\"")), QStringLiteral("A &amp; B &lt;C&gt; \"q\""));
    // Control characters other than tab, CR and LF are removed.
    QCOMPARE(ListXml::escapedText(QStringLiteral("a\x01\x08\x0B\tb\r\nc")), QStringLiteral("a\tb\r\nc"));
    QString lone;
    lone += QChar(0xD800);
    lone += QLatin1Char('x');
    lone += QChar(0xFFFE);
    // A lone surrogate and U+FFFE are removed, while a valid surrogate pair such as the emoji
    // below is kept.
    QCOMPARE(ListXml::escapedText(lone), QStringLiteral("x"));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QCOMPARE(ListXml::escapedText(emoji), emoji);
}

void TestListExport::xml()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    // The note mixes markup characters, a \x02 control character and a CRLF. DayNumber::Empty is
    // the empty date.
    addDevice(f.db, QStringLiteral("vrtačka"), QStringLiteral("A & B <C> \x02\r\ndruhý"), DayNumber::Empty);
    addDevice(f.db, QStringLiteral("pila"), QString(), DayNumber::fromDateTime(QDateTime(QDate(2025, 3, 15), QTime(14, 5))));
    ListQueryModel model(f.db);
    QVERIFY(model.setStatement(QStringLiteral("select * from devices order by devicenumber")));
    QByteArray document;
    QString error;
    QList<qint64> progress;
    QVERIFY2(ListXml::build(model, devicesFormat(), Czech, &document, &error, [&](qint64 d) { progress << d; }),
             qPrintable(error));
    // The last progress value equals the two rows exported.
    QCOMPARE(progress.last(), 2);
    // Lines end with CRLF, there is no byte order mark, and each row starts with devicenumber
    // followed by active.
    QVERIFY(document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<korvanta>\r\n<device>\r\n"
                                "<devicenumber>1</devicenumber>\r\n<active>True</active>\r\n"));
    QVERIFY(document.contains("<note>A &amp; B &lt;C&gt; \r\ndruhý</note>\r\n"));
    // An empty date is written as 31.12.1899, and a date with a time keeps the time. The \x02 is
    // gone from the note while its CRLF stays.
    QVERIFY(document.contains("<nextdate>31.12.1899</nextdate>"));
    QVERIFY(document.contains("<nextdate>15.03.2025 14:05:00</nextdate>"));
    QVERIFY(document.contains("<price>12,5</price>"));
    QVERIFY(document.endsWith("</device>\r\n</korvanta>\r\n"));
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
    // Parsing the result again proves the escaping yields well-formed XML with both device
    // elements.
    QXmlStreamReader reader(document);
    int devices = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("device"))
            ++devices;
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(devices, 2);
    // Aliases that are no XML names.
    QVERIFY(model.setStatement(QStringLiteral("select devicename as \"název zařízení\", count(*) as \"1:n\" from "
                                              "devices group by devicename order by devicename")));
    QVERIFY(ListXml::build(model, devicesFormat(), Czech, &document, &error));
    QXmlStreamReader aliased(document);
    QStringList names;
    while (!aliased.atEnd()) {
        if (aliased.readNext() == QXmlStreamReader::StartElement)
            names << aliased.name().toString();
    }
    QVERIFY2(!aliased.hasError(), qPrintable(aliased.errorString()));
    // Aliases with spaces, a leading digit or ':' become valid element names.
    QCOMPARE(names.mid(0, 4), QStringList({"korvanta", "device", "název_zařízení", "_1_n"}));
}

void TestListExport::csvReadBack()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    // The name holds a quote and the ';' separator, and the note holds a CRLF, so the writer must
    // quote them for the reader to get them back.
    addDevice(f.db, QStringLiteral("Vrtačka \"Bosch\"; 18 V"), QStringLiteral("řádek 1\r\nřádek 2"), DayNumber::Empty);
    ListQueryModel model(f.db);
    QVERIFY(model.setStatement(QStringLiteral("select * from devices order by devicenumber")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices.csv"));
    GridCsv::Kinds kinds;
    kinds.dates = devicesFormat().dates;
    kinds.booleans = {QStringLiteral("active")};
    const QList<GridCsv::Column> columns = {{QStringLiteral("devicename"), QStringLiteral("název")},
                                            {QStringLiteral("note"), QStringLiteral("poznámka")},
                                            {QStringLiteral("nextdate"), QStringLiteral("příští servis")},
                                            {QStringLiteral("price"), QStringLiteral("cena")},
                                            {QStringLiteral("active"), QStringLiteral("aktivní")}};
    QString error;
    // The columns set both the order and the header text. kinds decide which columns are written
    // as dates or booleans.
    QVERIFY2(GridCsv::exportToFile(model, columns, kinds, Czech, path, &error), qPrintable(error));
    QList<CsvReader::Record> records;
    QVERIFY2(CsvReader::readFile(path, QStringLiteral(";"), &records, &error), qPrintable(error));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0), QStringList({"název", "poznámka", "příští servis", "cena", "aktivní"}));
    // The header reads back with five fields, but the data row has an extra empty sixth field
    // after the five columns.
    QCOMPARE(records.at(1), QStringList({"Vrtačka \"Bosch\"; 18 V", "řádek 1\r\nřádek 2", "31.12.1899", "12,5", "True",
                                         ""}));
}

namespace {
// Returns one entry of the zip archive, or empty bytes if the entry cannot be opened.
QByteArray zipped(const QString& zip, const QString& name)
{
    QuaZipFile file(zip, name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

void TestListExport::xlsx()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the spreadsheet library is loaded in a way the address sanitizer does not allow");
#endif
    QFETCH(QString, engine);
    TestDatabase f(engine);
    addDevice(f.db, QStringLiteral("vrtačka"), QStringLiteral("poznámka"), DayNumber::fromDate(QDate(2025, 3, 15)));
    ListQueryModel model(f.db);
    QVERIFY(model.setStatement(QStringLiteral("select * from devices order by devicenumber")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices.xlsx"));
    // An existing file at the target path must be replaced by the export.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    GridCsv::Kinds kinds;
    kinds.dates = devicesFormat().dates;
    QString error;
    QVERIFY2(GridXlsx::exportToFile(model, {{QStringLiteral("devicename"), QStringLiteral("název")},
                                            {QStringLiteral("nextdate"), QStringLiteral("příští servis")},
                                            {QStringLiteral("price"), QStringLiteral("cena")}},
                                    kinds, path, &error),
             qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // An XLSX file is a zip archive, so it starts with the zip local file header signature.
    QVERIFY(written.read(4) == QByteArray("PK\x03\x04", 4));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
    written.close();
    const QByteArray sheet = zipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The first row is frozen, so the header stays in view.
    QVERIFY(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
    QVERIFY(sheet.contains("<t>příští servis</t>"));
    // The date as a day number with a date format, the price as a number, the name as text.
    QVERIFY(sheet.contains("<c r=\"B2\" s=\"2\"><v>45731</v></c>"));
    QVERIFY(sheet.contains("<c r=\"C2\"><v>12.5</v></c>"));
    QVERIFY(sheet.contains("<t>vrtačka</t>"));
    // styles.xml must contain built-in number format 14, the spreadsheet standard's short date
    // format.
    QVERIFY(zipped(path, QStringLiteral("xl/styles.xml")).contains("numFmtId=\"14\""));
    // A folder that does not exist: refused, nothing written.
    QVERIFY(!GridXlsx::exportToFile(model, {}, kinds, dir.filePath(QStringLiteral("none/x.xlsx")), &error));
}

void TestListExport::labels()
{
    QFETCH(QString, engine);
    TestDatabase f(engine);
    // a has a two-line note and no date, b has a date, and c has no date.
    const qint64 a = addDevice(f.db, QStringLiteral("kotel"), QStringLiteral("řádek 1\r\nřádek 2"), DayNumber::Empty);
    const qint64 b = addDevice(f.db, QStringLiteral("bojler"), QString(), DayNumber::fromDate(QDate(2025, 3, 15)));
    const qint64 c = addDevice(f.db, QStringLiteral("čerpadlo"), QStringLiteral("x"), DayNumber::Empty);
    // With no devices, the file holds only a byte order mark and the header line "ez".
    QCOMPARE(LabelFile::build(f.db, {}, QStringLiteral("Firma"), Czech), QByteArray("\xEF\xBB\xBF" "ez\r\n"));
    QByteArray one = LabelFile::build(f.db, {b}, QStringLiteral("Firma s.r.o."), Czech);
    QList<QByteArray> lines = one.split('\n');
    // Splitting on '\n' gives the header, one device line and an empty piece after the last line
    // end.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).endsWith(";Firma s.r.o.;\r"));
    // Each device line has 29 separators and starts with devicenumber, True and the name. The
    // company comes last and is followed by ';'.
    QCOMPARE(lines.at(1).count(';'), 29);
    QVERIFY(lines.at(1).startsWith(QByteArray::number(b) + ";True;bojler;"));
    QVERIFY(lines.at(1).contains(";15.03.2025;"));
    // Devices follow the order of the given list, and 999 has no row, so it is skipped.
    const QByteArray three = LabelFile::build(f.db, {c, a, 999, b}, QStringLiteral("F"), Czech);
    lines = three.split('\n');
    QCOMPARE(lines.size(), 5); // "ez", three devices (999 no longer exists), and the end
    QVERIFY(lines.at(1).startsWith(QByteArray::number(c) + ";"));
    // Line breaks in the note are removed so each device stays on one line.
    QVERIFY(QString::fromUtf8(lines.at(2)).contains(QStringLiteral(";řádek 1řádek 2;")));
    QVERIFY(lines.at(2).contains(";31.12.1899;"));
    QVERIFY(lines.at(2).contains(";12,5;F;\r"));
}

void TestListExport::serviceDates()
{
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
    // The next date is the last service plus the interval: 2025-03-15 + 180 days = 2025-09-11.
    QCOMPARE(ServiceDates::nextDate(DayNumber::fromDate(QDate(2025, 3, 15)), 180, 365, now),
             DayNumber::fromDate(QDate(2025, 9, 11)));
    // With an empty last date and an interval of 0 or -5, the result is now plus the third
    // argument, with the time of day kept. For example, 2026-03-02 10:00 + 365 days = 2027-03-02
    // 10:00, and + 30 days = 2026-04-01 10:00.
    QCOMPARE(ServiceDates::nextDate(DayNumber::Empty, 0, 365, now),
             DayNumber::fromDateTime(QDateTime(QDate(2027, 3, 2), QTime(10, 0))));
    QCOMPARE(ServiceDates::nextDate(DayNumber::Empty, -5, 30, now),
             DayNumber::fromDateTime(QDateTime(QDate(2026, 4, 1), QTime(10, 0))));
    QTemporaryDir dir;
    // programName is empty while the folder has no program file. It returns etikoroem once that
    // file exists, and etikor2.exe once that one is created too.
    QCOMPARE(LabelFile::programName(dir.path()), QString());
    QFile(dir.filePath(QStringLiteral("etikoroem"))).open(QIODevice::WriteOnly);
    QCOMPARE(LabelFile::programName(dir.path()), QStringLiteral("etikoroem"));
    QFile(dir.filePath(QStringLiteral("etikor2.exe"))).open(QIODevice::WriteOnly);
    QCOMPARE(LabelFile::programName(dir.path()), QStringLiteral("etikor2.exe"));
    // pathIn joins folder and file name with exactly one '/', whether or not the folder ends with
    // one.
    QCOMPARE(LabelFile::pathIn(QStringLiteral("/a/b/"), QStringLiteral("ez.csv")), QStringLiteral("/a/b/ez.csv"));
    QCOMPARE(LabelFile::pathIn(QStringLiteral("/a/b"), QStringLiteral("ez.csv")), QStringLiteral("/a/b/ez.csv"));
}

QTEST_GUILESS_MAIN(TestListExport)
#include "tst_listexport.moc"
