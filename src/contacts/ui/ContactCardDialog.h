#pragma once

#include <functional>

#include <QDialog>
#include <QHash>

class DataModule;
class Printouts;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
struct ContactRecord;

// The contact card: edits one row of `contacts`. The address book creates a new contact before it shows the card
// for it, so the card only ever updates the row whose number it shows. Every close saves; there is no leaving
// without saving.
class ContactCardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ContactCardDialog(DataModule& dm, QWidget* parent = nullptr);

    // Fills the card from a stored contact; false when there is none with that number.
    bool openContact(qint64 contactid);
    // An empty card for a contact the address book has just inserted.
    void newContact(qint64 contactid);
    qint64 contactId() const { return m_contactid; }
    // What the "přílohy" button does with the card's contact.
    void setAttachmentsOpener(std::function<void(qint64 contactid)> open);

    // Writes the card into its row; false (reported) when that failed.
    bool saveContact();
    // "uložit a zavřít": saves and closes; a failed save keeps the card open.
    void saveAndClose();
    // The desktop session is ending: saves the open card and closes it, saved or not.
    void endForTermination();
    // The printouts; without them "tisk zákazníka" stays disabled.
    void setPrintouts(Printouts* printouts);
    // "tisk zákazníka" (`tiskbClick`): saves and prints "clientcard.fr3"; nothing when the template is missing.
    void print();

signals:
    // The contact was written; the address book reads its list again.
    void saved(qint64 contactid);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void build();
    QLineEdit* lineEdit(const char* column, const char* control);
    void clear();
    void fill(const ContactRecord& record);
    void fillCountries();
    ContactRecord fromControls() const;
    void applyReadOnly();
    bool readOnly() const;

    DataModule& m_dm;
    qint64 m_contactid = 0;
    QHash<QString, QLineEdit*> m_edits; // by column
    QLabel* m_number = nullptr;
    QCheckBox* m_blacklist = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QDoubleSpinBox* m_fee = nullptr;
    QComboBox* m_country = nullptr;
    QToolButton* m_attachments = nullptr;
    QToolButton* m_print = nullptr;
    Printouts* m_printouts = nullptr;
    QStatusBar* m_status = nullptr;
    std::function<void(qint64)> m_openAttachments;
    void updateAttachmentsIcon();
};
