/*
 * Gives each of four places its own closure that opens the shared address book. The places are the
 * loan card, the device card, the devices list and the main window's loans list. Each closure
 * fills an Opener with the caller, the contact to start on and callbacks. These callbacks either
 * put the chosen contact into a card or read and refresh the caller's list. All closures capture
 * the windows by reference, so the windows must outlive every stored closure.
 */
#include "AddressBookWiring.h"

#include "AddressBookWindow.h"
#include "DeviceCardDialog.h"
#include "DevicesList.h"
#include "DevicesWindow.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "MainWindow.h"

namespace AddressBookWiring {

void connectOpeners(AddressBookWindow& book, MainWindow& main, LoanCardDialog& loanCard, DevicesWindow& devices,
                    DeviceCardDialog& deviceCard)
{
    loanCard.setContactPicker([&book, &main, &loanCard] {
        AddressBookWindow::Opener opener;
        opener.caller = AddressBookCaller::LoanCard;
        // The card's customer is used only when a loan is current; otherwise 0 is passed as the
        // contact.
        opener.contact = main.currentLoanId() > 0 ? loanCard.customerNumber() : 0;
        opener.intoCard = [&loanCard](qint64 contactid, const QString& firm) { loanCard.setCustomer(contactid, firm); };
        book.showFor(opener);
    });
    deviceCard.setContactPicker([&book, &devices, &deviceCard] {
        AddressBookWindow::Opener opener;
        opener.caller = AddressBookCaller::DeviceCard;
        // The owner counts only while the devices list has rows; an empty list gives 0.
        opener.contact = devices.list().view().rowCount() > 0 ? deviceCard.ownerNumber() : 0;
        opener.intoCard = [&deviceCard](qint64 contactid, const QString& firm) {
            deviceCard.setOwner(contactid, firm);
        };
        book.showFor(opener);
    });
    devices.setAddressBookOpener([&book, &devices] {
        ListView& list = devices.list().view();
        AddressBookWindow::Opener opener;
        opener.caller = AddressBookCaller::DevicesList;
        opener.contact = list.rowCount() > 0 ? list.currentValue(QStringLiteral("ownerid")).toLongLong() : 0;
        // Both callbacks read the list when the book calls them, not when it opens, so they see
        // its state at that time.
        opener.currentRecord = [&list] { return list.rowCount() > 0 ? list.currentKey() : 0; };
        opener.refreshList = [&list] {
            list.refresh();
            list.updateRowStatus();
        };
        book.showFor(opener);
    });
    main.setAddressBookOpener([&book, &main] {
        AddressBookWindow::Opener opener;
        opener.caller = AddressBookCaller::LoansList;
        opener.currentRecord = [&main] { return main.currentLoanId(); };
        opener.refreshList = [&main] { main.refreshLoans(); };
        book.showFor(opener);
    });
    // The device card drops any owner among the contacts deleted in the book.
    book.setContactsDeleted([&deviceCard](const QList<qint64>& contactids) { deviceCard.forgetOwner(contactids); });
}

} // namespace AddressBookWiring
