/*
 * Drives the loan card through the main window's actions under a fixed clock, a Czech locale and
 * scripted dialogs, then checks the stored record or the widgets. Env writes the settings and a
 * two-name staff list, starts the window and gives it a card. withCard queues a zero-delay timer
 * before triggering an action, so the test body runs inside the card's modal loop, and the card is
 * rejected afterwards if it is still open. Widgets are found by object name through child<>, and
 * stored loads a record fresh from the database.
 */
#include "AppTestEnv.h"
#include "Clock.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"
#include "FindChild.h"
#include "LoanCardDialog.h"
#include "LoanRecord.h"
#include "MainWindow.h"
#include "ScriptedDialogs.h"
#include "SettingsPages.h"
#include "TestEnv.h"
#include "Users.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

struct Env : Clocked, AppTestEnv
{
    Env()
    {
        prepareSettings();
        folder.writeText(QStringLiteral("setup/pracovnici"), "Jan\nEva\n");
        window = std::make_unique<MainWindow>(dm);
        // start gets nullptr, and its result is kept in ok for the tests to assert instead of
        // failing inside the constructor.
        ok = window->start(nullptr);
        dm.globals().userName = QStringLiteral("eva");
        card = std::make_unique<LoanCardDialog>(dm, window.get());
        window->setLoanCard(card.get());
        window->show();
    }
    ~Env()
    {
        // The card's parent is the window, so it is destroyed first; otherwise the window would
        // delete it and the unique_ptr would delete it again.
        card.reset();
        window.reset();
    }
    // Runs the action; while the modal card is open, does what the test says and closes it.
    void withCard(const char* action, const std::function<void(LoanCardDialog&)>& inside)
    {
        bool ran = false;
        // A zero-delay timer fires only once an event loop runs, that is inside the modal card
        // that trigger opens; ran then shows that the card really opened.
        QTimer::singleShot(0, card.get(), [&] {
            ran = true;
            inside(*card);
            if (card->isVisible())
                card->reject();
        });
        window->action(QLatin1String(action))->trigger();
        QVERIFY(ran);
    }
    LoanRecord stored(qint64 id)
    {
        LoanRecord r;
        // load's return value is ignored, so the comparisons run on whatever r holds afterwards.
        LoanRecord::load(dm.db(), id, &r);
        return r;
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LoanCardDialog> card;
    bool ok = false;
};

} // namespace

class TestLoanCard : public QObject
{
    Q_OBJECT

private slots:
    void createEditSaveReopen();
    void closeQuestionSaves();
    void dueDatePresetAndStatus();
    void typedDate_data();
    void typedDate();
    void customerUnassign();
    void readOnlyUser();
    void ownCounterAndOwnNumber();
    void keyboardWalksTheCard();
};

void TestLoanCard::createEditSaveReopen()
{
    Env env;
    QVERIFY(env.ok);
    qint64 id = 0;
    env.withCard("novaza", [&](LoanCardDialog& card) {
        id = card.loanId();
        // A new card gets its id at once and shows it in the number label; in a fresh database the
        // first loan is 1.
        QCOMPARE(child<QLabel>(card, "cislozapujckyl")->text(), QString::number(id));
        QCOMPARE(child<QComboBox>(card, "person1zcb")->count(), 2); // the staff names
        child<QLineEdit>(card, "customerzle")->setText(QStringLiteral("Nováková"));
        child<QDoubleSpinBox>(card, "advancezjvs")->setValue(500.5);
        // The spaces are typed on purpose: the stored accessories text comes back trimmed.
        child<QLineEdit>(card, "accessorieszle")->setText(QStringLiteral("  nabíječka  "));
        child<QComboBox>(card, "person1zcb")->setEditText(QStringLiteral("Jan"));
        if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
            card.grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/loancard.png"));
        // The save button closes the card, so withCard's reject is skipped and no save question is
        // asked.
        child<QPushButton>(card, "ulozitazavritzb")->click();
        QVERIFY(!card.isVisible());
    });
    QCOMPARE(id, qint64(1));
    QCOMPARE(env.dialogs->shown.size(), 0); // saved with the button: no question
    LoanRecord r = env.stored(id);
    QCOMPARE(r.customer, QStringLiteral("Nováková"));
    QCOMPARE(r.advance, 500.5);
    QCOMPARE(r.accessories, QStringLiteral("nabíječka"));
    QCOMPARE(r.person1, QStringLiteral("Jan"));
    // ownnumber defaults to the id as text and datefrom to the clock's now, and the log gets two
    // lines: one for creating the loan and one for editing it.
    QCOMPARE(r.ownnumber, QStringLiteral("1"));
    QCOMPARE(r.datefrom, DayNumber::fromDateTime(env.clock.now()));
    QCOMPARE(r.loanlog.split(QLatin1Char('\n')).size(), 2);
    QVERIFY(r.loanlog.contains(QStringLiteral("vytvořil: eva")));
    QVERIFY(r.loanlog.contains(QStringLiteral("upravil: eva")));
    // The list shows the loan and stands on it.
    QCOMPARE(env.window->currentLoanId(), id);

    // "zobrazit log": the current loan's log as a text file named by the moment, opened with its program.
    QTemporaryDir temp;
    // TMPDIR moves the temporary folder for this action only, and the scripted shell records the
    // path it was asked to open.
    qputenv("TMPDIR", temp.path().toUtf8());
    env.window->action(QStringLiteral("loga"))->trigger();
    qunsetenv("TMPDIR");
    QCOMPARE(env.shell->opened.size(), 1);
    const QString logFile = env.shell->opened.first();
    QCOMPARE(QFileInfo(logFile).fileName(), QStringLiteral("46083,4166666667.txt")); // 2 March 2026 10:00, Czech
    QFile written(logFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), r.loanlog);

    env.withCard("otevritza", [&](LoanCardDialog& card) {
        QCOMPARE(child<QLineEdit>(card, "customerzle")->text(), QStringLiteral("Nováková"));
        QCOMPARE(child<QDoubleSpinBox>(card, "advancezjvs")->value(), 500.5);
        child<QPlainTextEdit>(card, "notezm")->setPlainText(QStringLiteral("vráceno bez závad"));
        child<DayNumberEdit>(card, "returnedzdtp")->setDayNumber(DayNumber::fromDate(QDate(2026, 3, 5)));
        child<QPushButton>(card, "ulozitazavritzb")->click();
    });
    r = env.stored(id);
    QCOMPARE(r.note, QStringLiteral("vráceno bez závad"));
    QCOMPARE(DayNumber::toDate(r.returned), QDate(2026, 3, 5));
    // Reopening and saving adds a third log line.
    QCOMPARE(r.loanlog.split(QLatin1Char('\n')).size(), 3);
}

void TestLoanCard::closeQuestionSaves()
{
    Env env;
    // Rejecting an edited card asks whether to save, and this Yes saves it.
    env.dialogs->answers << Dialogs::Yes;
    qint64 id = 0;
    env.withCard("novaza", [&](LoanCardDialog& card) {
        id = card.loanId();
        child<QLineEdit>(card, "customerzle")->setText(QStringLiteral("Dvořák"));
    });
    QCOMPARE(env.dialogs->texts(), QStringList{env.dm.lex(Lexicon::SaveChangesQuestion)});
    QCOMPARE(env.stored(id).customer, QStringLiteral("Dvořák"));

    // Declined: the loan stays with its empty values.
    env.withCard("novaza", [&](LoanCardDialog& card) {
        id = card.loanId();
        child<QLineEdit>(card, "customerzle")->setText(QStringLiteral("nic"));
    });
    // No answer is queued here, so the customer stays empty, yet the loan was still created: its
    // counter is 2.
    QCOMPARE(env.stored(id).customer, QString());
    QCOMPARE(env.stored(id).counter, 2);
}

void TestLoanCard::dueDatePresetAndStatus()
{
    Env env;
    env.withCard("novaza", [&](LoanCardDialog& card) {
        // The due date starts at now plus 30 days and the status begins with the open-loan text;
        // the returned field is empty and shows blank.
        QCOMPARE(child<DayNumberEdit>(card, "datetozdtp")->dayNumber(), DayNumber::fromDateTime(env.clock.now()) + 30);
        QVERIFY(
            child<QStatusBar>(card, "zapujckasb")->currentMessage().startsWith(env.dm.lex(Lexicon::OpenLoanRemaining)));
        QVERIFY(child<DayNumberEdit>(card, "returnedzdtp")->isEmptyDate());
        QCOMPARE(child<DayNumberEdit>(card, "returnedzdtp")->text().trimmed(), QString());
        QVERIFY(!child<DayNumberEdit>(card, "datetozdtp")->text().trimmed().isEmpty());
    });
    // Unchecking this setting turns the preset off for the next card, which then shows the
    // no-due-date status.
    child<QCheckBox>(env.window->settingsPages(), "defaultborrowdayschb")->setChecked(false);
    env.withCard("novaza", [&](LoanCardDialog& card) {
        QVERIFY(child<DayNumberEdit>(card, "datetozdtp")->isEmptyDate());
        QCOMPARE(child<QStatusBar>(card, "zapujckasb")->currentMessage(), env.dm.lex(Lexicon::NoDueDate));
    });
}

void TestLoanCard::typedDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: refused
    // A date alone gives midnight and a date with a time keeps its seconds; text that is no date,
    // or an impossible day, expects an invalid value, meaning refused.
    QTest::newRow("date only") << "31.12.2024" << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
    QTest::newRow("date and time") << "1.2.2025 13:45:10" << QDateTime(QDate(2025, 2, 1), QTime(13, 45, 10));
    QTest::newRow("not a date") << "zítra" << QDateTime();
    QTest::newRow("impossible day") << "31.2.2025" << QDateTime();
}

void TestLoanCard::typedDate()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    Env env;
    env.dialogs->inputs << text;
    env.withCard("novaza", [&](LoanCardDialog& card) {
        // With no target the command returns before asking, so the queued input is unused and gets
        // cleared and queued again.
        card.enterDateByHand(); // no target yet: nothing happens
        QCOMPARE(env.dialogs->shown.size(), 0);
        env.dialogs->inputs.clear();
        env.dialogs->inputs << text;
        // setDateTarget makes the returned field the target directly, without pointer or focus
        // events.
        card.setDateTarget(child<DayNumberEdit>(card, "returnedzdtp"));
        card.enterDateByHand();
        QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::ChangeDateTo));
        if (expected.isValid()) {
            QCOMPARE(child<DayNumberEdit>(card, "returnedzdtp")->dayNumber(), DayNumber::fromDateTime(expected));
            // The shown text holds only the date in dd.MM.yyyy, even where the day number keeps a
            // time such as 13:45:10.
            QCOMPARE(child<DayNumberEdit>(card, "returnedzdtp")->text(),
                     expected.toString(QStringLiteral("dd.MM.yyyy")));
        } else {
            QVERIFY(child<DayNumberEdit>(card, "returnedzdtp")->isEmptyDate());
            QCOMPARE(env.dialogs->shown.size(), 2);
            // A refused text leaves the field empty and adds an error whose text starts with the
            // wrong-format text and a space.
            QVERIFY(env.dialogs->shown.at(1).text.startsWith(env.dm.lex(Lexicon::WrongDateFormat) + QLatin1Char(' ')));
        }
        card.clearDate();
        QVERIFY(child<DayNumberEdit>(card, "returnedzdtp")->isEmptyDate());
    });
}

void TestLoanCard::customerUnassign()
{
    Env env;
    env.withCard("novaza", [&](LoanCardDialog& card) {
        // With no customer linked the button shows "..", so unlinking asks nothing. Once a
        // customer is linked, Yes unlinks it, resetting the button while the typed name stays.
        card.unlinkCustomer(); // ".": nothing to ask
        QCOMPARE(env.dialogs->shown.size(), 0);
        card.setCustomer(42, QStringLiteral("Firma s.r.o."));
        env.dialogs->answers << Dialogs::Yes;
        card.unlinkCustomer();
        QCOMPARE(child<QPushButton>(card, "customerzb")->text(), QStringLiteral(".."));
        QCOMPARE(child<QLineEdit>(card, "customerzle")->text(), QStringLiteral("Firma s.r.o."));
        // Linking again before saving makes the stored record keep customer id 42.
        card.setCustomer(42, QStringLiteral("Firma s.r.o."));
        child<QPushButton>(card, "ulozitazavritzb")->click();
    });
    QCOMPARE(env.stored(1).customerid, qint64(42));
}

void TestLoanCard::readOnlyUser()
{
    Env env;
    env.withCard("novaza", [&](LoanCardDialog& card) { child<QPushButton>(card, "ulozitazavritzb")->click(); });
    // After one loan is saved the user becomes read-only. The reopened card must disable each edit
    // control listed below yet keep the save button enabled.
    env.dm.globals().userType = Users::UserReadonly;
    env.dialogs->shown.clear();
    env.withCard("otevritza", [&](LoanCardDialog& card) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 child<QLineEdit>(card, "customerzle"), child<DayNumberEdit>(card, "datefromzdtp"),
                 child<QComboBox>(card, "person1zcb"), child<QPlainTextEdit>(card, "notezm"),
                 child<QPushButton>(card, "customerzb"), child<QTableView>(card, "borrowedthingsgrid")})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(child<QPushButton>(card, "ulozitazavritzb")->isEnabled());
    });
    QCOMPARE(env.dialogs->shown.size(), 0); // closing asks nothing
}

void TestLoanCard::ownCounterAndOwnNumber()
{
    Env env;
    SettingsPages& pages = env.window->settingsPages();
    // A prefix plus the own-counter switch makes the number label show the prefix followed by the
    // counter.
    child<QLineEdit>(pages, "ciselnaradale")->setText(QStringLiteral("2024/"));
    child<QCheckBox>(pages, "vlastnipocitadlochb")->setChecked(true);
    env.withCard("novaza", [&](LoanCardDialog& card) {
        QCOMPARE(child<QLabel>(card, "cislozapujckyl")->text(), QStringLiteral("2024/1"));
    });
    child<QSpinBox>(pages, "vlastnipocitadlospine")->setValue(500);
    // Yes confirms the counter value 500, so the next card shows 501; No then answers the save
    // question when that card closes.
    env.dialogs->answers << Dialogs::Yes << Dialogs::No; // set the counter; then decline saving the new card
    child<QPushButton>(pages, "vlastnipocitadlob")->click();
    env.withCard("novaza", [&](LoanCardDialog& card) {
        QCOMPARE(child<QLabel>(card, "cislozapujckyl")->text(), QStringLiteral("2024/501"));
    });
    // Looking at the number series shows the counter of the newest loan.
    child<QSpinBox>(pages, "vlastnipocitadlospine")->setValue(0);
    pages.setCurrentWidget(child<QWidget>(pages, "zakladnits"));
    // Leaving the tab and coming back reloads the counter from the newest loan, overwriting the 0
    // set just before.
    pages.setCurrentWidget(child<QWidget>(pages, "ciselneradts"));
    QCOMPARE(child<QSpinBox>(pages, "vlastnipocitadlospine")->value(), 501);

    env.dialogs->shown.clear();
    env.dialogs->answers << Dialogs::Yes;
    // The number is typed with spaces around it and stored trimmed after the confirming Yes.
    env.dialogs->inputs << QStringLiteral(" X-1 ");
    // positionOn selects loan 2. editOwnNumber acts on that loan, and the list still stands on it
    // afterwards.
    env.window->positionOn(2);
    env.window->editOwnNumber();
    QCOMPARE(env.dialogs->shown.at(0).text, env.dm.lex(Lexicon::EditOwnNumberQuestion));
    QCOMPARE(env.dialogs->shown.at(1).caption, env.dm.lex(Lexicon::EditOwnNumberCaption));
    QCOMPARE(env.stored(2).ownnumber, QStringLiteral("X-1"));
    QCOMPARE(env.window->currentLoanId(), qint64(2));
}

void TestLoanCard::keyboardWalksTheCard()
{
    Env env;
    QVERIFY(env.ok);
    env.withCard("novaza", [&](LoanCardDialog& card) {
        const QStringList expected = {"datefromzdtp",   "datetozdtp",      "returnedzdtp", "customerzle",
                                      "customerzb",     "customerzbsb",    "advancezjvs",  "pricezjvs",
                                      "accessorieszle", "statusbeforezcb", "mileage0zjvs", "person1zcb",
                                      "statusafterzcb", "mileagezjvs",     "person2zcb",   "notezm"};
        // Tab from the first field visits the fields row by row, the empty "vráceno" date included.
        QStringList visited;
        QWidget* first = child<QWidget>(card, "datefromzdtp");
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // At most 40 Tab presses stop a focus loop that never reaches every field; the loop ends
        // once as many fields are seen as expected.
        for (int i = 0; i < 40 && visited.size() < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            while (focus && !expected.contains(focus->objectName()))
                focus = focus->parentWidget(); // the line edit inside an editable combo box
            // Repeats in a row are dropped, since a field with date sections keeps the focus for
            // several Tabs.
            if (focus && (visited.isEmpty() || visited.last() != focus->objectName()))
                visited << focus->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    });
}

// QTEST_MAIN creates a full QApplication, which the window, focus and key events need.
QTEST_MAIN(TestLoanCard)
#include "tst_loancard.moc"
