/*
 * Loads one contact row into the card's controls, writes them back and keeps the attachments
 * button and the read-only state in step. openContact or newContact sets m_contactid and fills the
 * controls through clear, fill and fillCountries; saveContact turns the controls into a
 * ContactRecord with fromControls, saves it and emits saved. reject, saveAndClose,
 * endForTermination and print all save first. A DbError is reported through the DataModule, never
 * passed on to the caller.
 */
#include "ContactCardDialog.h"
#include "TextContext.h"

#include "Clock.h"
#include "ContactRecord.h"
#include "DataModule.h"
#include "Printouts.h"
#include "Users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

VORNIK_TEXT_CONTEXT("ContactCard")

namespace {
const QString Pico = QStringLiteral("pico");
const QString Note = QStringLiteral("note");
const QString Fee = QStringLiteral("fee");
const QString Country = QStringLiteral("country");
} // namespace

ContactCardDialog::ContactCardDialog(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("adresaf"));
    setWindowTitle(tx("adresa"));
    setSizeGripEnabled(true);
    build();
    // Runs after build, because clear touches every control build creates.
    clear();
}

// Leaves m_contactid alone, so callers set it after clearing. m_country->clear() also drops the
// country list, so fillCountries must run again before the card is shown.
void ContactCardDialog::clear()
{
    for (QLineEdit* edit : std::as_const(m_edits))
        edit->clear();
    m_note->clear();
    m_country->clear();
    m_country->setEditText(QString());
    m_blacklist->setChecked(false);
    m_fee->setValue(0);
    m_status->clearMessage();
}

// Appends to the combo's list, so it relies on clear having emptied it first. On a DbError the
// list stays empty, but a country can still be typed.
void ContactCardDialog::fillCountries()
{
    try {
        m_country->addItems(ContactRegister::countries(m_dm.db()));
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
    }
}

// Any pico of 1 or more ticks the blacklist: a stored 2 shows as ticked and is saved back as 1. A
// missing key reads as 0, which leaves it unticked. The country text is set after fillCountries,
// because adding items to an empty combo makes the first country current.
void ContactCardDialog::fill(const ContactRecord& record)
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(record.text(it.key()));
    m_blacklist->setChecked(record.values.value(Pico).toLongLong() >= 1);
    m_note->setPlainText(record.text(Note));
    m_fee->setValue(record.values.value(Fee).toDouble());
    fillCountries();
    m_country->setEditText(record.text(Country));
}

// The record is loaded before anything is cleared. A missing row or a DbError therefore leaves the
// card showing its previous contact, with m_contactid unchanged.
bool ContactCardDialog::openContact(qint64 contactid)
{
    ContactRecord record;
    try {
        if (!ContactRecord::load(m_dm.db(), contactid, &record))
            return false;
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return false;
    }
    clear();
    m_contactid = contactid;
    m_number->setText(QString::number(contactid));
    fill(record);
    updateAttachmentsIcon();
    return true;
}

void ContactCardDialog::newContact(qint64 contactid)
{
    clear();
    m_contactid = contactid;
    m_number->setText(QString::number(contactid));
    fillCountries();
    // Undoes the first country that addItems made current.
    m_country->setEditText(QString());
    updateAttachmentsIcon();
}

// The blacklist is written as 1 or 0 whatever was stored. The country is whatever text is in the
// combo, even text not in its list.
ContactRecord ContactCardDialog::fromControls() const
{
    ContactRecord record;
    record.contactid = m_contactid;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        record.values.insert(it.key(), it.value()->text());
    record.values.insert(Pico, m_blacklist->isChecked() ? 1 : 0);
    record.values.insert(Note, m_note->toPlainText());
    record.values.insert(Fee, m_fee->value());
    record.values.insert(Country, m_country->currentText());
    return record;
}

bool ContactCardDialog::saveContact()
{
    // No contact is loaded yet: nothing is written and success is reported, so an empty card still
    // closes.
    if (m_contactid <= 0)
        return true;
    try {
        ContactRecord::save(m_dm.db(), fromControls());
    } catch (const DbError& e) {
        // Neither the contact nor its devices changed; the card stays open with what was typed.
        m_dm.reportError(e.message());
        return false;
    }
    emit saved(m_contactid);
    return true;
}

void ContactCardDialog::saveAndClose()
{
    if (saveContact())
        QDialog::accept();
}

// Escape and the window's close button arrive here, so they save too; a failed save keeps the card
// open.
void ContactCardDialog::reject()
{
    saveAndClose();
}

void ContactCardDialog::endForTermination()
{
    if (!isVisible())
        return;
    // The session ends either way; a save the database refused has been reported.
    saveContact();
    QDialog::accept();
}

bool ContactCardDialog::readOnly() const
{
    return Users::isReadOnly(m_dm.globals().userType);
}

// Checked on each show, so a change of user type between shows takes effect.
void ContactCardDialog::applyReadOnly()
{
    // The country stays open to a read-only user; everything else is written back as it was.
    const bool editable = !readOnly();
    for (QLineEdit* edit : std::as_const(m_edits))
        edit->setEnabled(editable);
    m_note->setEnabled(editable);
    m_fee->setEnabled(editable);
    m_blacklist->setEnabled(editable);
}

void ContactCardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    applyReadOnly();
    // Set on each show, so the fee's decimal separator follows the Clock's current locale.
    m_fee->setLocale(Clock::instance().locale());
    // A read-only user's line edits are disabled, so focus goes to the country, the one input left
    // enabled.
    QWidget* first = readOnly() ? static_cast<QWidget*>(m_country) : m_edits.value(QStringLiteral("firm"));
    first->setFocus();
}

void ContactCardDialog::setAttachmentsOpener(std::function<void(qint64)> open)
{
    m_openAttachments = std::move(open);
    connect(m_attachments, &QToolButton::clicked, this, [this] {
        // m_contactid is read at click time, not when the opener is set.
        if (m_openAttachments && m_contactid > 0) {
            m_openAttachments(m_contactid);
            // The icon is refreshed after the opener returns, since attachments may have been
            // added or removed there.
            updateAttachmentsIcon();
        }
    });
}

// The button is enabled only with an opener and a loaded contact.
void ContactCardDialog::updateAttachmentsIcon()
{
    m_attachments->setEnabled(m_openAttachments && m_contactid > 0);
    bool attachments = false;
    try {
        // A DbError is swallowed here and the icon shows the closed folder.
        attachments = m_contactid > 0 && ContactRegister::hasAttachments(m_dm.db(), m_contactid);
    } catch (const DbError&) {
    }
    m_attachments->setIcon(style()->standardIcon(attachments ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
    // The same result, exposed as a dynamic property.
    m_attachments->setProperty("hasAttachments", attachments);
}

void ContactCardDialog::setPrintouts(Printouts* printouts)
{
    m_printouts = printouts;
    m_print->setEnabled(printouts != nullptr);
}

void ContactCardDialog::print()
{
    // The printout is made from the stored row, so the card is saved first; a failed save prints
    // nothing.
    if (!m_printouts || !saveContact())
        return;
    m_printouts->contactReport(m_contactid);
}
