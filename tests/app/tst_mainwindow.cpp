/*
 * Drives MainWindow end to end against a settings folder and database prepared by AppTestEnv, with
 * scripted dialogs that record what they are asked to show and answer from a queue. Each test
 * builds its own Env, constructs the window on env.dm and calls start(nullptr) before it inspects
 * actions, pages or settings widgets. Widgets are reached by object name through child<>. Results
 * are read from env.dialogs->shown, from the grid model and from the files the close sequence
 * writes into env.folder. Several tests scope the window in a block so that closing and destroying
 * it finish before those files are read.
 */
#include "AppPaths.h"
#include "AppTestEnv.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "FindChild.h"
#include "ListView.h"
#include "LoansList.h"
#include "LoansModel.h"
#include "MainWindow.h"
#include "ScriptedDialogs.h"
#include "SettingsPages.h"
#include "SqlPage.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prepares the settings in the constructor, so a test starts without the terms question unless it
// removes vornik.ini itself.
struct Env : AppTestEnv
{
    Env() { prepareSettings(); }
};

} // namespace

// Each slot is an independent QtTest case; the _data slot feeds rightsHidePagesForUsers one row
// per user type.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsOnFreshFolder();
    void sqlPage();
    void rightsHidePagesForUsers_data();
    void rightsHidePagesForUsers();
    void closeWritesStaffList();
    void licence();
    void settingsRoundTrip();
    void settingsSharedThroughDatabase();
    void keyboardAndAssistiveTechnology();
};

void TestMainWindow::startsOnFreshFolder()
{
    Env env;
    MainWindow window(env.dm);
    QVERIFY(window.start(nullptr));
    window.show();
    // A normal start shows no dialog at all, so the record of shown dialogs stays empty.
    QCOMPARE(env.dialogs->shown.size(), 0);
    // The starting page is checked by object name, so renaming that widget breaks this comparison.
    QCOMPARE(window.pages()->currentWidget()->objectName(), QStringLiteral("seznamzapujcekts"));
    // The title is the AppTitle lexicon entry followed by a space and whatever the window appends
    // after it.
    QVERIFY(window.windowTitle().startsWith(env.dm.lex(Lexicon::AppTitle) + QLatin1Char(' ')));
    QVERIFY(window.findChild<QTableView*>(QStringLiteral("zjvdbgrid")));
    // Every action exists under its name.
    for (const char* name : {"novaza", "otevritza", "zaptrvaleodstranita", "exportcsvza", "konecza", "nastavenidba",
                             "loga", "showsqla", "podlezapujcekza", "podleveciza", "abouta", "updatea"})
        QVERIFY2(window.action(QLatin1String(name)), name);
    QCOMPARE(window.action(QStringLiteral("podlezapujcekza"))->shortcut(), QKeySequence(Qt::Key_F3));

    // "zobrazit log" on an empty list does nothing.
    window.showLog();
    QCOMPARE(env.dialogs->shown.size(), 0);

    // About is the first dialog shown here, so it sits at index 0; its text may carry a prefix
    // before AboutText, which is why endsWith is used.
    window.showAbout();
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::Information));
    QVERIFY(env.dialogs->shown.at(0).text.endsWith(env.dm.lex(Lexicon::AboutText)));
    // Screenshots are taken only when the environment variable is set; its value is used as the
    // output directory, with a slash appended.
    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS")) {
        const QString dir = qEnvironmentVariable("VORNIK_SCREENSHOTS") + QLatin1Char('/');
        window.grab().save(dir + QStringLiteral("mainwindow.png"));
        // Every settings page, to look at.
        window.pages()->setCurrentIndex(1);
        QTabWidget* settings = &window.settingsPages();
        for (int i = 0; i < settings->count(); ++i) {
            settings->setCurrentIndex(i);
            window.grab().save(dir + QStringLiteral("settings-%1.png").arg(settings->widget(i)->objectName()));
        }
    }
}

void TestMainWindow::sqlPage()
{
    Env env;
    MainWindow window(env.dm);
    QVERIFY(window.start(nullptr));
    window.show();
    // The statement page is not in the page stack until showsqla adds it, and a second trigger
    // takes it out again, so the action toggles it.
    QCOMPARE(window.pages()->indexOf(window.sqlPage()), -1);
    window.action(QStringLiteral("showsqla"))->trigger();
    QCOMPARE(window.pages()->currentWidget(), window.sqlPage());
    window.action(QStringLiteral("showsqla"))->trigger();
    QCOMPARE(window.pages()->indexOf(window.sqlPage()), -1);

    // The page object outlives its removal from the stack, so its widgets can still be driven
    // while it is not shown.
    SqlPage* page = window.sqlPage();
    child<QComboBox>(*page, "sqlcb")->setEditText(QStringLiteral("delete from loans"));
    child<QPushButton>(*page, "filtrb")->click();
    // A delete typed into the filter box is refused with exactly one StatementRefused message.
    QCOMPARE(env.dialogs->texts(), QStringList{env.dm.lex(Lexicon::StatementRefused)});
    child<QComboBox>(*page, "sqlcb")
        ->setEditText(QStringLiteral("SELECT * FROM users")); // only the lower-case word counts
    child<QPushButton>(*page, "filtrb")->click();
    // The upper-case SELECT is not accepted either, which adds a second message.
    QCOMPARE(env.dialogs->shown.size(), 2);

    child<QComboBox>(*page, "sqlcb")
        ->setEditText(QStringLiteral("  select username, usertype from users order by userid  "));
    child<QPushButton>(*page, "filtrb")->click();
    // The padded lower-case select is accepted despite its leading and trailing spaces: no new
    // dialog appears, so the count stays at 2.
    QCOMPARE(env.dialogs->shown.size(), 2);
    // The grid keeps the loans columns; the rows of any statement are there to read.
    const LoansModel* model = window.loansList().model();
    // The prepared database has two users; ordered by userid, the first is admin.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->value(0, QStringLiteral("username")).toString(), QStringLiteral("admin"));

    // The memo runs statements directly: the insert is accepted and writes nothing to
    // sqlvystupmemo.
    child<QPlainTextEdit>(*page, "sqlmemo")
        ->setPlainText(QStringLiteral("insert into loans(customer) values('Nováková')"));
    child<QPushButton>(*page, "udelejsql")->click();
    QCOMPARE(child<QPlainTextEdit>(*page, "sqlvystupmemo")->toPlainText(), QString());
    child<QPlainTextEdit>(*page, "sqlmemo")->setPlainText(QStringLiteral("select id, customer from loans"));
    child<QPushButton>(*page, "udelejsql")->click();
    // Output is one line per row, with each field followed by a semicolon, so id 1 and the
    // customer give "1;<customer>;" and a newline.
    QCOMPARE(child<QPlainTextEdit>(*page, "sqlvystupmemo")->toPlainText(), QStringLiteral("1;Nováková;\n"));
    child<QPlainTextEdit>(*page, "sqlmemo")->setPlainText(QStringLiteral("select nonsense from nowhere"));
    child<QPushButton>(*page, "udelejsql")->click();
    // A statement the database rejects adds an Error-icon dialog, the third one in this test.
    QCOMPARE(env.dialogs->shown.size(), 3);
    QCOMPARE(env.dialogs->shown.last().icon, Dialogs::Icon::Error);
}

// Each row pairs a userType string, matched exactly as written, with whether the two settings
// pages, permanent delete and the statement page are withheld.
void TestMainWindow::rightsHidePagesForUsers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("restricted");
    QTest::newRow("administrator") << "administrator" << false;
    QTest::newRow("user") << "user" << true;
    QTest::newRow("user readonly") << "user readonly" << true;
    QTest::newRow("login off") << "internal buil-in user, login off" << false;
}

void TestMainWindow::rightsHidePagesForUsers()
{
    QFETCH(QString, type);
    QFETCH(bool, restricted);
    Env env;
    // Set before the window is constructed and started, so the rights apply from the first show.
    env.dm.globals().userType = type;
    MainWindow window(env.dm);
    QVERIFY(window.start(nullptr));
    window.show();
    SettingsPages& pages = window.settingsPages();
    // A hidden page is out of the tabs altogether: no click, key or accessibility tool can bring it up.
    for (const char* name : {"usersts", "ciselneradts"}) {
        QWidget* page = child<QWidget>(pages, name);
        QCOMPARE(pages.indexOf(page) >= 0, !restricted);
        if (restricted) {
            // Selecting a removed page must leave the current widget unchanged; the page itself
            // also stays hidden and disabled.
            pages.setCurrentWidget(page);
            QVERIFY(pages.currentWidget() != page);
            QVERIFY(!page->isVisible() && !page->isEnabled());
        } else {
            QVERIFY(pages.isTabVisible(pages.indexOf(page)));
        }
    }
    QCOMPARE(window.action(QStringLiteral("zaptrvaleodstranita"))->isVisible(), !restricted);
    // novaza stays visible for all four types, restricted or not.
    QVERIFY(window.action(QStringLiteral("novaza"))->isVisible());
    // Ctrl+F12 offers the statement page to administrators (and without user management) only.
    window.action(QStringLiteral("showsqla"))->trigger();
    QCOMPARE(window.pages()->indexOf(window.sqlPage()) >= 0, !restricted);
}

void TestMainWindow::closeWritesStaffList()
{
    Env env;
    {
        // The window lives in its own block so that close and destruction have finished before the
        // staff file is read.
        MainWindow window(env.dm);
        QVERIFY(window.start(nullptr));
        window.show();
        child<QPlainTextEdit>(window.settingsPages(), "pracovnicim")
            ->setPlainText(QStringLiteral("Jan Novák\nPetra Dvořáková"));
        window.close();
    }
    // The memo text is written to setup/pracovnici verbatim as UTF-8, with no trailing newline
    // added.
    QFile staff(env.folder.file(QStringLiteral("setup/pracovnici")));
    QVERIFY(staff.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(staff.readAll()), QStringLiteral("Jan Novák\nPetra Dvořáková"));
}

void TestMainWindow::licence()
{
    Env env;
    // Without vornik.ini the start asks the terms question; with no answer queued, the terms are
    // not accepted and start returns false.
    QFile::remove(env.folder.file(QStringLiteral("setup/vornik.ini")));
    {
        MainWindow window(env.dm);
        QVERIFY(!window.start(nullptr)); // declined: the program ends
        QCOMPARE(env.dialogs->shown.size(), 1);
        QVERIFY(env.dialogs->shown.at(0).text.startsWith(env.dm.lex(Lexicon::TermsOfUse)));
    }
    // A declined start writes no settings file.
    QVERIFY(!QFile::exists(env.folder.file(QStringLiteral("setup/vornik.ini"))));
    // One Yes is queued for the next question; the accepted start then writes lic=ano straight
    // away.
    env.dialogs->answers << Dialogs::Yes;
    {
        MainWindow window(env.dm);
        QVERIFY(window.start(nullptr));
        // Written at once, before any close.
        QFile ini(env.folder.file(QStringLiteral("setup/vornik.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("lic=ano"));
    }
    // Clearing the record isolates the third start: with lic=ano already on disk, no question is
    // asked.
    env.dialogs->shown.clear();
    MainWindow again(env.dm);
    QVERIFY(again.start(nullptr));
    QCOMPARE(env.dialogs->shown.size(), 0); // asked once per settings folder
}

void TestMainWindow::settingsRoundTrip()
{
    Env env;
    // The input has a UTF-8 BOM, CRLF line ends, an unknown key, a garbled number and a foreign
    // section, which the round trip must carry over or repair.
    env.folder.writeText(QStringLiteral("setup/vornik.ini"),
                         "\xEF\xBB\xBF[setup]\r\nlic=ano\r\nmykey=kept\r\nzapdnu2spine=garbage\r\n[other]\r\nx=1\r\n");
    {
        MainWindow window(env.dm);
        QVERIFY(window.start(nullptr));
        window.show();
        SettingsPages& p = window.settingsPages();
        QCOMPARE(child<QSpinBox>(p, "zapdnu2spine")->value(), 14); // a garbled value falls back to its default
        // Keys missing from the file come up with their defaults: 30 days, newverchb on, userschb
        // off.
        QCOMPARE(child<QDoubleSpinBox>(p, "defaultborrowdaysjvs")->value(), 30.0);
        QVERIFY(child<QCheckBox>(p, "newverchb")->isChecked());
        QVERIFY(!child<QCheckBox>(p, "userschb")->isChecked());
        child<QSpinBox>(p, "zapdnu0spine")->setValue(3);
        child<QLineEdit>(p, "ciselnaradale")->setText(QStringLiteral("2024/"));
        // setupfromdbchb is saved to extra.ini rather than vornik.ini, as the checks after close
        // show.
        child<QCheckBox>(p, "setupfromdbchb")->setChecked(true);
        window.close();
    }
    QFile ini(env.folder.file(QStringLiteral("setup/vornik.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The BOM is kept at the start of the rewritten file.
    QVERIFY(text.startsWith("\xEF\xBB\xBF"));
    // The unknown mykey and the [other] section survive, the edited values are written, and
    // untouched defaults such as zapdnu5spine=128 appear too; userschb is saved under the key
    // users.
    for (const char* expected : {"mykey=kept", "[other]", "x=1", "zapdnu0spine=3", "zapdnu5spine=128",
                                 "ciselnaradale=2024/", "newverchb=1", "users=0", "lic=ano"})
        QVERIFY2(text.contains(expected), expected);
    QFile extra(env.folder.file(QStringLiteral("extra.ini")));
    QVERIFY(extra.open(QIODevice::ReadOnly));
    QVERIFY(extra.readAll().contains("setupfromdbchb=1"));
    // Closing also creates grids.ini, although no grid setting was changed.
    QVERIFY(QFile::exists(env.folder.file(QStringLiteral("grids.ini"))));
}

// One workstation stores its settings folder at close; a fresh one restores it at start, before it reads the
// settings and the staff list.
void TestMainWindow::settingsSharedThroughDatabase()
{
    QTemporaryDir temp; // the archives' temporary copies stay out of the shared /tmp
    qputenv("TMPDIR", temp.path().toUtf8());
    // The guard unsets TMPDIR when the test returns, a failed QVERIFY included, so later code in
    // the process does not inherit the temporary path.
    auto restoreTemp = qScopeGuard([] { qunsetenv("TMPDIR"); });
    Env env;
    {
        MainWindow window(env.dm);
        QVERIFY(window.start(nullptr));
        window.show();
        // setuptodbchb makes the close store the settings folder in the files table as setup.zip.
        child<QCheckBox>(window.settingsPages(), "setuptodbchb")->setChecked(true);
        child<QPlainTextEdit>(window.settingsPages(), "pracovnicim")->setPlainText(QStringLiteral("Jana"));
        child<QLineEdit>(window.settingsPages(), "nazevfirmyle")->setText(QStringLiteral("Půjčovna s.r.o."));
        window.close();
    }
    // The stored copy is expected as exactly one row named setup.zip.
    QVERIFY(env.dm.db().scalar(QStringLiteral("select count(*) from files where filename='setup.zip'")).toInt() == 1);

    // The settings folder is lost; this workstation restores it from the database.
    QDir(env.folder.file(QStringLiteral("setup"))).removeRecursively();
    QDir().mkpath(env.folder.file(QStringLiteral("setup")));
    // extra.ini lies outside the settings folder, so it is written by hand here to switch on
    // restoring from the database at the next start.
    env.folder.writeText(QStringLiteral("extra.ini"), "[setup]\r\nsetupfromdbchb=1\r\n");
    // With restoring on, start unpacks setup.zip before it reads settings and staff, so the values
    // typed in the first window come back.
    MainWindow again(env.dm);
    QVERIFY(again.start(nullptr));
    QCOMPARE(env.dialogs->shown.size(), 0); // the terms were accepted in the restored vornik.ini
    QCOMPARE(child<QPlainTextEdit>(again.settingsPages(), "pracovnicim")->toPlainText(), QStringLiteral("Jana"));
    QCOMPARE(child<QLineEdit>(again.settingsPages(), "nazevfirmyle")->text(), QStringLiteral("Půjčovna s.r.o."));
}

void TestMainWindow::keyboardAndAssistiveTechnology()
{
    Env env;
    MainWindow window(env.dm);
    QVERIFY(window.start(nullptr));
    window.show();
    // The focus check needs an active window; the wait fails the test if the platform never
    // activates it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Up and Down work in the loans list at once.
    QCOMPARE(QApplication::focusWidget(), window.grid());
    // A label that shows text is read by its text: a name of its own would hide what it says.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Labels with empty text are skipped, so icon-only labels may still carry an accessible
        // name.
        if (!label->text().isEmpty())
            QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    }
    // The status bar is held to the same rule: it must have no accessible name of its own.
    QVERIFY(window.statusBar()->accessibleName().isEmpty());
}

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
