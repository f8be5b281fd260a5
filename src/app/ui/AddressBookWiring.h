#pragma once

class AddressBookWindow;
class DeviceCardDialog;
class DevicesWindow;
class LoanCardDialog;
class MainWindow;

// The address book's four openers -- the loan card's customer, the device card's owner, the devices list and the
// main window's loans list -- each showing it on its own contact and taking the contact the user hands over.
namespace AddressBookWiring {
void connectOpeners(AddressBookWindow& book, MainWindow& main, LoanCardDialog& loanCard, DevicesWindow& devices,
                    DeviceCardDialog& deviceCard);
} // namespace AddressBookWiring
