#pragma once

#include <functional>
#include <memory>

#include "ExtraSettings.h"
#include "LoanCardDialog.h"
#include "LoanColours.h"
#include "MainSettings.h"
#include "Session.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class DevicesWindow;
class ListFilters;
class ListExport;
class Printouts;
class LoansList;
class ListView;
class QAction;
class UpdateClient;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableView;
class SettingsPages;
class SqlPage;
class DataModule;
class SplashScreen;
class UsersPage;

// The main window: the loans list, the settings pages, the users page and the hidden "sql" page.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(DataModule& dm, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; false when the program is to end.
    bool start(SplashScreen* splash);
    // The close sequence: layouts, staff list, settings files, folders to the database. Runs once.
    void saveSession();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QTableView* grid() const { return m_grid; }
    QTabWidget* pages() const { return m_pages; }
    SettingsPages& settingsPages() const { return *m_settings; }
    SqlPage* sqlPage() const { return m_sqlPage; }
    QMenu* filtersMenu() const { return m_filtersMenu; }
    QMenu* reportsMenu() const { return m_reportsMenu; }
    LoansList& loansList() const { return *m_loans; }
    ListFilters& loansFilters() const { return *m_filters; }

    // Runs the loans statement again (keeping the current loan) and shows its rows.
    void refreshLoans();
    void setLoansStatement(const QString& sql);
    QString loansStatement() const;
    // The colour bands as the "barvy" controls hold them.
    LoanColours currentColours() const;

    // The settings as read at start, with the values the controls hold folded in.
    MainSettings currentSettings() const;
    ExtraSettings currentExtraSettings() const;

    // The loan card the loan actions open.
    void setLoanCard(LoanCardDialog* card) { m_card = card; }
    // The devices register "evidence zařízení" opens.
    void setDevicesWindow(DevicesWindow* devices) { m_devices = devices; }
    // What "přílohy" does with the current loan's key.
    void setAttachmentsOpener(std::function<void(qint64 loan)> open);
    // Who shows the address book for "adresář" (caller "zapujckyf").
    void setAddressBookOpener(std::function<void()> opener);
    LoanCardDialog::Context loanCardContext() const;
    qint64 currentLoanId() const;
    void positionOn(qint64 id);

    // Actions of this window.
    void editLanguage(const QString& language);
    void newLoan();
    void openLoan();
    void showAttachments();
    void setOwnCounter(int value);
    void editOwnNumber();
    void showAbout();
    void showLog();
    void showSqlPage();
    void showDevices();
    void showAddressBook();
    void exportCsv();
    void exportXml();
    void exportXlsx();
    // The printouts: the "sestavy" menu prints through them, "upravit, přidat tiskové sestavy"
    // opens the designer.
    void setPrintouts(Printouts* printouts);
    // An item of the "sestavy" menu, tagged with its line of "lreviews.txt" (`prehledyakce`).
    void printOverview(int index);
    // "upravit, přidat tiskové sestavy" (`upravitsestavyzaExecute`).
    void designReports();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void createActions();
    QAction* addAction(const QString& name, const QString& caption);
    void applyRights();
    void hideSqlPage();
    void loadReportsMenu();
    void refreshOwnCounter();
    void afterCard(qint64 id);
    void restoreLayouts();
    void saveLayouts();
    void connectLoansList();
    // Handlers of the action table.
    void closeWindow();
    void restoreDefaultFilter();
    void refreshFilter();
    void editFilters();
    void searchAll();
    void searchByItems();
    void deleteLoan();
    void editCurrentLanguage();
    void createLanguage();
    void editConnection();
    void newEmptyDatabase();
    void copyDatabase();
    void installUpdate();
    void startVersionCheck();
    // The program's own line of the status bar (beside the list's); returns what it showed before.
    QString showStatus(const QString& text);
    void showHelp();

    DataModule& m_dm;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_programStatus = nullptr;
    std::unique_ptr<UpdateClient> m_versionCheck; // the check at start, once per process
    QLabel* m_statusPanel = nullptr;
    LoansList* m_loans = nullptr;
    std::function<void(qint64)> m_openAttachments;
    ListView* m_list = nullptr;
    ListFilters* m_filters = nullptr;
    ListExport* m_export = nullptr; // owned by the window (deleted with it)
    SettingsPages* m_settings = nullptr;
    SqlPage* m_sqlPage = nullptr;
    LoanCardDialog* m_card = nullptr;
    DevicesWindow* m_devices = nullptr;
    Printouts* m_printouts = nullptr;
    std::function<void()> m_addressBookOpener;
    QMenu* m_filtersMenu = nullptr;
    QMenu* m_reportsMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    Session m_session;
    bool m_layoutsRestored = false;
};
