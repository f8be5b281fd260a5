/*
 * Deletes a loan together with its items and attachments in one transaction, and wraps that in the
 * list's ask, delete and report action.
 */
#include "LoanDeletion.h"

#include "Database.h"
#include "Dialogs.h"
#include "Lexicon.h"

namespace LoanDeletion {

void remove(Database& db, qint64 id)
{
    const Database::Params params{{QStringLiteral("pid"), id}};
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from loans where id=:pid"), params);
    db.exec(QStringLiteral("delete from loanthings where borrowedid=:pid"), params);
    db.exec(QStringLiteral("delete from loanattachments where borrowedid=:pid"), params);
    // Inside the transaction, so a failing reseed leaves the deleted rows in place as well.
    db.reseed(QStringLiteral("loans"), QStringLiteral("id"));
    transaction.commit();
}

bool deleteCurrent(Database& db, Dialogs& dialogs, const Lexicon& lexicon, qint64 id, const QString& ownnumber)
{
    const QString question =
        lexicon.text(Lexicon::DeleteLoanQuestion) + QLatin1Char(' ') + ownnumber + QLatin1Char('?');
    // Declining returns false before the database is touched.
    if (!dialogs.ask(lexicon.text(Lexicon::Question), question, Dialogs::Icon::Information))
        return false;
    // Only DbError is reported here; the dialog shows the failure text followed by the database's
    // message.
    try {
        remove(db, id);
    } catch (const DbError& e) {
        dialogs.error(lexicon.text(Lexicon::Error),
                      lexicon.text(Lexicon::DeleteFailed) + QStringLiteral(": ") + e.message());
        return false;
    }
    return true;
}

} // namespace LoanDeletion
