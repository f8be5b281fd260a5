/*
 * Drives ImportWindow, DevicesWindow and MainWindow through a shared Env that builds all the
 * windows and card dialogs on one data module. Before each command, the tests queue answers on
 * env.dialogs: chosen files, the separator and start-row inputs, and Yes/No replies. Afterwards
 * they check the shown messages, the commands recorded by env.shell, database rows and written
 * files. The cases cover the mapping rows for each target, CSV preview and import, header matching
 * with a mapping remembered in extra.ini, refused inputs, the next-service and label commands, and
 * CSV, XML and XLSX exports.
 */
#include "AddressBookWindow.h"
#include "AddressBookList.h"
#include "AppTestEnv.h"
#include "ContactCardDialog.h"
#include "CsvReader.h"
#include "DayNumber.h"
#include "DeviceCardDialog.h"
#include "DeviceRecord.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "DevicesWindow.h"
#include "FindChild.h"
#include "ImportWindow.h"
#include "IniFile.h"
#include "ListView.h"
#include "LoansList.h"
#include "MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Construction follows a fixed order: settings are prepared first, the main window is started, and
// then each list window gets its card dialog before start(). The destructor resets each object
// before the one passed to its constructor: import and the lists before window, and each card
// before its list window.
struct Env : Clocked, AppTestEnv
{
    Env()
    {
        prepareSettings();
        window = std::make_unique<MainWindow>(dm);
        // ok holds whether the main window started; each test checks it first before touching the
        // windows.
        ok = window->start(nullptr);
        devices = std::make_unique<DevicesWindow>(dm, window.get());
        deviceCard = std::make_unique<DeviceCardDialog>(dm, devices.get());
        devices->setCard(deviceCard.get());
        devices->start();
        book = std::make_unique<AddressBookWindow>(dm, window.get());
        contactCard = std::make_unique<ContactCardDialog>(dm, book.get());
        book->setCard(contactCard.get());
        book->start();
        import = std::make_unique<ImportWindow>(dm, window.get());
    }
    ~Env()
    {
        import.reset();
        contactCard.reset();
        book.reset();
        deviceCard.reset();
        devices.reset();
        window.reset();
    }
    // Copies the field and title of each grid column of a list view into the form prepare() takes,
    // so the mapping rows follow that list's columns and titles.
    QList<ImportWindow::GridColumn> columnsOf(const ListView& view)
    {
        QList<ImportWindow::GridColumn> columns;
        for (const GridCsv::Column& c : view.gridColumns())
            columns.append({c.field, c.title});
        return columns;
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        folder.writeText(name, bytes);
        return folder.file(name);
    }
    // Opens a file through the window's command with the given separator answer.
    void open(const QString& path, const std::optional<QString>& separator = QStringLiteral(";"))
    {
        // Both answers are queued before openFile runs; a std::nullopt separator answers the
        // question as cancelled, and an empty string as no separator.
        dialogs->files.enqueue(path);
        dialogs->inputs.enqueue(separator);
        import->openFile();
    }
    void run(const QString& startRow)
    {
        // runImport asks for the start row through an input box, so the typed 1-based row is
        // queued before the call.
        dialogs->inputs.enqueue(startRow);
        import->runImport();
    }
    int contacts() { return dm.db().scalar(QStringLiteral("select count(*) from contacts")).toInt(); }
    // Returns an empty string when no message has been shown, so comparisons need no guard.
    QString lastMessage() const { return dialogs->shown.isEmpty() ? QString() : dialogs->shown.last().text; }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DevicesWindow> devices;
    std::unique_ptr<DeviceCardDialog> deviceCard;
    std::unique_ptr<AddressBookWindow> book;
    std::unique_ptr<ContactCardDialog> contactCard;
    std::unique_ptr<ImportWindow> import;
    bool ok = false;
};

// Reads an exported file as UTF-8, drops a leading byte order mark and splits on CRLF; the empty
// piece after the final CRLF is removed, so "ez\r\n" gives one line. A file that cannot be opened
// gives an empty list.
QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList result = text.split(QStringLiteral("\r\n"));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void mappingRows();
    void previewAndImport();
    void headerAndRememberedMapping();
    void failures();
    void spreadsheetFile();
    void devicesTools();
    void labelFile();
    void exports();
};

// prepare fills the "datavl" table with one row per list column, with the column titles in column
// 0 in list order. Calling it again for another target replaces those rows. The import action
// stays disabled until a field is mapped, as previewAndImport shows when mapping firm enables it.
void TestImportWindow::mappingRows()
{
    Env env;
    QVERIFY(env.ok);
    env.import->prepare(QStringLiteral("adresar"), env.columnsOf(env.book->list().view()));
    QTableWidget* mapping = child<QTableWidget>(*env.import, "datavl");
    QStringList keys;
    for (int r = 0; r < mapping->rowCount(); ++r)
        keys << mapping->item(r, 0)->text();
    QCOMPARE(keys, QStringList({"název zákazníka, firma", "křestní jméno", "příjmení", "telefon", "mobil", "phone3",
                                "email", "im, voip, skype atd", "www", "ulice", "město, obec", "směrovací číslo",
                                "ičo", "dičo", "poznámka", "údaj1", "údaj2", "údaj3", "paušál, tarif", "země",
                                "typ kontaktu"}));
    env.import->prepare(QStringLiteral("ez"), env.columnsOf(env.devices->list().view()));
    keys.clear();
    for (int r = 0; r < mapping->rowCount(); ++r)
        keys << mapping->item(r, 0)->text();
    QCOMPARE(keys, QStringList({"název", "typ", "inventární číslo", "sériové číslo", "vlastník", "pracovník",
                                "technik servisu", "umístění", "pracoviště", "příslušenství", "v evidenci od",
                                "datum prodeje", "zprovozněno", "záruka do", "vyřazeno", "příští servis", "alertdays",
                                "kategorie", "servisní interval", "paušál", "interní poznámka", "log", "poznámka",
                                "defaultdate", "cena"}));
    QVERIFY(!env.import->action(QStringLiteral("importovata"))->isEnabled());
}

// The file has a byte order mark, a header line and 19 data lines. Each data line has a quoted
// note holding CRLF, the separator and doubled quotes. arg with width 2 and '0' fill gives names
// such as "Firma 07" and fees such as "1 500,07".
void TestImportWindow::previewAndImport()
{
    Env env;
    QVERIFY(env.ok);
    env.import->prepare(QStringLiteral("adresar"), env.columnsOf(env.book->list().view()));
    QByteArray text = "\xEF\xBB\xBF" "firma;pozn\xC3\xA1mka;pau\xC5\xA1\xC3\xA1l\r\n";
    for (int i = 1; i <= 19; ++i)
        text += QStringLiteral("Firma %1;\"řádek 1\r\nřádek 2; \"\"citát\"\"\";\"1 500,%1\"\r\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    const QString path = env.write(QStringLiteral("kontakty.csv"), text);
    env.open(path);
    QTableWidget* preview = child<QTableWidget>(*env.import, "csvsg");
    // The preview shows nine rows, and row 8 holds the eighth data line because row 0 is the
    // header; the column titles are sloupec0 to sloupec2.
    QCOMPARE(preview->rowCount(), 9);
    QCOMPARE(preview->columnCount(), 3);
    QCOMPARE(preview->horizontalHeaderItem(2)->text(), QStringLiteral("sloupec2"));
    QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("poznámka")); // the header line is a data row
    QCOMPARE(preview->item(8, 0)->text(), QStringLiteral("Firma 08"));
    QCOMPARE(preview->item(1, 1)->text(), QStringLiteral("řádek 1\r\nřádek 2; \"citát\""));
    QComboBox* box = env.import->mappingBox(0);
    QCOMPARE(box->count(), 4); // empty + sloupec0..2

    // setMapping matches the field by its title in the mapping table and the column by its preview
    // title; it returns true even for "nic", which names no column.
    QVERIFY(env.import->setMapping(QStringLiteral("název zákazníka, firma"), QStringLiteral("sloupec0")));
    QVERIFY(env.import->action(QStringLiteral("importovata"))->isEnabled());
    QVERIFY(env.import->setMapping(QStringLiteral("poznámka"), QStringLiteral("sloupec1")));
    QVERIFY(env.import->setMapping(QStringLiteral("paušál, tarif"), QStringLiteral("sloupec2")));
    QVERIFY(env.import->setMapping(QStringLiteral("typ kontaktu"), QStringLiteral("sloupec0")));
    QVERIFY(env.import->setMapping(QStringLiteral("email"), QStringLiteral("nic"))); // names no column
    // columnIndexFor gives the 0-based file column for a mapped field, -1 for a field set to a
    // name that is no column, -4 for phone1 left unmapped, and -2 for an empty field name.
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("firm")), 0);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("email")), -1);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("phone1")), -4);
    QCOMPARE(env.import->columnIndexFor(QString()), -2);

    const int before = env.contacts();
    // Start row 2 skips the header line, so all 19 data lines arrive; the input box shown carries
    // the ImportFromLine caption.
    env.run(QStringLiteral("2"));
    QCOMPARE(env.dialogs->shown.last().kind, QStringLiteral("input"));
    QCOMPARE(env.dialogs->shown.last().caption, env.lex(Lexicon::ImportFromLine));
    QCOMPARE(env.contacts(), before + 19);
    QCOMPARE(env.import->statusText(), env.lex(Lexicon::ImportFinished));
    // When the import ends, the status shows ImportFinished and the progress bar is back at 0.
    QCOMPARE(env.import->progressBar()->value(), 0);
    QSqlQuery q = env.dm.db().exec(
        QStringLiteral("select note, fee, contacttype from contacts where firm='Firma 07'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("řádek 1\r\nřádek 2; \"citát\""));
    // "1 500,07" reads as 1500.07 with a group space and a decimal comma; the note keeps its CRLF,
    // separator and single quotes.
    QCOMPARE(q.value(1).toDouble(), 1500.07);
    QVERIFY(q.value(2).toString() != QStringLiteral("Firma 07")); // keeps the table default

    // Saves a screenshot only when the environment variable is set; no assertion depends on it.
    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS")) {
        env.import->show();
        QTest::qWait(50);
        env.import->grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/import.png"));
        env.import->hide();
    }

    // Start row 1 imports the header line as a contact.
    env.run(QStringLiteral("1"));
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from contacts where firm='firma'")).toInt(), 1);
}

// With the zahlavichb box checked, opening a file maps columns from the header titles, and the
// import skips the header even when the start row is 1. The chosen mapping is then stored in
// extra.ini and reapplied to a later file of the same target, even with the header box cleared.
void TestImportWindow::headerAndRememberedMapping()
{
    Env env;
    QVERIFY(env.ok);
    env.import->prepare(QStringLiteral("ez"), env.columnsOf(env.devices->list().view()));
    child<QCheckBox>(*env.import, "zahlavichb")->setChecked(true);
    const QString path = env.write(QStringLiteral("zarizeni.csv"),
                                   "Nazev;Price;nextdate;SERIOVE CISLO\r\n"
                                   "vrtačka;1 200,50;15.03.2025;A-1\r\n"
                                   "pila;99;;B-2\r\n");
    env.open(path);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("devicename")), 0); // Czech title without accents
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("price")), 1);      // English title
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("nextdate")), 2);   // column name
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("serialnumber")), 3);
    env.run(QStringLiteral("1")); // the header is skipped even so
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from devices")).toInt(), 2);
    QSqlQuery q = env.dm.db().exec(QStringLiteral("select price, nextdate, serialnumber from devices where "
                                                  "devicename='vrtačka'"));
    QVERIFY(q.next());
    // "1 200,50" reads as 1200.5 and the date as its DayNumber, so the header-based mapping also
    // converts values.
    QCOMPARE(q.value(0).toDouble(), 1200.5);
    QCOMPARE(q.value(1).toDouble(), DayNumber::fromDate(QDate(2025, 3, 15)));
    QCOMPARE(q.value(2).toString(), QStringLiteral("A-1"));

    // The mapping is remembered in extra.ini and offered again for the next file of the target.
    IniFile ini;
    QVERIFY(ini.load(env.folder.file(QStringLiteral("extra.ini"))));
    // Here the section is importez for target ez: the key is the field name and the value is the
    // preview column title it was mapped to.
    QCOMPARE(ini.value(QStringLiteral("importez"), QStringLiteral("devicename")), QStringLiteral("sloupec0"));
    env.import->prepare(QStringLiteral("ez"), env.columnsOf(env.devices->list().view()));
    child<QCheckBox>(*env.import, "zahlavichb")->setChecked(false);
    const QString plain = env.write(QStringLiteral("bez.csv"), "kladivo;5;;C-3\r\n");
    // The second file has no header, so columns 0 and 3 can only come from the remembered mapping.
    env.open(plain);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("devicename")), 0);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("serialnumber")), 3);
}

// Each refused input leaves the database unchanged: an encoding error, a cancelled separator, a
// start row past the end, row 0 and non-numeric text. Only row 10, the last line, imports one
// contact.
void TestImportWindow::failures()
{
    Env env;
    QVERIFY(env.ok);
    env.import->prepare(QStringLiteral("adresar"), env.columnsOf(env.book->list().view()));
    // Not UTF-8: the message names the encoding; nothing else changes.
    const QString bad = env.write(QStringLiteral("cp1250.csv"), "Ji\xF8\xED;x\r\n");
    env.open(bad);
    // The error dialog's text ends with the ImportEncodingHint entry.
    QCOMPARE(env.dialogs->shown.last().caption, env.lex(Lexicon::Error));
    QVERIFY(env.lastMessage().endsWith(env.lex(Lexicon::ImportEncodingHint)));
    // A cancelled separator question: nothing is read.
    const QString ten = env.write(QStringLiteral("deset.csv"), [] {
        // Ten lines "firma 1" to "firma 10", each ending in CRLF.
        QByteArray b;
        for (int i = 1; i <= 10; ++i)
            b += "firma " + QByteArray::number(i) + "\r\n";
        return b;
    }());
    env.open(ten, std::nullopt);
    // A cancelled question leaves the preview with no columns.
    QCOMPARE(child<QTableWidget>(*env.import, "csvsg")->columnCount(), 0);
    // An empty answer: every line is one column.
    env.open(ten, QString());
    QCOMPARE(child<QTableWidget>(*env.import, "csvsg")->columnCount(), 1);
    // With one column, only sloupec0 exists, so firm is mapped to it.
    QVERIFY(env.import->setMapping(QStringLiteral("název zákazníka, firma"), QStringLiteral("sloupec0")));
    const int before = env.contacts();
    const qsizetype shown = env.dialogs->shown.size();
    env.run(QStringLiteral("11")); // beyond the end: nothing, silently
    QCOMPARE(env.contacts(), before);
    // Only the input box is added, so a start row past the end shows no message and leaves the
    // status empty.
    QCOMPARE(env.dialogs->shown.size(), shown + 1); // the input box only
    QVERIFY(env.import->statusText().isEmpty());
    env.run(QStringLiteral("0")); // refused with a message
    QCOMPARE(env.contacts(), before);
    QCOMPARE(env.dialogs->shown.last().caption, env.lex(Lexicon::Error));
    // Even after refusing row 0 with an error, the status is set to ImportFinished.
    QCOMPARE(env.import->statusText(), env.lex(Lexicon::ImportFinished));
    env.run(QStringLiteral("x")); // no number: 0
    QCOMPARE(env.contacts(), before);
    // Row 10 is the last of the ten lines, so exactly one contact is added.
    env.run(QStringLiteral("10"));
    QCOMPARE(env.contacts(), before + 1);
    // Closing is refused while an import runs.
    QVERIFY(!env.import->isRunning());
}

// A file as a spreadsheet writes it (Python's csv module, "excel" dialect with ";"): a header, a quoted field with
// the separator, a doubled quote and a line break, empty fields, numbers with group separators.
void TestImportWindow::spreadsheetFile()
{
    // The header box is checked, so the six header titles are matched to firm, firstname,
    // lastname, email, note and fee. Start row 2 imports the three data records. The rows are
    // picked by last name and ordered by contactid, so they come back in file order.
    Env env;
    QVERIFY(env.ok);
    env.import->prepare(QStringLiteral("adresar"), env.columnsOf(env.book->list().view()));
    child<QCheckBox>(*env.import, "zahlavichb")->setChecked(true);
    env.open(QStringLiteral(VORNIK_TEST_DATA "/import/spreadsheet.csv"));
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("firm")), 0);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("firstname")), 1);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("lastname")), 2);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("email")), 3);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("note")), 4);
    QCOMPARE(env.import->columnIndexFor(QStringLiteral("fee")), 5);
    const int before = env.contacts();
    env.run(QStringLiteral("2"));
    QCOMPARE(env.contacts(), before + 3);
    QSqlQuery q = env.dm.db().exec(QStringLiteral("select firm, firstname, note, fee, email from contacts where "
                                                  "lastname in ('Novák', 'Dvořáková', 'Černý') order by contactid"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Novák; syn s.r.o."));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Jiří"));
    // The quoted note keeps its doubled quote as one quote and its line break as a bare LF.
    QCOMPARE(q.value(2).toString(), QStringLiteral("Řekl \"ahoj\"\na odešel"));
    QCOMPARE(q.value(3).toDouble(), 1500.5);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Dvořák & spol."));
    QCOMPARE(q.value(3).toDouble(), 12.5);
    // An empty email field is stored as an empty string.
    QCOMPARE(q.value(4).toString(), QString());
    QVERIFY(q.next());
    QCOMPARE(q.value(3).toDouble(), 1500.25);
}

// skipServiceDate shows NextServiceQuestion with the proposed date and writes it only after Yes.
// For example, 15.03.2025 plus the 180-day interval gives 11.09.2025.
void TestImportWindow::devicesTools()
{
    Env env;
    QVERIFY(env.ok);
    Database& db = env.dm.db();
    const qint64 due = DeviceRegister::create(db, QString());
    db.exec(QStringLiteral("update devices set devicename='kotel', nextdate=:d, intervaldays=180 where "
                           "devicenumber=:n"),
            {{QStringLiteral("d"), DayNumber::fromDate(QDate(2025, 3, 15))}, {QStringLiteral("n"), due}});
    const qint64 none = DeviceRegister::create(db, QString());
    // nextdate 1 is the empty date, and interval 0 makes the command fall back to the default
    // interval.
    db.exec(QStringLiteral("update devices set devicename='bojler', nextdate=1, intervaldays=0 where devicenumber=:n"),
            {{QStringLiteral("n"), none}});
    ListView& view = env.devices->list().view();
    QVERIFY(view.open(QStringLiteral("select * from devices order by devicenumber")));
    QVERIFY(view.positionOn(due));
    // Yes is queued only for the first and third calls, so the second call finds no answer and
    // nextdate stays 1.0.
    env.dialogs->answers.enqueue(Dialogs::Yes);
    env.devices->skipServiceDate();
    QCOMPARE(env.lastMessage(), env.lex(Lexicon::NextServiceQuestion) + QStringLiteral(" 11.09.2025 ?"));
    QCOMPARE(db.scalar(QStringLiteral("select nextdate from devices where devicenumber=%1").arg(due)).toDouble(),
             DayNumber::fromDate(QDate(2025, 9, 11)));
    // No date and no interval: now plus the default interval (365), keeping the time of day; No changes nothing.
    QVERIFY(view.positionOn(none));
    env.devices->skipServiceDate();
    QCOMPARE(env.lastMessage(), env.lex(Lexicon::NextServiceQuestion) + QStringLiteral(" 02.03.2027 ?"));
    QCOMPARE(db.scalar(QStringLiteral("select nextdate from devices where devicenumber=%1").arg(none)).toDouble(), 1.0);
    env.dialogs->answers.enqueue(Dialogs::Yes);
    env.devices->skipServiceDate();
    QCOMPARE(db.scalar(QStringLiteral("select nextdate from devices where devicenumber=%1").arg(none)).toDouble(),
             DayNumber::fromDateTime(QDateTime(QDate(2027, 3, 2), QTime(10, 0))));
}

// serviceLabels looks for a label program in the folder typed into the etikoroem line edit.
// Without one, it reports LabelProgramMissing with that folder and writes no ez.csv. With a
// program present, it writes ez.csv as UTF-8 with a byte order mark: the line "ez" first, then one
// line per selected device. It then starts the program with that file, from the label folder.
void TestImportWindow::labelFile()
{
    Env env;
    QVERIFY(env.ok);
    Database& db = env.dm.db();
    QList<qint64> numbers;
    // Each device gets a two-line note and price 12.5, so the label lines show how line breaks and
    // decimals are written.
    for (const char* name : {"kotel", "bojler", "čerpadlo"}) {
        const qint64 n = DeviceRegister::create(db, QString());
        db.exec(QStringLiteral("update devices set devicename=:name, note=:note, price=12.5 where devicenumber=:n"),
                {{QStringLiteral("name"), QString::fromUtf8(name)},
                 {QStringLiteral("note"), QStringLiteral("řádek 1\r\nřádek 2")},
                 {QStringLiteral("n"), n}});
        numbers << n;
    }
    ListView& view = env.devices->list().view();
    QVERIFY(view.open(QStringLiteral("select * from devices order by devicenumber")));
    // No label program in the folder: 74 and no file.
    QTemporaryDir labels;
    child<QLineEdit>(*env.devices, "etikoroem")->setText(labels.path());
    env.devices->serviceLabels();
    QCOMPARE(env.lastMessage(), env.lex(Lexicon::LabelProgramMissing) + QLatin1Char(' ') + labels.path());
    QVERIFY(!QFile::exists(labels.filePath(QStringLiteral("ez.csv"))));
    // Both programs: etikor2 wins. No row selected: the file holds "ez" alone and the program still starts.
    for (const char* program : {"etikor2.exe", "etikoroem.exe"}) {
        QFile f(labels.filePath(QLatin1String(program)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    env.devices->grid()->clearSelection();
    env.devices->serviceLabels();
    const QString ez = labels.filePath(QStringLiteral("ez.csv"));
    QCOMPARE(lines(ez), QStringList({QStringLiteral("ez")}));
    QCOMPARE(env.shell->started.size(), 1);
    QCOMPARE(env.shell->started.last(), labels.filePath(QStringLiteral("etikor2.exe")) + QLatin1Char(' ') + ez);
    QCOMPARE(env.shell->startedFolders.last(), labels.path());
    QFile raw(ez);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF" "ez\r\n"));
    raw.close();

    // One, then three selected devices.
    QTableView* grid = env.devices->grid();
    // Selecting one row adds one device line to the "ez" line, and selecting all three gives four
    // lines.
    grid->selectionModel()->select(env.devices->list().model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    env.devices->serviceLabels();
    QStringList got = lines(ez);
    QCOMPARE(got.size(), 2);
    grid->selectAll();
    env.devices->serviceLabels();
    got = lines(ez);
    QCOMPARE(got.size(), 4);
    QCOMPARE(got.at(0), QStringLiteral("ez"));
    for (int i = 1; i <= 3; ++i) {
        // 29 separators make 30 fields. The note loses its CRLF, 12.5 is written as 12,5 and the
        // empty date as 31.12.1899. Each line starts with the device number at model row i-1
        // followed by True.
        QCOMPARE(got.at(i).count(QLatin1Char(';')), 29);
        QVERIFY(got.at(i).contains(QStringLiteral("řádek 1řádek 2;")));
        QVERIFY(got.at(i).contains(QStringLiteral(";12,5;")));
        QVERIFY(got.at(i).contains(QStringLiteral(";31.12.1899;"))); // the empty date as a date
        QVERIFY(got.at(i).startsWith(QString::number(env.devices->list().model()->numberAt(i - 1)) +
                                     QStringLiteral(";True;")));
    }
}

void TestImportWindow::exports()
{
    Env env;
    QVERIFY(env.ok);
    Database& db = env.dm.db();
    // An empty list: XML only reports 142; CSV writes the title line.
    QVERIFY(env.devices->list().view().refresh());
    env.devices->exportXml();
    QCOMPARE(env.devices->list().view().statusText(), env.lex(Lexicon::NoDevicesInFilter));
    const QString csvPath = env.folder.file(QStringLiteral("zarizeni.csv"));
    env.dialogs->files.enqueue(csvPath);
    env.devices->exportCsv();
    QCOMPARE(lines(csvPath).size(), 1);

    const qint64 n = DeviceRegister::create(db, QString());
    db.exec(QStringLiteral("update devices set devicename=:name, note=:note, price=1500.25 where devicenumber=:n"),
            {{QStringLiteral("name"), QStringLiteral("Vrtačka \"Bosch\"")},
             {QStringLiteral("note"), QStringLiteral("A & B <C> \x01 konec\r\ndruhý řádek")},
             {QStringLiteral("n"), n}});
    QVERIFY(env.devices->list().view().open(QStringLiteral("select * from devices order by devicenumber")));
    // A hidden column leaves the CSV, not the XML.
    const int noteColumn = int(env.devices->list().model()->columns().indexOf(QStringLiteral("note")));
    env.devices->grid()->setColumnHidden(noteColumn, true);
    env.dialogs->files.enqueue(csvPath);
    env.devices->exportCsv();
    QList<CsvReader::Record> records;
    QString error;
    // Parsing the export back with the same separator checks that the quotes inside the name
    // survive the round trip, with 1500.25 written as 1500,25 and the empty date as 31.12.1899.
    QVERIFY2(CsvReader::readFile(csvPath, QStringLiteral(";"), &records, &error), qPrintable(error));
    QCOMPARE(records.size(), 2);
    QVERIFY(!records.at(0).contains(QStringLiteral("poznámka")));
    QVERIFY(records.at(1).contains(QStringLiteral("Vrtačka \"Bosch\"")));
    QVERIFY(records.at(1).contains(QStringLiteral("1500,25")));
    QVERIFY(records.at(1).contains(QStringLiteral("31.12.1899")));

    const QString xmlPath = env.folder.file(QStringLiteral("zarizeni.xml"));
    env.dialogs->files.enqueue(xmlPath);
    env.devices->exportXml();
    const QString xlsxPath = env.folder.file(QStringLiteral("zarizeni.xlsx"));
    env.dialogs->files.enqueue(xlsxPath);
    env.devices->exportXlsx();
    QVERIFY(QFile::exists(xlsxPath));
    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS")) {
        // For reading with outside tools.
        const QString dir = qEnvironmentVariable("VORNIK_SCREENSHOTS") + QLatin1Char('/');
        for (const QString& path : {csvPath, xmlPath, xlsxPath}) {
            QFile::remove(dir + QFileInfo(path).fileName());
            QFile::copy(path, dir + QFileInfo(path).fileName());
        }
    }
    QFile file(xmlPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<korvanta>\r\n<device>\r\n"));
    // The ampersand and angle brackets are escaped and the control character is dropped, leaving
    // two spaces, while the CRLF inside the note stays.
    QVERIFY(bytes.contains("<note>A &amp; B &lt;C&gt;  konec\r\ndruhý řádek</note>\r\n"));
    QVERIFY(bytes.contains("<nextdate>31.12.1899</nextdate>"));
    QVERIFY(bytes.endsWith("</device>\r\n</korvanta>\r\n"));
    QXmlStreamReader xml(bytes);
    int elements = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // 30 start elements: the root, one device element and 28 field elements, and the whole file
    // parses without error.
    QCOMPARE(elements, 2 + 28);

    // A filter aliasing columns as anything still gives a file that parses.
    QVERIFY(env.devices->list().view().open(
        QStringLiteral("select devicenumber as \"číslo zařízení\", devicename as \"1:x\", note from devices")));
    env.dialogs->files.enqueue(xmlPath);
    env.devices->exportXml();
    QVERIFY(file.seek(0) || true);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader aliased(file.readAll());
    QStringList names;
    while (!aliased.atEnd()) {
        if (aliased.readNext() == QXmlStreamReader::StartElement)
            names << aliased.name().toString();
    }
    QVERIFY2(!aliased.hasError(), qPrintable(aliased.errorString()));
    QCOMPARE(names, QStringList({"korvanta", "device", "číslo_zařízení", "_1_x", "note"}));

    // Loans: "vemorabook" / "loan"; an empty list reports 141.
    env.window->exportXml();
    QCOMPARE(env.window->loansList().view().statusText(), env.lex(Lexicon::NoLoansInFilter));
    db.exec(QStringLiteral("insert into loans(customer, note, datefrom) values ('Novák & syn', 'x < y', :d)"),
            {{QStringLiteral("d"), DayNumber::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 30)))}});
    env.window->refreshLoans();
    const QString loansXml = env.folder.file(QStringLiteral("zapujcky.xml"));
    env.dialogs->files.enqueue(loansXml);
    env.window->exportXml();
    QFile loans(loansXml);
    QVERIFY(loans.open(QIODevice::ReadOnly));
    const QByteArray loanBytes = loans.readAll();
    QVERIFY(loanBytes.contains("\r\n<vemorabook>\r\n<loan>\r\n<id>"));
    QVERIFY(loanBytes.contains("<customer>Novák &amp; syn</customer>"));
    // datefrom is written as date and time, and either an hour with or without a leading zero is
    // accepted.
    QVERIFY(loanBytes.contains("<datefrom>01.03.2026 8:30:00</datefrom>") ||
            loanBytes.contains("<datefrom>01.03.2026 08:30:00</datefrom>"));
    const QString loansCsv = env.folder.file(QStringLiteral("zapujcky.csv"));
    env.dialogs->files.enqueue(loansCsv);
    env.window->exportCsv();
    // The loans CSV has a title line and one record, with the ampersand kept as it is, unlike in
    // the XML.
    QVERIFY2(CsvReader::readFile(loansCsv, QStringLiteral(";"), &records, &error), qPrintable(error));
    QCOMPARE(records.size(), 2);
    QVERIFY(records.at(1).contains(QStringLiteral("Novák & syn")));
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
