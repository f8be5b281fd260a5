/*
 * Builds and connects every window of the program inside one function, whose stack frame holds
 * them for the whole run. run sets up the data module with the desktop dialogs and shell, and
 * turns any exception that escapes into an error report and exit code 1. runWith shows the splash,
 * creates the windows and lets the main window start. It then wires cards, attachments, import and
 * printouts together through callbacks, asks for a login and enters the event loop. The callbacks
 * capture references to locals of runWith, and these stay valid only because QApplication::exec
 * runs inside that same frame.
 */
#include "Startup.h"

#include "AddressBookList.h"
#include "AddressBookWindow.h"
#include "AddressBookWiring.h"
#include "AttachmentsWindow.h"
#include "CaptionApplier.h"
#include "ContactCardDialog.h"
#include "DataModule.h"
#include "DesktopShell.h"
#include "DeviceCardDialog.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "DevicesWindow.h"
#include "ImportWindow.h"
#include "ListQueryModel.h"
#include "ListView.h"
#include "LoansList.h"
#include "LoansModel.h"
#include "LoginDecision.h"
#include "LoginDialog.h"
#include "MainWindow.h"
#include "Printouts.h"
#include "QtDialogs.h"
#include "ReadyMarker.h"
#include "SplashScreen.h"
#include "UnixSignals.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

// A contact's attachments are captioned with its firm.
void connectContactAttachments(DataModule& dm, AttachmentsWindow& attachments, AddressBookWindow& addressBook,
                               ContactCardDialog& card)
{
    // If the lookup fails, the firm caption is left empty and the attachments window still opens.
    const auto show = [&dm, &attachments](qint64 contactid) {
        QString firm;
        try {
            firm = dm.db()
                       .scalar(QStringLiteral("select firm from contacts where contactid=:pid"),
                               {{QStringLiteral("pid"), contactid}})
                       .toString();
        } catch (const DbError&) {
        }
        attachments.showFor(contactid, firm);
    };
    // One opener serves both the address book and the contact card, so both give the same caption.
    addressBook.setAttachmentsOpener(show);
    card.setAttachmentsOpener(show);
    // The attachments window filters the address book list by handing it an SQL statement to open.
    attachments.setParentListOpener([&addressBook](const QString& sql) { addressBook.list().view().open(sql); });
}

// The attachments windows open from the lists and cards of their kind and filter those lists.
void connectAttachments(AttachmentsWindow& loanAttachments, MainWindow& main, LoanCardDialog& card,
                        AttachmentsWindow& deviceAttachments, DevicesWindow& devices, DeviceCardDialog& deviceCard)
{
    // Loans and devices have no name lookup, so the caption is the number itself; for example,
    // loan 42 is captioned "42".
    const auto showLoan = [&loanAttachments](qint64 id) { loanAttachments.showFor(id, QString::number(id)); };
    main.setAttachmentsOpener(showLoan);
    card.setAttachmentsOpener(showLoan);
    loanAttachments.setParentListOpener([&main](const QString& sql) { main.loansList().view().open(sql); });
    const auto showDevice = [&deviceAttachments](qint64 number) {
        deviceAttachments.showFor(number, QString::number(number));
    };
    devices.setAttachmentsOpener(showDevice);
    deviceCard.setAttachmentsOpener(showDevice);
    deviceAttachments.setParentListOpener([&devices](const QString& sql) { devices.list().view().open(sql); });
}

// The report engine of the data module serves the printouts of every window.
void connectPrintouts(Printouts& printouts, MainWindow& main, LoanCardDialog& card, DevicesWindow& devices,
                      DeviceCardDialog& deviceCard, ContactCardDialog& contactCard)
{
    printouts.setParentWindow(&main);
    // These sources are read at each call, so printouts use the settings that are current at print
    // time, not those from the start.
    printouts.setVariablesSource([&main] {
        const MainSettings s = main.currentSettings();
        return Printouts::Variables{s.nazevfirmy, s.adresafirmy, s.provozovnale};
    });
    printouts.setDownloadLocationSource([&main] { return main.currentSettings().sestavyurlle; });
    printouts.setMailSource([&devices, &deviceCard] {
        Printouts::MailSource source;
        ListView& view = devices.list().view();
        // When the devices list has no rows, the source returns with only this flag set, and owner
        // and device name stay unset.
        source.devicesListHasRows = view.rowCount() > 0;
        if (!source.devicesListHasRows)
            return source;
        // An open device card takes precedence over the current row of the grid.
        if (deviceCard.isVisible()) {
            source.ownerId = deviceCard.ownerNumber();
            source.deviceName = deviceCard.deviceName();
        } else {
            source.ownerId = view.currentValue(QStringLiteral("ownerid")).toLongLong();
            source.deviceName = view.currentValue(QStringLiteral("devicename")).toString();
        }
        return source;
    });
    printouts.setLoansList(main.loansList().model());
    // The printouts get the devices model together with a callback that refreshes the devices
    // grid.
    printouts.setDevicesList(devices.list().model(), [&devices] { devices.list().view().refresh(); });
    main.setPrintouts(&printouts);
    devices.setPrintouts(&printouts);
    card.setPrintouts(&printouts);
    deviceCard.setPrintouts(&printouts);
    contactCard.setPrintouts(&printouts);
}

// The import window opens from the address book ("adresar") and the devices list ("ez") with the mapping rows
// of that list's grid.
void connectImport(ImportWindow& import, AddressBookWindow& addressBook, DevicesWindow& devices)
{
    // A list that is not open gives no mapping rows, so the import can never be enabled.
    const auto columnsOf = [](const ListView& view) {
        QList<ImportWindow::GridColumn> columns;
        if (!view.model()->isOpen())
            return columns;
        for (const GridCsv::Column& c : view.gridColumns())
            columns.append({c.field, c.title});
        return columns;
    };
    QAction* fromAddressBook = addressBook.action(QStringLiteral("importadra"));
    // The action is enabled here, once the import window that serves it exists.
    fromAddressBook->setEnabled(true);
    // columnsOf is captured by copy; the mapping rows are taken when the action fires, so they
    // match the grid at that moment.
    QObject::connect(fromAddressBook, &QAction::triggered, &import, [&import, &addressBook, columnsOf] {
        import.showFor(QStringLiteral("adresar"), columnsOf(addressBook.list().view()));
    });
    devices.setImportOpener(
        [&import, &devices, columnsOf] { import.showFor(QStringLiteral("ez"), columnsOf(devices.list().view())); });
}

} // namespace

namespace Startup {

// runWith is declared ahead so that run can wrap it in its try block.
int runWith(DataModule& dm);

int run()
{
    DataModule dm;
    // The dialogs and the shell are set before any step runs, so even a failure in the first step
    // can be shown.
    dm.setDialogs(std::make_unique<QtDialogs>());
    dm.setShell(std::make_unique<DesktopShell>());
    // Whatever a step failed to catch ends the program with its message, never with an abort.
    try {
        return runWith(dm);
    } catch (const DbError& e) {
        dm.showError(e);
    } catch (const std::exception& e) {
        dm.reportError(QString::fromLocal8Bit(e.what()));
    }
    // This is reached only after a caught failure.
    return 1;
}

int runWith(DataModule& dm)
{
    auto splash = std::make_unique<SplashScreen>();
    splash->show();
    splash->setProgress(0);

    // Windows are captioned in the current language as they are made, and again at every change.
    auto* captions = new CaptionApplier(dm.language(), &dm);
    captions->setAutoApply(true);

    // Each card is parented to the window it opens from; all of these live in this frame until
    // runWith returns.
    MainWindow main(dm);
    LoanCardDialog card(dm, &main);
    DevicesWindow devices(dm, &main);
    DeviceCardDialog deviceCard(dm, &devices);
    AddressBookWindow addressBook(dm, &main);
    ContactCardDialog contactCard(dm, &addressBook);
    // Ending by the desktop session (SIGTERM) saves an open card, closes the devices window with its settings and
    // closes the main window like the user would; during the start it ends the start, keeping what was read.
    UnixSignals::closeOnTermination(&main, [&] {
        // Each card is ended before the window it is parented to.
        contactCard.endForTermination();
        addressBook.endForTermination();
        deviceCard.endForTermination();
        devices.endForTermination();
        card.endForTermination();
    });
    // A failed start returns 1 before any wiring is done; the splash is destroyed along with its
    // unique_ptr.
    if (!main.start(splash.get()))
        return 1;
    // The devices window starts only after the main window has started successfully.
    devices.setCard(&deviceCard);
    devices.start();
    devices.addToolActions(
        {main.action(QStringLiteral("editlanguagea")), main.action(QStringLiteral("createlanguagea"))});
    main.setDevicesWindow(&devices);
    main.setLoanCard(&card);
    // The item picker of the loan card opens the devices window for the target that the card
    // passes in.
    card.setItemsPicker([&devices](const LoanItems::Target& target) { devices.showForLoan(target); });
    addressBook.setCard(&contactCard);
    addressBook.start();
    AddressBookWiring::connectOpeners(addressBook, main, card, devices, deviceCard);
    AttachmentsWindow loanAttachments(dm, AttachmentKind::loans(), &main);
    AttachmentsWindow deviceAttachments(dm, AttachmentKind::devices(), &devices);
    connectAttachments(loanAttachments, main, card, deviceAttachments, devices, deviceCard);
    AttachmentsWindow contactAttachments(dm, AttachmentKind::contacts(), &addressBook);
    connectContactAttachments(dm, contactAttachments, addressBook, contactCard);
    ImportWindow import(dm, &main);
    connectImport(import, addressBook, devices);
    devices.setCompanyName([&main] { return main.currentSettings().nazevfirmy; });
    Printouts printouts(dm);
    connectPrintouts(printouts, main, card, devices, deviceCard, contactCard);
    // The splash, which is kept on top, is destroyed before captions are applied and before the
    // login box appears.
    splash.reset();
    // All windows exist at this point, so one pass captions all of them in the current language.
    captions->applyAll();

    LoginDialog login(dm);
    const MainSettings settings = main.currentSettings();
    // A termination during the start, or a login that does not succeed, saves the session and ends
    // with exit code 0; the main window is never shown.
    if (UnixSignals::terminationRequested() ||
        !LoginDecision::run(dm, {settings.users, settings.pamatovatloginchb}, login)) {
        main.saveSession();
        return 0;
    }

    // From here on, every way out of the event loop saves the session through aboutToQuit.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &main, &MainWindow::saveSession);
    main.show();
    // The timer is queued with zero delay, so the marker is noted once the event loop is running.
    QTimer::singleShot(0, &main, [] { ReadyMarker::note(QStringLiteral("window")); });
    // A signal that arrived while the window was being shown also ends the run here, before the
    // event loop starts.
    if (UnixSignals::terminationRequested()) {
        main.saveSession();
        return 0;
    }
    // This call blocks until quit, and the windows and their callbacks stay valid until it
    // returns.
    return QApplication::exec();
}

} // namespace Startup
