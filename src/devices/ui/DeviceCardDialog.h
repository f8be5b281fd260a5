#pragma once

#include <functional>

#include "DeviceSettings.h"

#include <QDialog>
#include <QHash>
#include <functional>

class DataModule;
class DatePopup;
class Printouts;
class QHBoxLayout;
class DayNumberEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

// The device card: edits one row of `devices`. The devices list creates a new row before it shows the card for
// it, so the card only ever updates the row whose number it shows. How its fields look, which are mandatory and
// which offer earlier values comes from the list's settings each time it is shown.
class DeviceCardDialog : public QDialog
{
    Q_OBJECT
public:
    // What the card takes from the devices list each time it is shown.
    struct Context
    {
        DeviceSettings settings;
        quint32 rowColour = 0xFFFFFF; // of the list's current row, for the status shape
    };

    explicit DeviceCardDialog(DataModule& dm, QWidget* parent = nullptr);
    // What the attachments picture does with the card's device.
    void setAttachmentsOpener(std::function<void(qint64 device)> open);

    void setContext(const Context& context) { m_context = context; }
    const Context& context() const { return m_context; }

    // Inserts a new device and fills the card for it; its number, or 0 when that failed (reported).
    qint64 newDevice();
    // Fills the card from a stored device; false when there is none with that number.
    bool openDevice(qint64 devicenumber);
    qint64 deviceNumber() const;

    // The mandatory check: false when a mandatory field is empty; the focus is then on the first one.
    bool checkMandatory();
    // Writes the card into its row with a new log line; false (reported) when that failed.
    bool saveDevice();
    void saveAndClose();
    // The desktop session is ending: saves the open card as "Ano" to the close question would and closes it.
    void endForTermination();
    void removeOwner();
    // The owner chosen in the address book: its number in the owner selector, its name in the owner field.
    void setOwner(qint64 contactid, const QString& firm);
    // The number in the owner selector; 0 for none.
    qint64 ownerNumber() const;
    // Contacts deleted for good: an open card that shows one of them as owner shows no owner.
    void forgetOwner(const QList<qint64>& contactids);
    // Who shows the address book for choosing the owner (the owner selector).
    void setContactPicker(std::function<void()> picker);
    void showServiceBook();
    DatePopup& datePopup() const { return *m_datePopup; }
    // The device name as the card holds it (the subject of report e-mails).
    QString deviceName() const;

    // The printouts; without them "karta zařízení" stays disabled. Builds the own report actions
    // from "owndev.txt" of the current language, once.
    void setPrintouts(Printouts* printouts);
    // "karta zařízení" (`kartazarizenibClick`).
    void printDeviceCard();
    // An own device report (`zdetailakce`), tagged with its line of "owndev.txt".
    void printOwnReport(int index);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void build();
    QWidget* createControl(const DeviceCardFields::Field& field);
    void clear();
    void fill(const QVariantMap& values);
    QVariantMap values() const;
    void applyLook();
    void fillLists();
    void applyDateRule();
    void updateStatus();
    void applyReadOnly();
    bool readOnly() const;
    void setShapeColour(quint32 bgr);

    DataModule& m_dm;
    Context m_context;
    QHash<QString, QWidget*> m_controls; // by column
    QHash<QString, QLabel*> m_labels;    // by column
    QLabel* m_number = nullptr;
    QFrame* m_shape = nullptr;
    QToolButton* m_attachments = nullptr;
    QPushButton* m_owner = nullptr;
    QToolButton* m_removeOwner = nullptr;
    std::function<void()> m_contactPicker;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_report = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    Printouts* m_printouts = nullptr;
    bool m_ownReportsBuilt = false;
    QStatusBar* m_status = nullptr;
    DatePopup* m_datePopup = nullptr;
    bool m_placementRestored = false;
    std::function<void(qint64)> m_openAttachments;
    void updateAttachmentsIcon();
};
