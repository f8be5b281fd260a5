/*
 * A dialog that edits one device. The controls are built once and kept by column name in
 * m_controls. clear() resets them, fill() and values() move a QVariantMap of column values in and
 * out, and DeviceRecord does the database reads and writes. A new device is inserted first and
 * then edited, so saving is always an update. Each time the dialog is shown it reapplies the
 * settings held in m_context: colours, visibility, autofill lists, date display, status line and
 * the read-only state. Printing saves the card before the report runs.
 */
#include "DeviceCardDialog.h"
#include "TextContext.h"

#include "Clock.h"
#include "DataModule.h"
#include "DatePopup.h"
#include "DayNumber.h"
#include "DayNumberEdit.h"
#include "DeviceFields.h"
#include "DeviceRecord.h"
#include "DeviceStatus.h"
#include "FieldControls.h"
#include "LoanColours.h"
#include "LoanRecord.h"
#include "Printouts.h"
#include "ReportList.h"
#include "Users.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

VORNIK_TEXT_CONTEXT("DeviceCard")

namespace {

const QString OwnerId = QStringLiteral("ownerid");
const QString Log = QStringLiteral("internallog");

} // namespace

// build() has to run before clear(), which writes to the controls it creates.
DeviceCardDialog::DeviceCardDialog(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("devicef"));
    setWindowTitle(tx("karta zařízení"));
    build();
    clear();
}

// The number comes from the read-only number field. An empty field gives 0.
qint64 DeviceCardDialog::deviceNumber() const
{
    return m_number->text().toLongLong();
}

// Dates get the empty date, checkboxes true, numbers 0 and text "". The owner shows "..", which
// means no linked contact.
void DeviceCardDialog::clear()
{
    m_number->clear();
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        QWidget* control = m_controls.value(QLatin1String(field.column));
        if (field.kind == DeviceCardFields::Control::Date)
            FieldControls::setValue(control, DayNumber::Empty);
        else if (field.kind == DeviceCardFields::Control::Check)
            FieldControls::setValue(control, true);
        else if (field.kind == DeviceCardFields::Control::Whole || field.kind == DeviceCardFields::Control::Decimal)
            FieldControls::setValue(control, 0);
        else
            FieldControls::setValue(control, QString());
    }
    m_owner->setText(QStringLiteral(".."));
    m_log->clear();
    setShapeColour(LoanColours::White);
}

// The row is created in the database before anything is edited. If that fails, 0 is returned and
// the card stays cleared.
qint64 DeviceCardDialog::newDevice()
{
    clear();
    const QString creation = LoanLog::entry(m_dm.lex(Lexicon::CreatedBy), m_dm.globals().userName);
    qint64 number = 0;
    try {
        number = DeviceRegister::create(m_dm.db(), creation);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return 0;
    }
    m_number->setText(QString::number(number));
    m_log->setPlainText(creation);
    const double now = DayNumber::fromDateTime(Clock::instance().now());
    const DeviceSettings& settings = m_context.settings;
    // With the default interval on, nextdate is today plus the interval. For example, now 45000.6
    // and 365 give 45365.
    if (settings.defaultintervaldayschb) {
        FieldControls::setValue(m_controls.value(QStringLiteral("intervaldays")), settings.defaultintervaldaysspine);
        FieldControls::setValue(m_controls.value(QStringLiteral("nextdate")),
                                std::floor(now) + settings.defaultintervaldaysspine);
    }
    FieldControls::setValue(m_controls.value(QStringLiteral("evidencedate")), std::floor(now));
    updateAttachmentsIcon();
    return number;
}

// The record is loaded before clear(), so a failed load leaves the card as it was. The shape
// colour comes from m_context.rowColour, which the caller sets.
bool DeviceCardDialog::openDevice(qint64 devicenumber)
{
    DeviceRecord record;
    try {
        if (!DeviceRecord::load(m_dm.db(), devicenumber, &record))
            return false;
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return false;
    }
    clear();
    fill(record.values);
    m_number->setText(QString::number(devicenumber));
    setShapeColour(m_context.rowColour);
    updateAttachmentsIcon();
    return true;
}

// Card fields are looked up by column name. The owner number and the log come from their own
// columns.
void DeviceCardDialog::fill(const QVariantMap& values)
{
    for (const DeviceCardFields::Field& field : DeviceCardFields::all())
        FieldControls::setValue(m_controls.value(QLatin1String(field.column)), values.value(field.column));
    FieldControls::setValue(m_owner, values.value(OwnerId));
    m_log->setPlainText(values.value(Log).toString());
}

// This is what saveDevice() writes through DeviceRecord::save and what checkMandatory() checks.
QVariantMap DeviceCardDialog::values() const
{
    QVariantMap result;
    for (const DeviceCardFields::Field& field : DeviceCardFields::all())
        result.insert(QLatin1String(field.column), FieldControls::value(m_controls.value(QLatin1String(field.column))));
    result.insert(OwnerId, FieldControls::value(m_owner));
    result.insert(Log, m_log->toPlainText());
    return result;
}

// firstMissing returns the column name of the first empty mandatory field, which is also the key
// of its control.
bool DeviceCardDialog::checkMandatory()
{
    const QString missing = DeviceCardFields::firstMissing(m_context.settings, values());
    if (missing.isEmpty())
        return true;
    if (QWidget* control = m_controls.value(missing))
        control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool DeviceCardDialog::saveDevice()
{
    DeviceRecord record;
    record.devicenumber = deviceNumber();
    record.values = values();
    // The card's own log text stays as it was read: each save appends its line to that text.
    record.values.insert(Log, LoanLog::append(m_log->toPlainText(),
                                              LoanLog::entry(m_dm.lex(Lexicon::EditedBy), m_dm.globals().userName)));
    try {
        // A card without a number goes through the same error report as a failing update.
        if (record.devicenumber <= 0)
            throw DbError(DbError::Kind::Statement, tx("Karta nemá platné číslo zařízení."));
        DeviceRecord::save(m_dm.db(), record);
    } catch (const DbError& e) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), e.typeName() + QStringLiteral("  ") + e.message());
        return false;
    }
    return true;
}

// The mandatory check and the save both have to pass before accept(); otherwise the dialog stays
// open with a message.
void DeviceCardDialog::saveAndClose()
{
    m_save->setFocus();
    if (!checkMandatory()) {
        m_dm.dialogs().warning(m_dm.lex(Lexicon::Warning), m_dm.lex(Lexicon::MandatoryFieldEmpty));
        return;
    }
    if (!saveDevice()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::DeviceNotSaved));
        return;
    }
    accept();
}

// Only a visible card is saved. The dialog closes as accepted even when the save failed.
void DeviceCardDialog::endForTermination()
{
    if (!isVisible())
        return;
    if (!readOnly() && !saveDevice())
        qWarning("the open device card could not be saved at the end of the session");
    QDialog::done(QDialog::Accepted);
}

// The save button having focus skips the question. The dialog is rejected whatever the save's
// result.
void DeviceCardDialog::reject()
{
    // Closing by the window's button or Escape asks to save, without the mandatory check.
    if (!readOnly() && !m_save->hasFocus() &&
        m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::SaveRecordQuestion)))
        saveDevice();
    QDialog::reject();
}

void DeviceCardDialog::removeOwner()
{
    if (m_owner->text() != QLatin1String("..") &&
        m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::UnlinkContactQuestion)))
        m_owner->setText(QStringLiteral(".."));
}

void DeviceCardDialog::setOwner(qint64 contactid, const QString& firm)
{
    m_owner->setText(QString::number(contactid));
    FieldControls::setValue(m_controls.value(QStringLiteral("owner")), firm);
}

// The ".." placeholder does not parse as a number, so it gives 0.
qint64 DeviceCardDialog::ownerNumber() const
{
    bool whole = false;
    const qint64 number = m_owner->text().toLongLong(&whole);
    return whole ? number : 0;
}

// A hidden card is left alone; only a shown card loses a deleted owner.
void DeviceCardDialog::forgetOwner(const QList<qint64>& contactids)
{
    if (isVisible() && contactids.contains(ownerNumber()))
        m_owner->setText(QStringLiteral(".."));
}

// The owner control is enabled only when a picker exists and the user may edit.
void DeviceCardDialog::setContactPicker(std::function<void()> picker)
{
    m_contactPicker = std::move(picker);
    m_owner->setEnabled(m_contactPicker && !readOnly());
}

// Czech and Slovak users get one web address; every other language gets the other one.
void DeviceCardDialog::showServiceBook()
{
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::ServiceBookQuestion)))
        return;
    const QString language = m_dm.languageCode();
    const bool czech = language == QLatin1String("cs") || language == QLatin1String("sk");
    QString error;
    if (!m_dm.shell().openUrl(
            czech ? QStringLiteral("https://www.tervala.cz/") : QStringLiteral("https://www.tervala.com/"), &error))
        m_dm.reportError(error);
}

// Placement is restored only on the first show. The settings are reapplied on every show, because
// they can change between shows.
void DeviceCardDialog::showEvent(QShowEvent* event)
{
    if (!m_placementRestored) {
        m_placementRestored = true;
        WindowPlacement::restore(this, objectName());
    }
    QDialog::showEvent(event);
    applyLook();
    fillLists();
    applyDateRule();
    updateStatus();
    applyReadOnly();
    if (QWidget* name = m_controls.value(QStringLiteral("devicename")); name && name->isEnabled())
        name->setFocus(Qt::OtherFocusReason);
}

void DeviceCardDialog::applyLook()
{
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        QWidget* control = m_controls.value(QLatin1String(field.column));
        QPalette palette = control->palette();
        const QColor colour = LoanColours::toColor(m_context.settings.colour(field));
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Button, colour);
        control->setPalette(palette);
        // alwaysShown overrides the visibility switch. A field's label is shown or hidden along
        // with its control.
        const bool shown = field.alwaysShown || m_context.settings.visible(field);
        control->setVisible(shown);
        if (QLabel* label = m_labels.value(QLatin1String(field.column)))
            label->setVisible(shown);
    }
}

void DeviceCardDialog::fillLists()
{
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        auto* combo = qobject_cast<QComboBox*>(m_controls.value(QLatin1String(field.column)));
        if (!combo)
            continue;
        // The typed text is kept through clear() and put back afterwards, so rebuilding the list
        // does not lose it.
        const QString text = combo->currentText();
        combo->clear();
        if (m_context.settings.autofill(field) && m_dm.db().isOpen()) {
            QStringList earlier;
            try {
                // The column comes from the card's own table, never from the user.
                QSqlQuery q = m_dm.db().exec(QStringLiteral("select distinct %1 from devices").arg(field.column));
                // Values made only of spaces are dropped. The rest are sorted by Czech rules,
                // ignoring case.
                while (q.next()) {
                    const QString value = q.value(0).toString();
                    if (!value.trimmed().isEmpty())
                        earlier << value;
                }
            } catch (const DbError& e) {
                m_dm.reportError(e.message());
            }
            std::sort(earlier.begin(), earlier.end(), collator);
            combo->addItems(earlier);
        }
        combo->setEditText(text);
    }
}

void DeviceCardDialog::applyDateRule()
{
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        if (auto* edit = qobject_cast<DayNumberEdit*>(m_controls.value(QLatin1String(field.column))))
            edit->applyDisplayRule();
    }
}

void DeviceCardDialog::updateStatus()
{
    // This reads the date now in the control, not the stored one, so an edited date shows at once.
    const double next = FieldControls::value(m_controls.value(QStringLiteral("nextdate"))).toDouble();
    m_status->showMessage(deviceCardStatusLine(m_dm.lexicon(), next, Clock::instance().now()));
}

bool DeviceCardDialog::readOnly() const
{
    return Users::isReadOnly(m_dm.globals().userType);
}

void DeviceCardDialog::applyReadOnly()
{
    const bool editable = !readOnly();
    // Every field control follows the read-only state. The owner control also needs a contact
    // picker.
    for (QWidget* control : std::as_const(m_controls))
        control->setEnabled(editable);
    m_removeOwner->setEnabled(editable);
    m_owner->setEnabled(editable && m_contactPicker);
}

void DeviceCardDialog::setShapeColour(quint32 bgr)
{
    QPalette palette = m_shape->palette();
    palette.setColor(QPalette::Window, LoanColours::toColor(bgr));
    m_shape->setPalette(palette);
}

void DeviceCardDialog::setAttachmentsOpener(std::function<void(qint64)> open)
{
    m_openAttachments = std::move(open);
    // The click is ignored without an opener or a valid number. Afterwards the icon is refreshed,
    // because attachments may have been added or removed.
    connect(m_attachments, &QToolButton::clicked, this, [this] {
        const qint64 number = m_number->text().toLongLong();
        if (m_openAttachments && number > 0) {
            m_openAttachments(number);
            updateAttachmentsIcon();
        }
    });
}

void DeviceCardDialog::updateAttachmentsIcon()
{
    const qint64 number = m_number->text().toLongLong();
    m_attachments->setEnabled(m_openAttachments && number > 0);
    bool attachments = false;
    try {
        // If the query fails, the icon stays the closed folder.
        attachments = number > 0 && DeviceRegister::hasAttachments(m_dm.db(), number);
    } catch (const DbError&) {
    }
    m_attachments->setIcon(style()->standardIcon(attachments ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
}

QString DeviceCardDialog::deviceName() const
{
    return FieldControls::value(m_controls.value(QStringLiteral("devicename"))).toString();
}

void DeviceCardDialog::setPrintouts(Printouts* printouts)
{
    m_printouts = printouts;
    m_report->setEnabled(printouts != nullptr);
    // The own-report buttons are built only once, on the first non-null printouts.
    if (!printouts || m_ownReportsBuilt)
        return;
    m_ownReportsBuilt = true;
    // One action per line of "owndev.txt", after the card's own buttons, tagged with the line.
    int at = m_buttons->indexOf(m_report) + 2;
    for (const ReportList::Entry& entry :
         ReportList::read(printouts->languageFolder() + QStringLiteral("owndev.txt"))) {
        auto* button = new QPushButton(entry.caption, this);
        button->setObjectName(QStringLiteral("zdetail%1").arg(entry.index));
        button->setProperty("tag", entry.index);
        button->setAutoDefault(false);
        const int index = entry.index;
        connect(button, &QPushButton::clicked, this, [this, index] { printOwnReport(index); });
        m_buttons->insertWidget(at++, button);
    }
}

void DeviceCardDialog::printDeviceCard()
{
    if (!m_printouts)
        return;
    // Saved without the mandatory check; a failed save stops the printout (lexicon item 14).
    if (!saveDevice()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(14));
        return;
    }
    const QString path = m_printouts->deviceCardTemplate();
    if (path.isEmpty())
        return;
    // The report runs on the saved row and gets the owner number, which is 0 when there is none.
    m_printouts->deviceReport(path, deviceNumber(), ownerNumber());
}

void DeviceCardDialog::printOwnReport(int index)
{
    if (!m_printouts)
        return;
    const QString path = m_printouts->ownReportPath(QStringLiteral("owndev.txt"), index);
    if (path.isEmpty())
        return;
    // Saving first means the report reads the card's current values when that save succeeds.
    saveDevice(); // the result is not looked at
    m_printouts->deviceReport(path, deviceNumber(), ownerNumber());
}
