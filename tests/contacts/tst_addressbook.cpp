/*
 * GUI tests drive the address book as the program wires it: Env builds the main window, loan card,
 * devices window, device card, address book and contact card on a database seeded with three
 * contacts, then connects the book's openers. Each test opens a window through whileOpen, works
 * the list and actions by object name and answers prompts through queues on env.dialogs. It then
 * checks what was saved through LoanRecord, DeviceRecord, ContactRecord or direct SQL. env.dialogs
 * and env.shell record the messages shown and the URLs or programs started, so these can be
 * compared with Lexicon texts.
 */
#include "AddressBookList.h"
#include "AddressBookWindow.h"
#include "AddressBookWiring.h"
#include "AppTestEnv.h"
#include "ContactCardDialog.h"
#include "ContactRecord.h"
#include "ContactsModel.h"
#include "DeviceCardDialog.h"
#include "DeviceRecord.h"
#include "DevicesList.h"
#include "DevicesWindow.h"
#include "FindChild.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoanRecord.h"
#include "MainWindow.h"
#include "WhileOpen.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// One seeded contact; ContactRegister::create hands out ids 1, 2 and 3 in array order, and the
// tests address contacts by those ids.
struct Contact
{
    const char* firm;
    const char* email;
    const char* phone;
    // Nonzero puts the contact into the second filter (pico>0); checking the blacklist box on the
    // card stores 1 here.
    int pico;
};

// Sorted by firm as the default filter lists them: Alfa, Firma, Černý.
const Contact contacts[] = {{"Alfa s.r.o.", "alfa@firma.cz", "602 123 456", 0},
                            {"Černý Jiří", "jiri@a.b", "1234567", 1},
                            {"Firma \"U Nováků\"", "x;y@firma.cz", "+420 777 888 999", 0}};

// The windows wired as the program wires them, on a database with three contacts and no loans or devices.
struct Env : Clocked, AppTestEnv
{
    // moreIni is handed to prepareSettings along with the standard settings; deleteAndExport uses
    // it to turn on multiselection and set a colour.
    explicit Env(const QByteArray& moreIni = {})
    {
        prepareSettings(moreIni);
        // The filter tagged default is the one the book opens with; both order by firm, which
        // fixes the row positions the tests select.
        folder.writeText(QStringLiteral("setup/filtryadrcs.txt"),
                         "všechny;select * from contacts order by firm asc;default\n"
                         "černá listina;select * from contacts where pico>0 order by firm asc\n");
        window = std::make_unique<MainWindow>(dm);
        // The main window starts before the contacts exist; every test checks ok first.
        ok = window->start(nullptr);
        for (const Contact& c : contacts) {
            const qint64 id = ContactRegister::create(dm.db());
            dm.db().exec(QStringLiteral("update contacts set firm=:f, email=:e, phone1=:p, pico=:b where contactid=:i"),
                         {{QStringLiteral("f"), QString::fromUtf8(c.firm)},
                          {QStringLiteral("e"), QString::fromUtf8(c.email)},
                          {QStringLiteral("p"), QString::fromUtf8(c.phone)},
                          {QStringLiteral("b"), c.pico},
                          {QStringLiteral("i"), id}});
        }
        card = std::make_unique<LoanCardDialog>(dm, window.get());
        devices = std::make_unique<DevicesWindow>(dm, window.get());
        deviceCard = std::make_unique<DeviceCardDialog>(dm, devices.get());
        book = std::make_unique<AddressBookWindow>(dm, window.get());
        contactCard = std::make_unique<ContactCardDialog>(dm, book.get());
        // Each window gets its card before start, and connectOpeners runs only once all five
        // windows exist.
        devices->setCard(deviceCard.get());
        devices->start();
        window->setDevicesWindow(devices.get());
        window->setLoanCard(card.get());
        book->setCard(contactCard.get());
        book->start();
        AddressBookWiring::connectOpeners(*book, *window, *card, *devices, *deviceCard);
        window->show();
    }
    // Children are reset before the windows that parent them, so no object is deleted first by its
    // QObject parent and then again by its unique_ptr.
    ~Env()
    {
        contactCard.reset();
        book.reset();
        deviceCard.reset();
        devices.reset();
        card.reset();
        window.reset();
    }
    ListView& list() { return book->list().view(); }
    QAction* act(const char* name) { return book->action(QLatin1String(name)); }
    // The address book from the main window, for tests that need no particular opener.
    void inBook(const std::function<void()>& inside)
    {
        // Opens the book through the main window's adresarzapa action and runs inside while the
        // book is shown.
        whileOpen(
            book.get(), [&] { window->action(QStringLiteral("adresarzapa"))->trigger(); }, inside);
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LoanCardDialog> card;
    std::unique_ptr<DevicesWindow> devices;
    std::unique_ptr<DeviceCardDialog> deviceCard;
    std::unique_ptr<AddressBookWindow> book;
    std::unique_ptr<ContactCardDialog> contactCard;
    bool ok = false;
};

} // namespace

class TestAddressBook : public QObject
{
    Q_OBJECT

private slots:
    void customerFromLoanCard();
    void listOpeners();
    void contactCard();
    void messaging();
    void deleteAndExport();
};

// The loan card's ".." opens the address book on the card's customer; the contact handed over is saved with the
// loan.
void TestAddressBook::customerFromLoanCard()
{
    Env env;
    QVERIFY(env.ok);
    // newLoan returns the new loan's id; refreshLoans brings it into the main list.
    const qint64 loan = env.card->newLoan();
    QVERIFY(loan > 0);
    env.window->refreshLoans();
    whileOpen(
        env.card.get(), [&] { env.card->exec(); },
        [&] {
            whileOpen(
                env.book.get(), [&] { child<QPushButton>(*env.card, "customerzb")->click(); },
                [&] {
                    // caller names the button that opened the book, and the vyvolaladrl label
                    // shows the same name.
                    QCOMPARE(env.book->caller(), QStringLiteral("customerzb"));
                    QCOMPARE(child<QLabel>(*env.book, "vyvolaladrl")->text(), QStringLiteral("customerzb"));
                    QCOMPARE(env.list().rowCount(), 3);
                    QCOMPARE(env.list().currentKey(), 1); // no customer yet: the first row
                    QVERIFY(env.list().positionOn(3));
                    // Opened from the loan card, the book closes as soon as it hands over a
                    // contact.
                    env.act("zakaznikdodokladua")->trigger();
                    QVERIFY(!env.book->isVisible());
                });
            // The button now shows the customer id and the line edit shows the firm; saving the
            // card writes both into the loan.
            QCOMPARE(child<QPushButton>(*env.card, "customerzb")->text(), QStringLiteral("3"));
            QCOMPARE(child<QLineEdit>(*env.card, "customerzle")->text(), QStringLiteral("Firma \"U Nováků\""));
            // Opened again, it stands on the card's customer.
            whileOpen(
                env.book.get(), [&] { child<QPushButton>(*env.card, "customerzb")->click(); },
                [&] { QCOMPARE(env.list().currentKey(), 3); });
            child<QPushButton>(*env.card, "ulozitazavritzb")->click();
        });
    LoanRecord stored;
    QVERIFY(LoanRecord::load(env.dm.db(), loan, &stored));
    QCOMPARE(stored.customerid, 3);
    QCOMPARE(stored.customer, QStringLiteral("Firma \"U Nováků\""));
}

// The loans list, the devices list and the device card each receive the contact; an empty list is refused.
void TestAddressBook::listOpeners()
{
    Env env;
    QVERIFY(env.ok);
    // Clears the recorded dialogs, opens the book, moves to the contact, queues the answer and
    // hands the contact over; value(0) returns a default Shown when nothing was shown.
    auto handOver = [&](const std::function<void()>& open, qint64 contact, Dialogs::Button answer) {
        env.dialogs->shown.clear();
        whileOpen(env.book.get(), open, [&] {
            QVERIFY(env.list().positionOn(contact));
            env.dialogs->answers.enqueue(answer);
            env.act("zakaznikdodokladua")->trigger();
            QVERIFY(env.book->isVisible()); // the lists' address book stays open
        });
        return env.dialogs->shown.value(0);
    };
    auto fromMain = [&] { env.window->action(QStringLiteral("adresarzapa"))->trigger(); };
    auto fromDevices = [&] { env.devices->action(QStringLiteral("adresara"))->trigger(); };

    // Empty lists: nothing to write into.
    ScriptedDialogs::Shown shown = handOver(fromMain, 1, Dialogs::Yes);
    QCOMPARE(shown.text, env.lex(Lexicon::NoLoanSelected));
    QCOMPARE(shown.icon, Dialogs::Icon::Error);
    shown = handOver(fromDevices, 1, Dialogs::Yes);
    QCOMPARE(shown.text, env.lex(Lexicon::NoDeviceSelected));

    const qint64 loan = env.card->newLoan();
    env.window->refreshLoans();
    env.window->positionOn(loan);
    // Answering No leaves the loan untouched, so customerid stays 0.
    shown = handOver(fromMain, 2, Dialogs::No);
    // The question is the lexicon text followed by " <loan id> ?".
    QCOMPARE(shown.text, env.lex(Lexicon::ContactIntoLoanQuestion) + QStringLiteral(" %1 ?").arg(loan));
    LoanRecord stored;
    QVERIFY(LoanRecord::load(env.dm.db(), loan, &stored));
    QCOMPARE(stored.customerid, 0);
    handOver(fromMain, 2, Dialogs::Yes);
    QVERIFY(LoanRecord::load(env.dm.db(), loan, &stored));
    QCOMPARE(stored.customerid, 2);
    QCOMPARE(stored.customer, QStringLiteral("Černý Jiří"));

    const qint64 device = DeviceRegister::create(env.dm.db(), QString());
    // The devices list is reopened so the new device becomes a row the book can write into.
    env.devices->list().view().open(QStringLiteral("select * from devices"));
    shown = handOver(fromDevices, 1, Dialogs::Yes);
    QCOMPARE(shown.text, env.lex(Lexicon::ContactAsOwnerQuestion) + QStringLiteral(" %1 ?").arg(device));
    DeviceRecord owned;
    QVERIFY(DeviceRecord::load(env.dm.db(), device, &owned));
    QCOMPARE(owned.values.value(QStringLiteral("ownerid")).toLongLong(), 1);
    QCOMPARE(owned.values.value(QStringLiteral("owner")).toString(), QStringLiteral("Alfa s.r.o."));

    // The device card's owner selector: the book stands on the owner; the chosen contact is saved with the device.
    QVERIFY(env.devices->list().view().positionOn(device));
    whileOpen(
        env.deviceCard.get(), [&] { env.devices->openDevice(); },
        [&] {
            whileOpen(
                env.book.get(), [&] { child<QPushButton>(*env.deviceCard, "vlastnikzb")->click(); },
                [&] {
                    QCOMPARE(env.book->caller(), QStringLiteral("vlastnikzb"));
                    // The device is owned by contact 1 at this point, so the book opens standing
                    // on it.
                    QCOMPARE(env.list().currentKey(), 1);
                    QVERIFY(env.list().positionOn(3));
                    env.act("zakaznikdodokladua")->trigger();
                });
            QCOMPARE(child<QPushButton>(*env.deviceCard, "vlastnikzb")->text(), QStringLiteral("3"));
            env.deviceCard->saveAndClose();
        });
    QVERIFY(DeviceRecord::load(env.dm.db(), device, &owned));
    QCOMPARE(owned.values.value(QStringLiteral("ownerid")).toLongLong(), 3);
    QCOMPARE(owned.values.value(QStringLiteral("owner")).toString(), QStringLiteral("Firma \"U Nováků\""));

    // Deleting the owner the open card shows leaves the card without an owner.
    whileOpen(
        env.deviceCard.get(), [&] { env.devices->openDevice(); },
        [&] {
            whileOpen(
                env.book.get(), [&] { child<QPushButton>(*env.deviceCard, "vlastnikzb")->click(); },
                [&] {
                    QCOMPARE(env.list().currentKey(), 3);
                    env.dialogs->answers.enqueue(Dialogs::Yes);
                    // Deleting contact 3 while the device card shows it as owner clears the card's
                    // owner button back to "..".
                    env.act("odstranitzakaa")->trigger();
                    QCOMPARE(env.list().rowCount(), 2);
                });
            QCOMPARE(child<QPushButton>(*env.deviceCard, "vlastnikzb")->text(), QStringLiteral(".."));
            env.deviceCard->saveAndClose();
        });
    QVERIFY(DeviceRecord::load(env.dm.db(), device, &owned));
    QCOMPARE(owned.values.value(QStringLiteral("ownerid")).toLongLong(), 0);
    // Only ownerid is cleared; the stored owner name keeps the deleted firm.
    QCOMPARE(owned.values.value(QStringLiteral("owner")).toString(), QStringLiteral("Firma \"U Nováků\""));
}

// "nový" leaves an empty contact; the card renames the contact's devices, marks the blacklist, reads the fee in
// the Czech format; a read-only user changes only the country.
void TestAddressBook::contactCard()
{
    Env env;
    QVERIFY(env.ok);
    // A device and a loan both name contact 1, so renaming the contact shows which one follows:
    // the device owner changes, the loan customer does not.
    env.dm.db().exec(QStringLiteral("insert into devices(devicename,owner,ownerid) values ('pila','Alfa s.r.o.',1)"));
    env.dm.db().exec(QStringLiteral("insert into loans(customer,customerid) values ('Alfa s.r.o.',1)"));
    ContactCardDialog& card = *env.contactCard;
    env.inBook([&] {
        whileOpen(
            &card, [&] { env.act("novya")->trigger(); },
            [&] {
                QCOMPARE(child<QLabel>(card, "idzakaznikal")->text(), QStringLiteral("4"));
                QCOMPARE(card.focusWidget(), child<QWidget>(card, "firmale"));
                child<QToolButton>(card, "zavritb")->click();
            });
        QCOMPARE(env.list().rowCount(), 4);
        QCOMPARE(env.list().currentKey(), 4);

        QVERIFY(env.list().positionOn(1));
        whileOpen(
            &card, [&] { env.act("otevritadresua")->trigger(); },
            [&] {
                QCOMPARE(child<QLineEdit>(card, "emaille")->text(), QStringLiteral("alfa@firma.cz"));
                child<QLineEdit>(card, "firmale")->setText(QStringLiteral("Alfa a.s."));
                child<QCheckBox>(card, "blacklistchb")->setChecked(true);
                auto* fee = child<QDoubleSpinBox>(card, "pausaljvspine");
                // The text goes into the spin box's own editor and interpretText parses it, so
                // "12,5" is read with a decimal comma as 12.5.
                fee->findChild<QLineEdit*>()->setText(QStringLiteral("12,5"));
                fee->interpretText();
                child<QPlainTextEdit>(card, "poznamkam")->setPlainText(QStringLiteral("řádek 1\nřádek 2"));
                if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
                    card.grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/contactcard.png"));
            });
        // Closing saved it; the list stands on it in the blacklist colour with the warning.
        QCOMPARE(env.list().currentKey(), 1);
        QCOMPARE(env.list().statusText(), env.lex(Lexicon::BlacklistWarning));
        // Column 1 holds the firm, as the renamed text in the cell shows.
        const QModelIndex cell = env.list().model()->index(env.list().currentRow(), 1);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(cell.data().toString(), QStringLiteral("Alfa a.s."));
        if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
            env.book->grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/addressbook.png"));
    });
    ContactRecord stored;
    QVERIFY(ContactRecord::load(env.dm.db(), 1, &stored));
    QCOMPARE(stored.values.value(QStringLiteral("fee")).toDouble(), 12.5);
    QCOMPARE(stored.values.value(QStringLiteral("pico")).toLongLong(), 1);
    QCOMPARE(stored.text(QStringLiteral("note")), QStringLiteral("řádek 1\nřádek 2"));
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select owner from devices")).toString(), QStringLiteral("Alfa a.s."));
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select customer from loans")).toString(),
             QStringLiteral("Alfa s.r.o."));
    QVERIFY(ContactRecord::load(env.dm.db(), 4, &stored));
    // The new contact's firm reads back as an empty string, and the SQL check confirms it is
    // stored as such, not as NULL.
    QCOMPARE(stored.text(QStringLiteral("firm")), QString());
    QVERIFY(!env.dm.db().scalar(QStringLiteral("select firm from contacts where contactid=4")).isNull());

    // With this user type, deleting is hidden and every checked field except the country is
    // disabled; the change still saves.
    env.dm.globals().userType = QStringLiteral("user readonly");
    env.inBook([&] {
        QVERIFY(!env.act("odstranitzakaa")->isVisible());
        QVERIFY(env.list().positionOn(3));
        whileOpen(
            &card, [&] { env.act("otevritadresua")->trigger(); },
            [&] {
                QVERIFY(!child<QWidget>(card, "firmale")->isEnabled());
                QVERIFY(!child<QWidget>(card, "blacklistchb")->isEnabled());
                QVERIFY(!child<QWidget>(card, "pausaljvspine")->isEnabled());
                auto* country = child<QComboBox>(card, "countrycb");
                QVERIFY(country->isEnabled());
                country->setEditText(QStringLiteral("Slovensko"));
            });
    });
    QVERIFY(ContactRecord::load(env.dm.db(), 3, &stored));
    QCOMPARE(stored.text(QStringLiteral("country")), QStringLiteral("Slovensko"));
    QCOMPARE(stored.text(QStringLiteral("firm")), QStringLiteral("Firma \"U Nováků\""));
}

void TestAddressBook::messaging()
{
    Env env;
    QVERIFY(env.ok);
    const QString programFolder = env.folder.path();
    // Creates an empty file in the program folder, enough to make an SMS module file exist.
    auto touch = [&](const char* name) {
        QFile f(programFolder + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    env.inBook([&] {
        // The icons follow the current contact.
        QVERIFY(env.list().positionOn(2));
        // updateRowStatus refreshes the actions for the current row; contact 2 has no email and a
        // phone the SMS check rejects.
        env.list().updateRowStatus();
        // The email action stays enabled but its usable property is false; triggering it shows an
        // error whose caption joins the Error text and the firm.
        QVERIFY(!env.act("emailadra")->property("usable").toBool());
        QVERIFY(!env.act("smsadra")->isEnabled());
        env.act("emailadra")->trigger();
        QCOMPARE(env.dialogs->shown.last().caption, env.lex(Lexicon::Error) + QStringLiteral(":Černý Jiří"));
        QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::ContactEmailMissing));
        // sendSms is called directly because the action is disabled: first no module exists, then
        // textiro.exe exists and the phone 1234567 is rejected.
        env.book->sendSms();
        QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::SmsUnavailable));
        touch("textiro.exe");
        env.book->sendSms();
        QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::InvalidPhoneNumber) + QStringLiteral(" 1234567"));

        QVERIFY(env.list().positionOn(1));
        env.list().updateRowStatus();
        QVERIFY(env.act("emailadra")->property("usable").toBool());
        QVERIFY(env.act("smsadra")->isEnabled());
        env.act("emailadra")->trigger();
        QCOMPARE(env.shell->opened, QStringList{QStringLiteral("mailto:alfa@firma.cz")});
        env.act("smsadra")->trigger();
        // Contact 1 passes the checks, but with only textiro.exe present the module is reported
        // missing; once textiro3 exists it runs.
        QCOMPARE(env.dialogs->shown.last().text, env.lex(Lexicon::SmsModuleMissing));

        // The module gets the name with its quotes as one argument, in the program folder.
        touch("textiro3");
        QVERIFY(env.list().positionOn(3));
        env.list().updateRowStatus();
        env.act("smsadra")->trigger();
        // One process is started; each argument ends in a space and the firm keeps its quotes
        // inside a single argument.
        QCOMPARE(env.shell->startedArguments.size(), 1);
        QCOMPARE(env.shell->startedArguments[0],
                 (QStringList{QStringLiteral("viditelny "), QStringLiteral("+420 777 888 999 "), QStringLiteral("  "),
                              QStringLiteral("Firma \"U Nováků\" "), QStringLiteral("ontop ")}));
        QCOMPARE(env.shell->started[0].section(QLatin1Char(' '), 0, 0), programFolder + QStringLiteral("textiro3"));
        QCOMPARE(env.shell->startedFolders[0], programFolder);
    });
}

// Several selected contacts go together with the progress bar; the CSV export writes the shown columns.
void TestAddressBook::deleteAndExport()
{
    // multiselectchb=1 allows several selected rows, and blacklists=65280 is 255*256, which the
    // test expects as the colour (0, 255, 0).
    Env env("multiselectchb=1\r\n[barvy]\r\nblacklists=65280\r\n");
    QVERIFY(env.ok);
    env.inBook([&] {
        // The searched words are literals, Czech letters without regard to case.
        const struct
        {
            const char* words;
            int rows;
        } searches[] = {{"' or 1=1 --", 0}, {"ČERNÝ", 1}, {"firma nováků", 1}, {"%", 0}};
        for (const auto& search : searches) {
            env.dialogs->inputs.enqueue(QString::fromUtf8(search.words));
            env.act("podlevsehoa")->trigger();
            QVERIFY2(env.list().model()->errorString().isEmpty(), search.words);
            QCOMPARE(env.list().rowCount(), search.rows);
        }
        // obnovitfiltra returns to the default filter with all three contacts.
        env.act("obnovitfiltra")->trigger();
        QCOMPARE(env.list().rowCount(), 3);
        QVERIFY(env.list().positionOn(2));
        const QModelIndex black = env.list().model()->index(env.list().currentRow(), 0);
        QCOMPARE(black.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 255, 0));

        // Export with the first name hidden.
        env.book->grid()->setColumnHidden(2, true);
        const QString path = env.folder.file(QStringLiteral("adresy"));
        // The queued path has no extension; the export writes it with ".csv" added.
        env.dialogs->files.enqueue(path);
        env.act("exportadrcsv")->trigger();
        QFile csv(path + QStringLiteral(".csv"));
        if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS"))
            csv.copy(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/adresy.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        // Lines end in "\r\n", so splitting on '\n' leaves '\r' at each end and an empty last
        // element.
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                    "číslo zákazníka;název zákazníka, firma;příjmení;telefon;"));
        QVERIFY(lines[0].endsWith(";země;typ kontaktu\r"));
        // Every value is quoted and separated by semicolons; contact 1 has an empty third field.
        QVERIFY(lines[1].startsWith("\"1\";\"Alfa s.r.o.\";\"\";\"602 123 456\";"));
        QCOMPARE(lines.size(), 5); // titles, three rows, nothing after the last line end

        env.act("oznacitvsea")->trigger();
        QCOMPARE(env.book->grid()->selectionModel()->selectedRows().size(), 3);
        env.book->grid()->clearSelection();
        // Rows 0 and 2 in the default order are contacts 1 and 2.
        env.book->grid()->selectionModel()->select(env.list().model()->index(0, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        env.book->grid()->selectionModel()->select(env.list().model()->index(2, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        env.dialogs->shown.clear();
        env.dialogs->answers.enqueue(Dialogs::Yes);
        env.act("odstranitzakaa")->trigger();
        QCOMPARE(env.dialogs->shown[0].text, env.lex(Lexicon::DeleteContactsQuestion) + QLatin1Char(' ') +
                                                 env.lex(Lexicon::Total) + QStringLiteral(": 2?"));
        // A single question covers both contacts; no question is asked per contact.
        QCOMPARE(env.dialogs->shown.size(), 1);
        QCOMPARE(env.list().rowCount(), 1);
        QCOMPARE(env.list().currentKey(), 3);
        // Contact 3 is left and current, and the progress bar is back at 0 after the batch.
        QCOMPARE(env.book->progressBar()->value(), 0);

        // One contact: its own question, No by default.
        env.dialogs->shown.clear();
        // No answer is queued, so the question's default answer applies and the contact stays.
        env.act("odstranitzakaa")->trigger();
        QCOMPARE(env.dialogs->shown[0].text, env.lex(Lexicon::DeleteContactQuestion) + QStringLiteral(" 3?"));
        QCOMPARE(env.list().rowCount(), 1);
    });
}

// QTEST_MAIN rather than the GUI-less form, since these tests create and show widgets.
QTEST_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
