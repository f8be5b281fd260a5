// What the address book's actions do with its contacts: the card, the hand-over to the opener, deletion, the CSV
// export and the messages.
#include "AddressBookWindow.h"
#include "TextContext.h"

#include "AddressBookList.h"
#include "AppPaths.h"
#include "Clock.h"
#include "ContactCardDialog.h"
#include "ContactChecks.h"
#include "ContactRecord.h"
#include "ContactsModel.h"
#include "DataModule.h"
#include "Dialect.h"
#include "GridCsv.h"
#include "ListExport.h"
#include "ListView.h"
#include "Messaging.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QTableView>

VORNIK_TEXT_CONTEXT("AddressBookWindow")

void AddressBookWindow::newContact()
{
    // Without a card set through setCard, no empty row is inserted.
    if (!m_card)
        return;
    qint64 contactid = 0;
    try {
        // The empty row is inserted before the card opens, so the card always edits a contact that
        // already exists.
        contactid = ContactRegister::create(m_dm.db());
    } catch (const DbError& e) {
        m_dm.showError(e);
        return;
    }
    m_card->newContact(contactid);
    m_card->exec();
    // Runs whether the card was accepted or cancelled, because exec's result is not checked.
    afterCard(contactid);
}

void AddressBookWindow::openContact()
{
    ListView& view = m_list->view();
    const qint64 contactid = view.currentKey();
    // A key of 0 or less means the current row has no usable contact.
    if (!m_card || view.rowCount() == 0 || contactid <= 0)
        return;
    if (!m_card->openContact(contactid)) {
        view.refresh(); // deleted on another workstation meanwhile
        return;
    }
    m_card->exec();
    afterCard(contactid);
}

// Refreshes the list so new or changed values show, then moves to the contact and updates the row
// status.
void AddressBookWindow::afterCard(qint64 contactid)
{
    ListView& view = m_list->view();
    view.refresh();
    view.positionOn(contactid); // a contact the filter hides leaves the list where it was
    view.updateRowStatus();
}

void AddressBookWindow::insertIntoDocument()
{
    ListView& view = m_list->view();
    const qint64 contactid = view.currentKey();
    if (view.rowCount() == 0 || contactid <= 0)
        return;
    const QString firm = view.currentValue(QStringLiteral("firm")).toString();
    const QString caller = m_opener.caller;
    // The two cards receive the contact through the opener's intoCard callback, and the window
    // closes. The lists instead have the contact written straight into their current loan or
    // device after a yes, and the window stays open.
    if (caller == AddressBookCaller::LoanCard || caller == AddressBookCaller::DeviceCard) {
        if (m_opener.intoCard)
            m_opener.intoCard(contactid, firm);
        accept();
        return;
    }
    // Any caller other than the two cards and the devices list is treated as the loans list.
    const bool toDevice = caller == AddressBookCaller::DevicesList;
    // A missing currentRecord callback counts as no record selected.
    const qint64 record = m_opener.currentRecord ? m_opener.currentRecord() : 0;
    if (record <= 0) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             m_dm.lex(toDevice ? Lexicon::NoDeviceSelected : Lexicon::NoLoanSelected));
        return;
    }
    // The record number follows the question, e.g. record 42 gives the question text and then " 42
    // ?".
    const QString question = m_dm.lex(toDevice ? Lexicon::ContactAsOwnerQuestion : Lexicon::ContactIntoLoanQuestion) +
                             QLatin1Char(' ') + QString::number(record) + QStringLiteral(" ?");
    if (m_dm.dialogs().message({m_dm.lex(Lexicon::Question), question, Dialogs::Icon::Question,
                                Dialogs::Yes | Dialogs::No, Dialogs::Yes}) != Dialogs::Yes)
        return;
    try {
        if (toDevice)
            ContactRegister::intoDevice(m_dm.db(), record, contactid, firm);
        else
            ContactRegister::intoLoan(m_dm.db(), record, contactid, firm);
    } catch (const DbError& e) {
        m_dm.showError(e);
        return;
    }
    // Lets the opener's list show the new customer or owner.
    if (m_opener.refreshList)
        m_opener.refreshList();
}

void AddressBookWindow::deleteContacts()
{
    ListView& view = m_list->view();
    // Restricted users cannot delete, even through the shortcut.
    if (isRestricted() || view.rowCount() == 0)
        return;
    QList<qint64> selected;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows()) {
        const qint64 contactid = m_list->model()->numberAt(index.row());
        // Rows without a positive number are skipped.
        if (contactid > 0)
            selected << contactid;
    }
    // With fewer than two usable selected rows, the current row is deleted after the
    // single-contact question.
    if (selected.size() < 2) {
        if (view.currentKey() > 0)
            deleteOne(view.currentKey());
        return;
    }
    deleteSelected(selected);
}

void AddressBookWindow::deleteOne(qint64 contactid)
{
    const QString question =
        m_dm.lex(Lexicon::DeleteContactQuestion) + QLatin1Char(' ') + QString::number(contactid) + QLatin1Char('?');
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), question, Dialogs::Icon::Question, true))
        return;
    // The row is taken before the delete, so reopenAfterDelete can land on the row that moves into
    // its place.
    const int row = m_list->view().currentRow();
    try {
        ContactRegister::remove(m_dm.db(), {contactid});
        // m_deleted is told only after remove has returned, that is, after the commit.
        if (m_deleted)
            m_deleted({contactid});
    } catch (const DbError& e) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::DeleteFailed), e.message());
    }
    // The list is reloaded after a failure as well.
    reopenAfterDelete(row);
}

void AddressBookWindow::deleteSelected(const QList<qint64>& contactids)
{
    const QString question = m_dm.lex(Lexicon::DeleteContactsQuestion) + QLatin1Char(' ') + m_dm.lex(Lexicon::Total) +
                             QStringLiteral(": ") + QString::number(contactids.size()) + QLatin1Char('?');
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), question, Dialogs::Icon::Question, true))
        return;
    ListView& view = m_list->view();
    const int row = view.currentRow();
    // The range 0 to n-1 matches remove's progress positions. For example, 5 contacts give 0 to 4,
    // and the bar is full at the last contact.
    m_progress->setRange(0, int(contactids.size()) - 1);
    m_progress->setValue(0);
    view.showStatus(m_dm.lex(Lexicon::PleaseWait));
    try {
        ContactRegister::remove(m_dm.db(), contactids, [this](int position) {
            m_progress->setValue(position);
            // Repaints the bar between contacts without letting clicks or keys through while the
            // transaction is open.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (m_deleted)
            m_deleted(contactids);
    } catch (const DbError& e) {
        // Nothing was deleted: every contact of the selection goes, or none.
        m_dm.dialogs().error(m_dm.lex(Lexicon::DeleteFailed) + QStringLiteral(": ") + e.typeName(), e.message());
    }
    m_progress->setValue(0);
    view.showStatus(QString());
    // The space of the deleted rows goes back to the disk; the list lets go of the database meanwhile.
    view.clear();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs even when the delete failed. The cursor is restored on both paths, because compact
        // may throw.
        m_dm.db().dialect().compact(
            m_dm.db(), {QStringLiteral("contacts"), QStringLiteral("contactattachments"), QStringLiteral("devices")});
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), e.message());
    }
    reopenAfterDelete(row);
}

void AddressBookWindow::reopenAfterDelete(int row)
{
    ListView& view = m_list->view();
    // When refresh returns false, the row and the status are left alone.
    if (!view.refresh())
        return;
    // The row that took the deleted row's place becomes current.
    if (view.rowCount() > 0)
        view.setCurrentRow(qBound(0, row, view.rowCount() - 1));
    view.updateRowStatus();
}

void AddressBookWindow::exportCsv()
{
    // The save dialog starts in the program folder.
    const QString chosen = m_dm.dialogs().saveFileName(tx("export adres do csv"), AppPaths::programFolder(),
                                                       QStringLiteral("csv (*.csv)"));
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets ".csv", e.g. "adresy" becomes "adresy.csv", while
    // "adresy.txt" stays as typed.
    const QString path = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".csv") : chosen;
    ListView& view = m_list->view();
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Writes only the columns shown in the grid, using the clock's locale. The cursor is restored
    // before any error is shown.
    const bool written =
        GridCsv::exportToFile(*m_list->model(), view.shownColumns(), {}, Clock::instance().locale(), path, &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
}

void AddressBookWindow::exportXlsx()
{
    // The exporter is made on first use and kept, with the window as its parent.
    if (!m_xlsx) {
        ListExport::Setup setup;
        setup.caption = tx("export adres do xlsx");
        m_xlsx = new ListExport(m_dm, m_list->view(), m_progress, setup, this);
    }
    m_xlsx->exportXlsx();
}

void AddressBookWindow::sendEmail()
{
    ListView& view = m_list->view();
    if (view.rowCount() == 0)
        return;
    const QString email = view.currentValue(QStringLiteral("email")).toString();
    // The check runs on the current row's value. An address that fails it gives an error with the
    // firm in the title, and nothing is opened.
    if (!ContactChecks::isUsableEmail(email)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error) + QLatin1Char(':') +
                                 view.currentValue(QStringLiteral("firm")).toString(),
                             m_dm.lex(Lexicon::ContactEmailMissing));
        return;
    }
    QString error;
    // Only the desktop's mail handler is asked to open the link; a failure goes to the general
    // error report.
    if (!m_dm.shell().openUrl(Messaging::mailLink(email), &error))
        m_dm.reportError(error);
}

void AddressBookWindow::sendSms()
{
    const QString folder = AppPaths::programFolder();
    // Availability is checked before the row, so without the module even an empty list gives the
    // unavailable message.
    if (!Messaging::smsAvailable(folder)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::SmsUnavailable));
        return;
    }
    ListView& view = m_list->view();
    // An empty list gives an empty number, which the number check then rejects.
    const QString phone = view.rowCount() > 0 ? view.currentValue(QStringLiteral("phone1")).toString() : QString();
    if (!ContactChecks::isUsableNumber(phone)) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             m_dm.lex(Lexicon::InvalidPhoneNumber) + QLatin1Char(' ') + phone);
        return;
    }
    const QString module = Messaging::smsModule(folder);
    if (module.isEmpty()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::SmsModuleMissing));
        return;
    }
    const QString firm = view.currentValue(QStringLiteral("firm")).toString();
    QString error;
    // A failure to start the module goes to the general error report.
    if (!m_dm.shell().startProgram(module, Messaging::smsArguments(phone, firm), false, folder, &error))
        m_dm.reportError(error);
}
