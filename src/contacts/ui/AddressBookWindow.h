#pragma once

#include "AddressBookSettings.h"

#include <QDialog>
#include <QHash>
#include <functional>

class AddressBookList;
class ColorSwatch;
class ContactCardDialog;
class DataModule;
class ListExport;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableView;

// Who opens the address book ("vyvolaladrl") and where "vložit do dokladu" puts the chosen contact.
namespace AddressBookCaller {
inline const QString LoanCard = QStringLiteral("customerzb");
inline const QString DeviceCard = QStringLiteral("vlastnikzb");
inline const QString DevicesList = QStringLiteral("Form1");
inline const QString LoansList = QStringLiteral("zapujckyf");
} // namespace AddressBookCaller

// The address book: the list of contacts with its actions, opened modally by the loan card, the device card, the
// devices list and the main window, each of which receives the contact the user hands over. Made once, at start.
class AddressBookWindow : public QDialog
{
    Q_OBJECT
public:
    struct Opener
    {
        QString caller;     // one of AddressBookCaller
        qint64 contact = 0; // the contact the list stands on when shown; 0 for the first row
        // The cards: they take the contact and the window closes.
        std::function<void(qint64 contactid, const QString& firm)> intoCard;
        // The lists: their current loan id or device number (0 when empty) and their refresh after the change.
        std::function<qint64()> currentRecord;
        std::function<void()> refreshList;
    };

    explicit AddressBookWindow(DataModule& dm, QWidget* parent = nullptr);
    ~AddressBookWindow() override;

    // The creation step once the session has started: settings from vornik.ini, the filter file and the list.
    void start();
    void setCard(ContactCardDialog* card);
    // Told which contacts were deleted for good (the device card forgets such an owner).
    void setContactsDeleted(std::function<void(const QList<qint64>&)> deleted) { m_deleted = std::move(deleted); }
    // What "přílohy" does with the current contact.
    void setAttachmentsOpener(std::function<void(qint64 contactid)> open);

    // Shows the window modally for an opener.
    void showFor(const Opener& opener);
    QString caller() const;
    void endForTermination();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    AddressBookList& list() const { return *m_list; }
    QTableView* grid() const { return m_grid; }
    QProgressBar* progressBar() const { return m_progress; }
    const AddressBookSettings& settings() const { return m_settings; }

    // Handlers of the action table.
    void newContact();
    void openContact();
    void insertIntoDocument();
    void deleteContacts();
    void showAttachments();
    void exportCsv();
    void exportXlsx();
    void restoreDefaultFilter();
    void editFilters();
    void searchAll();
    void sendEmail();
    void sendSms();
    void selectAll();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    void buildPages();
    void createActions();
    QAction* addAction(const QString& name, const QString& caption);
    void afterCard(qint64 contactid);
    void deleteOne(qint64 contactid);
    void deleteSelected(const QList<qint64>& contactids);
    void reopenAfterDelete(int row);
    void showReachable(bool email, bool number);
    bool isRestricted() const;

    DataModule& m_dm;
    AddressBookSettings m_settings;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_callerLabel = nullptr; // "vyvolaladrl": never shown
    QLabel* m_statusPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    ColorSwatch* m_swatch = nullptr;
    QCheckBox* m_multiSelect = nullptr;
    AddressBookList* m_list = nullptr;
    ContactCardDialog* m_card = nullptr;
    QHash<QString, QAction*> m_actions;
    Opener m_opener;
    ListExport* m_xlsx = nullptr;
    std::function<void(const QList<qint64>&)> m_deleted;
    bool m_layoutRestored = false;
    std::function<void(qint64)> m_openAttachments;
};
