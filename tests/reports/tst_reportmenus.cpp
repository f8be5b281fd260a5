/*
 * Drives the report menus of the main window and the devices window from the menu action to the
 * printed result. Env copies every report template from the resources folder into the test's
 * program folder, starts both windows and hands them one shared Printouts object. Its viewer
 * counts each report it receives, writes that report to a PDF and keeps the PDF's text. Each test
 * inserts rows, triggers menu actions and then checks how many reports were shown, which
 * statements the engine's datasets received and which dialogs appeared. The printed text is
 * checked only when havePdfToText reports the tool.
 */
#include "AppTestEnv.h"
#include "DayNumber.h"
#include "DeviceCardDialog.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "DevicesWindow.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoansList.h"
#include "LoansModel.h"
#include "MainWindow.h"
#include "PdfText.h"
#include "Printouts.h"
#include "ReportEngine.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QtTest>

namespace {

// The main window and the devices list with the shipped templates, printing into PDF files.
struct Env : Clocked, AppTestEnv
{
    Env()
    {
        // The company name holds an apostrophe, which the loans test later looks for in the
        // printed text.
        prepareSettings("nazevfirmy=Firma O'Neill\r\nadresafirmy=Krátká 2\r\nprovozovnale=sklad\r\n",
                        "všechny;select * from loans order by id;default\n");
        // The prefix length of from is cut off each found file, so the folder layout below
        // reports/, language subfolders included, is kept in the copy.
        const QString from = QStringLiteral(VORNIK_RESOURCES_DIR "/reports/");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = folder.file(QStringLiteral("reports/") + file.mid(from.size()));
            // QFile::copy neither creates missing folders nor overwrites, so each target folder is
            // made first.
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
        window = std::make_unique<MainWindow>(dm);
        // The tests check ok first, because nothing else here is meaningful if the main window
        // failed to start.
        ok = window->start(nullptr);
        devices = std::make_unique<DevicesWindow>(dm, window.get());
        devices->start();
        window->setDevicesWindow(devices.get());
        printouts = std::make_unique<Printouts>(dm);
        // The lambda reads the current settings each time, so reports get the company values
        // prepared above.
        printouts->setVariablesSource([this] {
            const MainSettings s = window->currentSettings();
            return Printouts::Variables{s.nazevfirmy, s.adresafirmy, s.provozovnale};
        });
        printouts->setLoansList(window->loansList().model());
        printouts->setDevicesList(devices->list().model(), [this] { devices->list().view().refresh(); });
        // The viewer stands in for showing the report: shown stays unchanged whenever a menu
        // action never reaches it.
        printouts->setViewer([this](PreparedReport& report, const Printouts::Mail&) {
            ++shown;
            const QString pdf = folder.file(QStringLiteral("shown.pdf"));
            report.writePdf(pdf, nullptr);
            text = pdfText(pdf);
        });
        window->setPrintouts(printouts.get());
        devices->setPrintouts(printouts.get());
    }
    ~Env()
    {
        // Both windows were handed raw pointers to printouts, and devices was built with a pointer
        // to window, so they are released in reverse order of creation.
        printouts.reset();
        devices.reset();
        window.reset();
    }
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DevicesWindow> devices;
    std::unique_ptr<Printouts> printouts;
    bool ok = false;
    int shown = 0;
    QString text;
};

} // namespace

class TestReportMenus : public QObject
{
    Q_OBJECT
private slots:
    void loansMenu();
    void devicesMenu();
};

void TestReportMenus::loansMenu()
{
    Env env;
    QVERIFY(env.ok);
    // Each loan runs from ten days ago to five days ahead, so both count as open on the test
    // clock's day.
    const double today = DayNumber::fromDateTime(env.clock.now());
    for (const char* name : {"Alfa", "Beta"})
        env.dm.db().exec(QStringLiteral("insert into loans(customer,datefrom,dateto,advance) values(:c,:f,:t,100)"),
                         {{QStringLiteral("c"), QString::fromUtf8(name)},
                          {QStringLiteral("f"), today - 10},
                          {QStringLiteral("t"), today + 5}});
    env.window->refreshLoans();
    const QList<QAction*> items = env.window->reportsMenu()->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QStringLiteral("Otevřené zápůjčky podle termínu"));
    QVERIFY(items[0]->isEnabled());
    QCOMPARE(items[1]->data().toInt(), 1);
    items[0]->trigger();
    QCOMPARE(env.shown, 1);
    // The loans dataset saw both inserted rows.
    QCOMPARE(env.printouts->engine().rowCount(QStringLiteral("loansdataset")), 2);
    if (havePdfToText()) {
        QVERIFY2(env.text.contains(QStringLiteral("Firma O'Neill")), qPrintable(env.text));
        QVERIFY(env.text.contains(QStringLiteral("Alfa")));
        // Each of the two loans carries an advance of 100, and the report is expected to show
        // 200,00 with a decimal comma.
        QVERIFY(env.text.contains(QStringLiteral("200,00")));
        QVERIFY(env.text.contains(QStringLiteral("strana 1 z 1")));
    }
    // A template removed after the start: the overview's message (lexicon item 99).
    QFile::remove(env.folder.file(QStringLiteral("reports/cs/reviews/poterminu.fr3")));
    // The second item's template is gone, so nothing reaches the viewer and shown stays at 1. The
    // message is lexicon item 99, a space, the reports folder and the template's relative path
    // with "!".
    items[1]->trigger();
    QCOMPARE(env.shown, 1);
    QCOMPARE(env.dialogs->texts().last(), env.lex(99) + QLatin1Char(' ') + env.dm.globals().reportsFolder +
                                              QStringLiteral("cs/reviews/poterminu.fr3!"));
    // "upravit, přidat tiskové sestavy": the file dialog; cancelled, nothing more.
    env.dialogs->shown.clear();
    // Only the file dialog opens, and the test dialogs cancel it.
    env.window->action(QStringLiteral("upravitsestavyza"))->trigger();
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].kind, QStringLiteral("open"));
    // The loanthings statement still selects by borrowedid=1, the first inserted loan, so the
    // cancelled dialog changed nothing there.
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("loanthings")),
             QStringLiteral("select * from loanthings where borrowedid=1"));
}

void TestReportMenus::devicesMenu()
{
    Env env;
    QVERIFY(env.ok);
    const double today = DayNumber::fromDateTime(env.clock.now());
    // A single device, due a week from today.
    env.dm.db().exec(QStringLiteral("insert into devices(devicename,nextdate) values('Kladivo',:d)"),
                     {{QStringLiteral("d"), today + 7}});
    // The list is refreshed so the new row is present before the report menu is read.
    env.devices->list().view().refresh();
    // The menu is looked up among the window's children by its object name.
    QMenu* menu = env.devices->findChild<QMenu*>(QStringLiteral("sestavyg"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 2);
    QVERIFY(items[0]->isEnabled());
    items[0]->trigger();
    QCOMPARE(env.shown, 1);
    // The device dataset is narrowed to device number 1, the only inserted device, and the address
    // dataset to one contact.
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("devicedataset")),
             QStringLiteral("select * from devices where devicenumber=1"));
    QCOMPARE(env.printouts->engine().statement(QStringLiteral("adresardataset")),
             QStringLiteral("select * from contacts limit 1"));
    if (havePdfToText())
        QVERIFY2(env.text.contains(QStringLiteral("Kladivo")), qPrintable(env.text));
    env.dialogs->shown.clear();
    // The devices window's edit action also opens just one file dialog.
    env.devices->action(QStringLiteral("upravitsestavya"))->trigger();
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].kind, QStringLiteral("open"));
}

QTEST_MAIN(TestReportMenus)
#include "tst_reportmenus.moc"
