/*
 * Drives the loan card. newLoan creates the row through LoanNumbering, or openLoan loads a
 * LoanRecord; either then loads the items grid for that id. fill and fromControls walk the same
 * LoanFields table in opposite directions, so each named control maps to one record field, and
 * saveLoan writes the whole record back with a new log line. The hidden skutecnecislozapujckyl
 * label holds the real key that loanId, items, attachments and printing read, while cislozapujckyl
 * only shows the numbered label. setContext must come first, because clearing, preset due dates,
 * staff lists and colours all read m_context.
 */
#include "LoanCardDialog.h"

#include "FieldControls.h"
#include "LoanFields.h"
#include "LoanStatus.h"
#include "TextContext.h"

#include "Clock.h"
#include "DataModule.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"
#include "LoanStatus.h"
#include "LocaleFormats.h"
#include "Printouts.h"
#include "ReportList.h"
#include "Users.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

VORNIK_TEXT_CONTEXT("LoanCard")

LoanCardDialog::LoanCardDialog(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("zapujckaf"));
    setWindowTitle(tx("detail zápůjčky"));
    build();
    clearControls();
}

qint64 LoanCardDialog::loanId() const
{
    // The key is read back from the hidden label's text, so a cleared card (empty text) gives 0,
    // which the attachment and item code treat as no loan.
    return skutecnecislozapujckyl->text().toLongLong();
}

void LoanCardDialog::clearControls()
{
    cislozapujckyl->clear();
    skutecnecislozapujckyl->clear();
    // The from date becomes the clock's now. When the context presets it, the due date becomes now
    // plus defaultDays (day 45000 and 30 days give 45030); otherwise the due date is empty.
    const double now = DayNumber::fromDateTime(Clock::instance().now());
    datefromzdtp->setDayNumber(now);
    datetozdtp->setDayNumber(m_context.presetDueDate ? now + m_context.defaultDays : DayNumber::Empty);
    returnedzdtp->setDayNumber(DayNumber::Empty);
    customerzle->clear();
    customerzb->setText(QStringLiteral(".."));
    for (QDoubleSpinBox* box : {advancezjvs, pricezjvs, mileage0zjvs, mileagezjvs})
        box->setValue(0);
    accessorieszle->clear();
    // setEditText on the editable combos clears the typed text without removing their items.
    for (QComboBox* box : {statusbeforezcb, statusafterzcb, person1zcb, person2zcb})
        box->setEditText(QString());
    notezm->clear();
    logre->clear();
}

qint64 LoanCardDialog::newLoan()
{
    clearControls();
    // The creation line is built before the row exists, so the same text goes into the new row and
    // into the log box.
    const QString creation = LoanLog::entry(m_dm.lex(Lexicon::CreatedBy), m_dm.globals().userName);
    LoanNumbering::NewLoan loan;
    // On a DbError the card stays cleared with no key, and 0 is returned after the report.
    try {
        loan = LoanNumbering::createLoan(m_dm.db(), m_context.numbering, creation);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return 0;
    }
    skutecnecislozapujckyl->setText(QString::number(loan.id));
    cislozapujckyl->setText(loan.label);
    const double now = DayNumber::fromDateTime(Clock::instance().now());
    datefromzdtp->setDayNumber(now);
    logre->setPlainText(creation);
    datetozdtp->setDayNumber(m_context.presetDueDate ? now + m_context.defaultDays : DayNumber::Empty);
    // Loads the items grid and the attachments icon for the new key.
    openItems(loan.id);
    return loan.id;
}

bool LoanCardDialog::openLoan(qint64 id)
{
    LoanRecord loan;
    // A missing loan returns false before clearControls, so the card keeps what it showed.
    if (!LoanRecord::load(m_dm.db(), id, &loan))
        return false;
    clearControls();
    fill(loan);
    openItems(id);
    // The number panel takes the loan's band colour from its due and returned days and the
    // context's colours.
    setNumberColour(loanColour(loan.dateto, loan.returned, m_context.colours));
    return true;
}

void LoanCardDialog::fill(const LoanRecord& loan)
{
    for (const LoanFields::Field& field : LoanFields::all()) {
        // A field whose control name is an empty string has no control on the card; it is skipped
        // here and in fromControls.
        if (*field.control)
            FieldControls::setValue(findChild<QWidget*>(QLatin1String(field.control)),
                                    LoanRecord::valueOf(loan, QLatin1String(field.name)));
    }
    // The number shown follows the numbering rule; the real key is kept beside it.
    cislozapujckyl->setText(LoanNumbering::labelFor(m_context.numbering, loan.id, loan.ownnumber));
    skutecnecislozapujckyl->setText(QString::number(loan.id));
}

LoanRecord LoanCardDialog::fromControls() const
{
    LoanRecord r;
    // The id comes from the hidden label, not a control, so the record keeps the row it was loaded
    // or created as. Fields with no control keep what a default LoanRecord holds.
    r.id = loanId();
    for (const LoanFields::Field& field : LoanFields::all()) {
        if (*field.control)
            LoanRecord::setValue(r, QLatin1String(field.name),
                                 FieldControls::value(findChild<QWidget*>(QLatin1String(field.control))));
    }
    return r;
}

bool LoanCardDialog::saveLoan()
{
    // The log line goes with the save it tells of: a failed save that is tried again logs once.
    LoanRecord record = fromControls();
    // The edit line is added to the record's log before the save; logre shows the result only
    // after the save succeeds.
    record.loanlog =
        LoanLog::append(record.loanlog, LoanLog::entry(m_dm.lex(Lexicon::EditedBy), m_dm.globals().userName));
    try {
        // The things summary is computed from the stored items of this id just before the save, so
        // it follows items added or removed while the card was open.
        record.things = LoanRecord::itemsSummary(m_dm.db(), record.id);
        LoanRecord::save(m_dm.db(), record);
    } catch (const DbError& e) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::ErrorOccurred), e.typeName() + QStringLiteral(": ") + e.message());
        return false;
    }
    logre->setPlainText(record.loanlog);
    return true;
}

void LoanCardDialog::saveAndClose()
{
    // reject looks at this focus to skip its save question.
    ulozitazavritzb->setFocus();
    // A failed save adds a second message and keeps the card open.
    if (!saveLoan()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::LoanNotSaved));
        return;
    }
    accept();
}

void LoanCardDialog::unlinkCustomer()
{
    // The text ".." marks no linked customer, so the question is only asked when a number is
    // shown.
    if (customerzb->text() != QLatin1String("..") &&
        m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::UnlinkContactQuestion)))
        customerzb->setText(QStringLiteral(".."));
}

void LoanCardDialog::setCustomer(qint64 contactid, const QString& firm)
{
    customerzb->setText(QString::number(contactid));
    customerzle->setText(firm);
}

qint64 LoanCardDialog::customerNumber() const
{
    bool whole = false;
    // The button text holds the contact number; ".." or any other non-number gives 0.
    const qint64 number = customerzb->text().toLongLong(&whole);
    return whole ? number : 0;
}

void LoanCardDialog::pickCustomer()
{
    // With no picker set, an information message is shown instead.
    if (m_contactPicker) {
        m_contactPicker();
        return;
    }
    m_dm.dialogs().information(m_dm.lex(Lexicon::Information),
                               tx("Adresář zatím není k dispozici; zákazníka zapište do pole vlevo."));
}

void LoanCardDialog::clearDate()
{
    // m_target is the date edit last entered or right-clicked; with none, only the display rule
    // and status are refreshed.
    if (m_target)
        m_target->setDayNumber(DayNumber::Empty);
    applyDateRule();
}

void LoanCardDialog::setDateToNow()
{
    if (m_target)
        m_target->setDayNumber(DayNumber::fromDateTime(Clock::instance().now()));
    applyDateRule();
}

void LoanCardDialog::enterDateByHand()
{
    if (!m_target)
        return;
    const QLocale locale = Clock::instance().locale();
    // The current value is offered in the locale's date-time format, or as empty text for an empty
    // date.
    const QString current =
        m_target->isEmptyDate() ? QString() : locale.toString(m_target->dateTime(), LocaleFormats::dateTime(locale));
    const auto text = m_dm.dialogs().inputText(m_dm.lex(Lexicon::ChangeDateTo), m_dm.lex(Lexicon::Question), current);
    // Cancelling the input leaves the date unchanged.
    if (!text)
        return;
    QString error;
    const auto value = LocaleFormats::parseDateTime(*text, locale, &error);
    // Text that does not parse shows the parser's error and keeps the old date.
    if (!value) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::WrongDateFormat) + QLatin1Char(' ') + error);
        return;
    }
    m_target->setDayNumber(DayNumber::fromDateTime(*value));
    applyDateRule();
}

void LoanCardDialog::applyDateRule()
{
    // Each date edit reapplies its display rule; the edits call this on every change, so the
    // status line is recomputed after any date edit.
    for (DayNumberEdit* edit : {datefromzdtp, datetozdtp, returnedzdtp})
        edit->applyDisplayRule();
    updateStatus();
}

void LoanCardDialog::updateStatus()
{
    const auto text =
        loanStatusText(m_dm.lexicon(), datetozdtp->dayNumber(), returnedzdtp->dayNumber(), Clock::instance().now());
    // A returned loan gives no text, so the status bar keeps its last message.
    if (text)
        zapujckasb->showMessage(*text);
}

void LoanCardDialog::showAttachments()
{
    // Acts only with an opener set and a card that has a key; the icon is then refreshed to show
    // what the opener left.
    if (m_openAttachments && loanId() > 0) {
        m_openAttachments(loanId());
        updateAttachmentsIcon();
    }
}

void LoanCardDialog::updateAttachmentsIcon()
{
    const qint64 id = loanId();
    prilohazaimage->setEnabled(m_openAttachments && id > 0);
    bool attachments = false;
    try {
        // A database error is swallowed and leaves the closed-folder icon; the open-folder icon
        // marks a loan with attachments.
        attachments = id > 0 && hasAttachments(m_dm.db(), id);
    } catch (const DbError&) {
    }
    prilohazaimage->setIcon(style()->standardIcon(attachments ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
}

void LoanCardDialog::openItems(qint64 id)
{
    // Without an open database, the grid and the icon keep their state.
    if (!m_dm.db().isOpen())
        return;
    updateAttachmentsIcon();
    m_items->setQuery(QStringLiteral("select * from loanthings where borrowedid=%1 order by id").arg(id),
                      m_dm.db().connection());
    // An error is reported, but the loop below still sets up whatever record the model holds.
    if (m_items->lastError().isValid())
        m_dm.reportError(DbError::textOf(m_items->lastError()));
    const QSqlRecord fields = m_items->record();
    for (int i = 0; i < fields.count(); ++i) {
        const QString name = fields.fieldName(i);
        // Only the key columns id and borrowedid are hidden, and only devicenumber and description
        // get their own headers.
        borrowedthingsgrid->setColumnHidden(i, name == QLatin1String("id") || name == QLatin1String("borrowedid"));
        if (name == QLatin1String("devicenumber"))
            m_items->setHeaderData(i, Qt::Horizontal, tx("inv. číslo zařízení"));
        else if (name == QLatin1String("description"))
            m_items->setHeaderData(i, Qt::Horizontal, tx("název zapůjčené věci"));
    }
}

void LoanCardDialog::setItemsPicker(std::function<void(const LoanItems::Target&)> picker)
{
    m_itemsPicker = std::move(picker);
    // The button needs both a picker and a user who may edit.
    borrowedthingsb->setEnabled(m_itemsPicker && !readOnly());
}

namespace {

// The value of a column of the items grid's current row.
QVariant itemValue(const QSqlQueryModel* items, const QTableView* grid, const char* field)
{
    // With no current index, the first row is used. A missing column or a row past the end gives a
    // null QVariant, which reads as 0 or empty text.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    const int column = items->record().indexOf(QLatin1String(field));
    return column < 0 || row >= items->rowCount() ? QVariant() : items->record(row).value(column);
}

} // namespace

void LoanCardDialog::pickItems()
{
    if (!m_itemsPicker)
        return;
    const qint64 id = loanId();
    LoanItems::Target target;
    target.loanId = id;
    target.loanLabel = cislozapujckyl->text();
    // The current item's device lets the picker start on it; with no items this is 0.
    target.currentDevice = itemValue(m_items, borrowedthingsgrid, "devicenumber").toLongLong();
    // The id is captured, so the callback reloads this loan's items whenever the picker calls it.
    target.changed = [this, id] { openItems(id); };
    m_itemsPicker(target);
    // The grid is reloaded once more after the picker call returns.
    openItems(id);
}

void LoanCardDialog::removeItem()
{
    // Nothing happens on an empty grid or for a read-only user.
    if (m_items->rowCount() == 0 || readOnly())
        return;
    const QString question = m_dm.lex(Lexicon::DeleteItemQuestion) + QStringLiteral(" \"") +
                             itemValue(m_items, borrowedthingsgrid, "description").toString() +
                             QStringLiteral("\" ? ") + m_dm.lex(Lexicon::Irreversible);
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Warning), question, Dialogs::Icon::Information))
        return;
    try {
        // Deletes by the item row's own id, read from the hidden id column of the current row.
        LoanItems::remove(m_dm.db(), itemValue(m_items, borrowedthingsgrid, "id").toLongLong());
    } catch (const DbError& e) {
        // A failed delete is reported, and the grid is still reloaded below.
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             m_dm.lex(Lexicon::DeleteFailed) + QLatin1Char('\n') + e.message());
    }
    openItems(loanId());
}

void LoanCardDialog::removeAllItems()
{
    if (m_items->rowCount() == 0 || readOnly())
        return;
    const QString question =
        m_dm.lex(Lexicon::DeleteAllItemsQuestion) + QLatin1Char(' ') + m_dm.lex(Lexicon::Irreversible);
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Warning), question, Dialogs::Icon::Information))
        return;
    try {
        // Removes every item stored under this loan's key, not just the rows the grid shows.
        LoanItems::removeAll(m_dm.db(), loanId());
    } catch (const DbError& e) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             m_dm.lex(Lexicon::DeleteFailed) + QLatin1Char('\n') + e.message());
    }
    openItems(loanId());
}

void LoanCardDialog::setNumberColour(const QColor& colour)
{
    QPalette palette = m_numberBox->palette();
    palette.setColor(QPalette::Window, colour);
    // Text is white on dark bands (lightness under 110 of 255) and black otherwise: lightness 90
    // gets white, 200 gets black.
    palette.setColor(QPalette::WindowText, colour.lightness() < 110 ? Qt::white : Qt::black);
    m_numberBox->setPalette(palette);
    cislozapujckyl->setPalette(palette);
}

bool LoanCardDialog::readOnly() const
{
    return Users::isReadOnly(m_dm.globals().userType);
}

void LoanCardDialog::applyReadOnly()
{
    // Controls are disabled once; the flag keeps later shows from repeating it, and a user who may
    // edit is never touched.
    if (!readOnly() || m_readOnlyApplied)
        return;
    m_readOnlyApplied = true; // the user type cannot change while the program runs
    const QList<QWidget*> inactive = {datefromzdtp,   datetozdtp,     returnedzdtp,      customerzle,  advancezjvs,
                                      pricezjvs,      accessorieszle, statusbeforezcb,   mileage0zjvs, person1zcb,
                                      statusafterzcb, mileagezjvs,    person2zcb,        notezm,       borrowedthingsb,
                                      customerzb,     customerzbsb,   borrowedthingsgrid};
    for (QWidget* w : inactive)
        w->setEnabled(false);
}

void LoanCardDialog::showEvent(QShowEvent* event)
{
    // Each show clears the ending flag, so a card shown again after endForTermination can be ended
    // again.
    m_ending = false;
    // Placement is restored only on the first show; later shows keep where the card was left
    // during this run.
    if (!m_placementRestored) {
        m_placementRestored = true;
        WindowPlacement::restore(this, objectName());
    }
    QDialog::showEvent(event);
    // Dates and status are refreshed on every show, so the due-time status follows the current
    // clock.
    applyDateRule();
    // The combo items are rebuilt from the context's staff list on every show, and the typed names
    // are kept.
    for (QComboBox* box : {person1zcb, person2zcb}) {
        const QString text = box->currentText();
        box->clear();
        box->addItems(m_context.staff);
        box->setEditText(text);
    }
    if (DayNumber::isEmpty(returnedzdtp->dayNumber()))
        updateStatus();
    applyReadOnly();
}

void LoanCardDialog::hideEvent(QHideEvent* event)
{
    QString error;
    // A failed placement save is reported but does not stop the hide.
    if (!WindowPlacement::save(this, objectName(), &error))
        m_dm.reportError(error);
    QDialog::hideEvent(event);
}

void LoanCardDialog::endForTermination()
{
    // A hidden card, or one already ending, is left alone. m_ending also keeps reject from asking
    // its save question during the close.
    if (!isVisible() || m_ending)
        return;
    m_ending = true;
    if (!readOnly() && !saveLoan())
        qWarning("the open loan card could not be saved at the end of the session");
    // done closes the card without going through reject.
    QDialog::done(QDialog::Accepted);
}

void LoanCardDialog::reject()
{
    // Closing by the window's button or Escape asks to save; the card closes whatever the save does.
    if (!m_ending && !readOnly() && !ulozitazavritzb->hasFocus() &&
        m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::SaveChangesQuestion)))
        saveLoan();
    QDialog::reject();
}

void LoanCardDialog::setPrintouts(Printouts* printouts)
{
    m_printouts = printouts;
    // Both print buttons follow whether printouts are set. The own report buttons are built on the
    // first non-null call only and are never removed.
    zaplistb->setEnabled(printouts != nullptr);
    zapprotokol->setEnabled(printouts != nullptr);
    if (!printouts || m_ownReportsBuilt)
        return;
    m_ownReportsBuilt = true;
    // One button per line of "ownloan.txt", in file order, after the two print buttons; tagged with the line.
    int at = m_bottomBar->indexOf(zapprotokol) + 1;
    for (const ReportList::Entry& entry :
         ReportList::read(printouts->languageFolder() + QStringLiteral("ownloan.txt"))) {
        auto* button = new QPushButton(entry.caption, this);
        // The object name also carries the line index, which printOwnReport passes to
        // ownReportPath.
        button->setObjectName(QStringLiteral("zapdetail%1").arg(entry.index));
        button->setProperty("tag", entry.index);
        button->setAutoDefault(false);
        const int index = entry.index;
        connect(button, &QPushButton::clicked, this, [this, index] { printOwnReport(index); });
        m_bottomBar->insertWidget(at++, button);
    }
}

void LoanCardDialog::printTemplate(const QString& templateName)
{
    if (!m_printouts)
        return;
    // After a failed save the error is shown, and the template is still printed for the card's
    // key.
    if (!saveLoan())
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::LoanNotSaved));
    m_printouts->loanCardReport(templateName, loanId(), customerNumber());
}

void LoanCardDialog::printOwnReport(int index)
{
    if (!m_printouts)
        return;
    const QString path = m_printouts->ownReportPath(QStringLiteral("ownloan.txt"), index);
    // An empty path means no report for that index, and nothing is saved or printed.
    if (path.isEmpty())
        return;
    saveLoan(); // a failure is reported by the save itself; the printing goes on
    m_printouts->ownLoanReport(path, loanId(), customerNumber());
}
