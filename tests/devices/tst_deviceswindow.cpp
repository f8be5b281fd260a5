/*
 * Drives the devices list window and the device card through their widgets, as a user would from
 * the main window or from a loan card, and then checks the database rows and settings left behind.
 * Env builds the main window, loan card, devices window and device card in the order the program
 * wires them, seeds three devices, and destroys them in reverse order. Modal windows go through
 * whileOpen, where a trigger opens the dialog and a body runs while it is shown. Message boxes and
 * prompts are scripted through env.dialogs: answers and inputs are queued before the action that
 * asks, and shown records what was displayed.
 */
#include "AppTestEnv.h"
#include "DatePopup.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"
#include "DeviceCardDialog.h"
#include "DeviceRecord.h"
#include "DeviceSettingsTabs.h"
#include "DevicesList.h"
#include "DevicesWindow.h"
#include "FindChild.h"
#include "IniFile.h"
#include "ListQueryModel.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoanRecord.h"
#include "MainWindow.h"
#include "WhileOpen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The windows wired as the program wires them, on a database with three devices due for service.
struct Env : Clocked, AppTestEnv
{
    Env()
    {
        // Settings must be prepared before MainWindow is built; ok keeps the result of start, and
        // each test verifies it first.
        prepareSettings();
        window = std::make_unique<MainWindow>(dm);
        ok = window->start(nullptr);
        // This user name is the one the device card later writes into the internal log.
        dm.globals().userName = QStringLiteral("eva");
        card = std::make_unique<LoanCardDialog>(dm, window.get());
        devices = std::make_unique<DevicesWindow>(dm, window.get());
        deviceCard = std::make_unique<DeviceCardDialog>(dm, devices.get());
        // The devices window opens this card both for new devices and for existing ones.
        devices->setCard(deviceCard.get());
        // Each device is due soon plus its number of days, that is 4, 5 and 6 days after the
        // clock's now, and the empty names from create are replaced by the three listed names.
        const double soon = DayNumber::fromDateTime(clock.now()) + 3;
        for (const char* name : {"vrtačka", "Pila", "ŠROUBOVÁK"}) {
            const qint64 number = DeviceRegister::create(dm.db(), QString());
            dm.db().exec(QStringLiteral("update devices set devicename=:n, nextdate=:d where devicenumber=:p"),
                         {{QStringLiteral("n"), QString::fromUtf8(name)},
                          {QStringLiteral("d"), soon + number},
                          {QStringLiteral("p"), number}});
        }
        // The overview file is written before devices->start, so the window's overview menu lists
        // it; its line holds the shown name before the semicolon.
        QDir().mkpath(dm.globals().reportsFolder + QStringLiteral("cs/reviews"));
        folder.writeText(QStringLiteral("reports/cs/reviews/dreviews.txt"), "přehled servisů;servisy.fr3\n");
        devices->start();
        window->setDevicesWindow(devices.get());
        window->setLoanCard(card.get());
        // Picking items on the loan card opens the devices window for that loan target.
        card->setItemsPicker([this](const LoanItems::Target& target) { devices->showForLoan(target); });
        window->show();
    }
    // Reset in reverse order of creation, so each dialog is destroyed before the window it was
    // created with.
    ~Env()
    {
        deviceCard.reset();
        devices.reset();
        card.reset();
        window.reset();
    }
    // Opens a modal window by the trigger; inside runs while it is open; then it is closed.
    void whileOpen(QDialog* dialog, const std::function<void()>& trigger, const std::function<void()>& inside)
    {
        ::whileOpen(dialog, trigger, inside);
    }
    // The list view inside the devices window, used for row counts, positioning and the current
    // key.
    ListView& list() { return devices->list().view(); }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LoanCardDialog> card;
    std::unique_ptr<DevicesWindow> devices;
    std::unique_ptr<DeviceCardDialog> deviceCard;
    // Result of MainWindow::start; each test stops at its first QVERIFY when it is false.
    bool ok = false;
};

} // namespace

class TestDevicesWindow : public QObject
{
    Q_OBJECT

private slots:
    void lendFromLoanCard();
    void newDeviceCard();
    void searchAndDelete();
    void cardDatesAndReadOnly();
};

// From the loan card: two devices added, one refused as already in this loan, one removed; the loan's save
// lists what is left.
void TestDevicesWindow::lendFromLoanCard()
{
    Env env;
    QVERIFY(env.ok);
    // newLoan returns the new loan's id, used below to match the refusal text and to reload the
    // record.
    const qint64 loan = env.card->newLoan();
    QVERIFY(loan > 0);
    env.whileOpen(
        env.card.get(), [&] { env.card->exec(); },
        [&] {
            env.whileOpen(
                env.devices.get(), [&] { child<QPushButton>(*env.card, "borrowedthingsb")->click(); },
                [&] {
                    // The window was opened by the card's items button and shows the lend action
                    // along with all three devices.
                    QCOMPARE(env.devices->caller(), QStringLiteral("borrowedthingsb"));
                    QCOMPARE(env.devices->windowTitle(), env.lex(Lexicon::DevicesCaption));
                    QAction* lend = env.devices->action(QStringLiteral("zarizenidodokladua"));
                    QVERIFY(lend->isVisible());
                    QCOMPARE(env.list().rowCount(), 3);
                    // Devices 1, 2, then 1 again; each attempt queues a Yes for its question
                    // before the lend action fires.
                    for (qint64 device : {1, 2, 1}) {
                        QVERIFY(env.list().positionOn(device));
                        env.dialogs->answers.enqueue(Dialogs::Yes);
                        lend->trigger();
                    }
                    // Screenshots are taken only when the environment variable names a folder; the
                    // page is switched back afterwards so the test goes on from the list page.
                    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS")) {
                        const QString folder = qEnvironmentVariable("VORNIK_SCREENSHOTS");
                        env.devices->grab().save(folder + QStringLiteral("/devices.png"));
                        auto* pages = child<QTabWidget>(*env.devices, "zarizenipc");
                        pages->setCurrentIndex(1);
                        for (int tab = 0; tab < 4; ++tab) {
                            env.devices->settingsTabs().setCurrentIndex(tab);
                            env.devices->grab().save(folder + QStringLiteral("/devices-settings%1.png").arg(tab));
                        }
                        pages->setCurrentIndex(0);
                    }
                });
            // Two questions and, for the third, the refusal naming this loan's id.
            QCOMPARE(env.dialogs->shown.size(), 3);
            // The question ends with the device number and a spaced question mark.
            QCOMPARE(env.dialogs->shown[0].text, env.lex(Lexicon::LendQuestion) + QStringLiteral(" 1 ?"));
            QCOMPARE(env.dialogs->shown[2].icon, Dialogs::Icon::Error);
            QCOMPARE(env.dialogs->shown[2].text, env.lex(Lexicon::AlreadyLent) + QString::number(loan));
            QTableView* items = env.card->itemsGrid();
            QCOMPARE(items->model()->rowCount(), 2);

            // Back in the list, it stands on the device of the card's current item.
            items->setCurrentIndex(items->model()->index(1, 0));
            // Row 1 of the items grid is device 2, so pickItems must place the list on key 2.
            env.whileOpen(
                env.devices.get(), [&] { env.card->pickItems(); },
                [&] { QCOMPARE(env.list().currentKey(), qint64(2)); });

            // Row 0 is device 1; removing it asks with the device name in quotes and the
            // irreversible warning, answered by the queued Yes.
            items->setCurrentIndex(items->model()->index(0, 0));
            env.dialogs->answers.enqueue(Dialogs::Yes);
            env.card->removeItem();
            QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::DeleteItemQuestion) +
                                                         QStringLiteral(" \"vrtačka\" ? ") +
                                                         env.lex(Lexicon::Irreversible));
            QCOMPARE(items->model()->rowCount(), 1);
            // Saving closes the card, which ends the outer whileOpen.
            child<QPushButton>(*env.card, "ulozitazavritzb")->click();
        });
    LoanRecord stored;
    QVERIFY(LoanRecord::load(env.dm.db(), loan, &stored));
    // things lists the names of the items left, here the single remaining device.
    QCOMPARE(stored.things, QStringLiteral("Pila"));

    // The overviews are listed, disabled until printing comes.
    const QList<QAction*> overviews = child<QMenu>(*env.devices, "sestavyg")->actions();
    // The one line of the overview file gives one menu action, named by its first field.
    QCOMPARE(overviews.size(), 1);
    QCOMPARE(overviews[0]->text(), QStringLiteral("přehled servisů"));
    QVERIFY(!overviews[0]->isEnabled());

    // From the main window the action is hidden.
    env.whileOpen(
        env.devices.get(), [&] { env.window->action(QStringLiteral("zarizenizapa"))->trigger(); },
        [&] { QVERIFY(!env.devices->action(QStringLiteral("zarizenidodokladua"))->isVisible()); });
}

void TestDevicesWindow::newDeviceCard()
{
    Env env;
    QVERIFY(env.ok);
    // The price made mandatory on the settings tab takes effect at the next showing of the card.
    child<QCheckBox>(env.devices->settingsTabs(), "ppricechb")->setChecked(true);
    qint64 number = 0;
    env.whileOpen(
        env.devices.get(), [&] { env.devices->showRegister(); },
        [&] {
            env.whileOpen(
                env.deviceCard.get(), [&] { env.devices->action(QStringLiteral("novezarizenia"))->trigger(); },
                [&] {
                    DeviceCardDialog& card = *env.deviceCard;
                    // deviceNumber is the number the new device gets, 4 after the three seeded
                    // ones.
                    number = card.deviceNumber();
                    QCOMPARE(child<QLabel>(card, "cislozarizenil")->text(), QStringLiteral("4"));
                    // A new card starts with an interval of 365 days, and the status bar shows the
                    // same figure.
                    QCOMPARE(child<QSpinBox>(card, "intervaldayjvspine")->value(), 365);
                    QVERIFY(child<QStatusBar>(card, "devicesb")->currentMessage().contains(QStringLiteral(": 365 ")));
                    // Earlier device names are not offered by default; earlier types would be.
                    QCOMPARE(child<QComboBox>(card, "devicenamecb")->count(), 0);
                    child<QComboBox>(card, "devicenamecb")->setEditText(QStringLiteral("Kompresor"));
                    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
                        card.grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") +
                                         QStringLiteral("/devicecard.png"));
                    // With the price mandatory and not yet filled in, save shows the
                    // mandatory-field message, keeps the card open and moves focus to the price
                    // field.
                    child<QPushButton>(card, "ulozitzarizenib")->click();
                    QVERIFY(card.isVisible());
                    QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::MandatoryFieldEmpty));
                    QCOMPARE(card.focusWidget(), child<QWidget>(card, "pricejvspine"));
                    child<QDoubleSpinBox>(card, "pricejvspine")->setValue(1200);
                    // With the price filled in, save closes the card.
                    child<QPushButton>(card, "ulozitzarizenib")->click();
                    QVERIFY(!card.isVisible());
                });
            // The list was read again and stands on the new device.
            QCOMPARE(env.list().currentKey(), number);
        });
    // The stored record has the typed name and price, today's date from the test clock as evidence
    // date, an empty sale date, and a two-line log: one line for the creation and one for the
    // edit, both naming the user set in Env.
    DeviceRecord stored;
    QVERIFY(DeviceRecord::load(env.dm.db(), number, &stored));
    QCOMPARE(stored.values.value(QStringLiteral("devicename")).toString(), QStringLiteral("Kompresor"));
    QCOMPARE(stored.values.value(QStringLiteral("price")).toDouble(), 1200.0);
    QCOMPARE(stored.values.value(QStringLiteral("evidencedate")).toDouble(),
             DayNumber::fromDate(env.clock.now().date()));
    QCOMPARE(stored.values.value(QStringLiteral("saledate")).toDouble(), DayNumber::Empty);
    const QStringList log = stored.values.value(QStringLiteral("internallog")).toString().split(QLatin1Char('\n'));
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].contains(QStringLiteral("vytvořil: eva")));
    QVERIFY(log[1].contains(QStringLiteral("upravil: eva")));

    // The settings reach vornik.ini when the window closes.
    IniFile ini;
    // The checked box is stored as 1 under its object name in the visibility section, and the
    // setup section's lic entry reads ano.
    QVERIFY(ini.load(env.folder.file(QStringLiteral("setup/vornik.ini"))));
    QCOMPARE(ini.value(QStringLiteral("viditelnost"), QStringLiteral("ppricechb")), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("setup"), QStringLiteral("lic")), QStringLiteral("ano"));
}

void TestDevicesWindow::searchAndDelete()
{
    Env env;
    QVERIFY(env.ok);
    ListView& list = env.list();
    struct Case
    {
        const char* words;
        int rows;
    };
    // Czech letters without regard to case; words that would end the literal or act as patterns find only
    // themselves.
    const Case cases[] = {{"šroubovák", 1}, {"VRTAČKA", 1}, {"' or 1=1 --", 0}, {"%", 0},
                          {"_", 0},         {"pi la", 1},   {"pila vrt", 0},    {"a", 2}};
    // Each search takes its words from the queued input and must leave the model without an error.
    // "pi la" finds one device because each word matches on its own, while "pila vrt" needs both
    // words in the same device and finds none.
    for (const Case& c : cases) {
        env.dialogs->inputs.enqueue(QString::fromUtf8(c.words));
        env.devices->action(QStringLiteral("podlevsehoa"))->trigger();
        QVERIFY2(list.model()->errorString().isEmpty(), c.words);
        QCOMPARE(list.rowCount(), c.rows);
    }
    // The prompt was shown under the search-words caption.
    QCOMPARE(env.dialogs->shown.last().caption, env.lex(Lexicon::SearchWordsCaption));

    // Deleting the highest number gives it out again.
    env.devices->action(QStringLiteral("obnovitfiltra"))->trigger();
    // Restoring the filter brings back all three devices.
    QCOMPARE(list.rowCount(), 3);
    QVERIFY(list.positionOn(3));
    env.dialogs->answers.enqueue(Dialogs::Yes);
    // The delete asks with the device number and the irreversible warning; after the Yes the list
    // has two rows and create hands out number 3 again.
    env.devices->action(QStringLiteral("odstranita"))->trigger();
    QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::DeleteDeviceQuestion) + QStringLiteral(" 3 ? ") +
                                                 env.lex(Lexicon::IrreversibleOperation));
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(DeviceRegister::create(env.dm.db(), QString()), 3);
}

// "zadat ručně" on a date, the owner's removal, and a read-only user who can only save what is there.
void TestDevicesWindow::cardDatesAndReadOnly()
{
    Env env;
    QVERIFY(env.ok);
    // Device 1 gets an owner id and name directly in the table, so the card shows the id on the
    // owner button.
    env.dm.db().exec(QStringLiteral("update devices set ownerid=7, owner='Novák' where devicenumber=1"));
    QVERIFY(env.list().positionOn(1));
    env.whileOpen(
        env.deviceCard.get(), [&] { env.devices->openDevice(); },
        [&] {
            DeviceCardDialog& card = *env.deviceCard;
            auto* sale = child<DayNumberEdit>(card, "saledatedtp");
            QVERIFY(sale->isEmptyDate());
            // Points the date popup at the sale date edit, so entering a date by hand writes
            // there.
            card.datePopup().setTarget(sale);
            // The edit's day number after each typed text must be the expected one: a date sets
            // it, unreadable text leaves the previous day, one date maps to the empty day, a date
            // with time keeps the time, and blanks clear it.
            const struct
            {
                const char* typed;
                double expected;
            } typed[] = {{"5.4.2026", DayNumber::fromDate(QDate(2026, 4, 5))},
                         {"abc", DayNumber::fromDate(QDate(2026, 4, 5))}, // refused, kept
                         {"31.12.1899", DayNumber::Empty},
                         {"12.1.2027 8:30", DayNumber::fromDateTime(QDateTime(QDate(2027, 1, 12), QTime(8, 30)))},
                         {"  ", DayNumber::Empty}};
            for (const auto& t : typed) {
                env.dialogs->inputs.enqueue(QString::fromUtf8(t.typed));
                card.datePopup().enterDateByHand();
                QCOMPARE(sale->dayNumber(), t.expected);
            }
            // The refused text must have shown an error whose message starts with the wrong-format
            // text and a space.
            const auto error =
                std::find_if(env.dialogs->shown.cbegin(), env.dialogs->shown.cend(),
                             [](const ScriptedDialogs::Shown& d) { return d.icon == Dialogs::Icon::Error; });
            QVERIFY(error != env.dialogs->shown.cend());
            QVERIFY(error->text.startsWith(env.lex(Lexicon::WrongDateFormat) + QLatin1Char(' ')));

            // Removing the owner's contact keeps the owner's name.
            QCOMPARE(child<QPushButton>(card, "vlastnikzb")->text(), QStringLiteral("7"));
            // Clearing the owner asks first; after the Yes the button shows ".." instead of the
            // id.
            env.dialogs->answers.enqueue(Dialogs::Yes);
            child<QToolButton>(card, "vlastnikzbsb")->click();
            QCOMPARE(child<QPushButton>(card, "vlastnikzb")->text(), QStringLiteral(".."));
            child<QPushButton>(card, "ulozitzarizenib")->click();
        });
    // After the save, the owner id is 0 with the name kept, and the sale date is empty because
    // blanks were typed last.
    DeviceRecord stored;
    QVERIFY(DeviceRecord::load(env.dm.db(), 1, &stored));
    QCOMPARE(stored.values.value(QStringLiteral("ownerid")).toLongLong(), 0);
    QCOMPARE(stored.values.value(QStringLiteral("owner")).toString(), QStringLiteral("Novák"));
    QCOMPARE(stored.values.value(QStringLiteral("saledate")).toDouble(), DayNumber::Empty);

    // With the user type set to "user readonly", the next opening disables the editing widgets
    // while save stays enabled.
    env.dm.globals().userType = QStringLiteral("user readonly");
    // Shown dialogs are cleared so the count at the end covers only this second opening.
    env.dialogs->shown.clear();
    env.whileOpen(
        env.deviceCard.get(), [&] { env.devices->openDevice(); },
        [&] {
            DeviceCardDialog& card = *env.deviceCard;
            QVERIFY(!child<QWidget>(card, "devicenamecb")->isEnabled());
            QVERIFY(!child<QWidget>(card, "nextdatedtp")->isEnabled());
            QVERIFY(!child<QWidget>(card, "activechb")->isEnabled());
            QVERIFY(!child<QWidget>(card, "vlastnikzbsb")->isEnabled());
            QVERIFY(child<QPushButton>(card, "ulozitzarizenib")->isEnabled());
        });
    QCOMPARE(env.dialogs->shown.size(), 0); // closing asks nothing
}

QTEST_MAIN(TestDevicesWindow)
#include "tst_deviceswindow.moc"
