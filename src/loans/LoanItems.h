#pragma once

#include <QString>
#include <functional>

class Database;

// The things lent in a loan (table `loanthings`).
namespace LoanItems {

// The id of a loan not yet returned that has the device as an item (the first such item by id), or 0 when the
// device is not out. The loan that asks is not left out. Throws DbError.
qint64 loanHolding(Database& db, qint64 devicenumber);

struct Added
{
    bool added = false;
    qint64 holdingLoan = 0; // when not added: the loan that has the device out
};

// Adds the device to the loan, with the device's name as the item's description, unless it is out. The check
// and the insert are one step under the items' write lock, so two workstations lending one device at the same
// moment cannot both add it: the second one is told which loan has it. A device number of 0 or less, or of a
// device that no longer exists, is never added. Throws DbError.
Added add(Database& db, qint64 loanId, qint64 devicenumber);

// Deletes one item, or every item of a loan, in a transaction. Throws DbError.
void remove(Database& db, qint64 itemId);
void removeAll(Database& db, qint64 loanId);

// What the devices window needs from the loan card to add items to the loan the card shows.
struct Target
{
    qint64 loanId = 0;
    QString loanLabel;             // the number the card shows
    qint64 currentDevice = 0;      // the device of the card's current item, 0 for none
    std::function<void()> changed; // the card reads its items again
};

} // namespace LoanItems
