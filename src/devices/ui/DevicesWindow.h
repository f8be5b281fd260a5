#pragma once

#include <functional>

#include "DeviceSettings.h"
#include "LoanItems.h"

#include <QDialog>
#include <QHash>
#include <functional>

class DataModule;
class DeviceCardDialog;
class DeviceSettingsTabs;
class DevicesList;
class ListExport;
class QProgressBar;
class Printouts;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;

// The devices list window: the register of devices with its actions, and the settings of the whole device
// subsystem. It is made once and shown modally from the main window ("Form1") or from the loan card
// ("borrowedthingsb"), which then adds the chosen devices to its loan.
class DevicesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DevicesWindow(DataModule& dm, QWidget* parent = nullptr);
    ~DevicesWindow() override;

    // The creation step once the session has started: settings from vornik.ini, the filter file and the list.
    void start();
    void setCard(DeviceCardDialog* card) { m_card = card; }
    // What "přílohy k zařízení" does with the current device's number.
    void setAttachmentsOpener(std::function<void(qint64 device)> open);
    // Who shows the address book for "moduly → adresář" (caller "Form1").
    void setAddressBookOpener(std::function<void()> opener);
    // Further actions in the "nástroje" menu (the language editor and creator of the main window).
    void addToolActions(const QList<QAction*>& actions);

    // Shows the register (caller label "Form1").
    void showRegister();
    // Shows the list for adding devices to the loan on the loan card (caller label "borrowedthingsb").
    void showForLoan(const LoanItems::Target& target);
    QString caller() const;
    // The desktop session is ending: closes the window as the user would, writing its settings.
    void endForTermination();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    DevicesList& list() const { return *m_list; }
    QTableView* grid() const { return m_grid; }
    DeviceSettingsTabs& settingsTabs() const { return *m_settings; }
    // The settings as the tabs hold them now; the card reads them each time it is shown.
    DeviceSettings currentSettings() const;

    // Handlers of the action table.
    void newDevice();
    void openDevice();
    void lendDevice();
    void deleteDevice();
    void restoreDefaultFilter();
    void refreshFilter();
    void editFilters();
    void searchAll();
    void showLog();
    void showAttachments();
    void closeWindow();
    void showAddressBook();
    void exportCsv();
    void exportXml();
    void exportXlsx();
    void importCsv();
    void skipServiceDate();
    void serviceLabels();

    // Who shows the import window for "import / csv" (target "ez").
    void setImportOpener(std::function<void()> opener);
    // The company name of the main window's settings, written into the label file.
    void setCompanyName(std::function<QString()> company) { m_companyName = std::move(company); }
    QProgressBar* progressBar() const { return m_progress; }
    // The device numbers of the rows selected in the grid, in the list's row order.
    QList<qint64> selectedDevices() const;
    // The printouts: the "sestavy" menu prints through them, "upravit, přidat tiskové sestavy" opens
    // the designer.
    void setPrintouts(Printouts* printouts);
    // An item of the "sestavy" menu, tagged with its line of "dreviews.txt" (`prehledyakce`).
    void printOverview(int index);
    // "upravit, přidat tiskové sestavy" (`upravitsestavyaExecute`).
    void designReports();

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    void createActions();
    QAction* addAction(const QString& name, const QString& caption);
    void setCaller(const QString& caller);
    void afterCard(qint64 devicenumber);
    void writeSettings();
    bool isRestricted() const;

    DataModule& m_dm;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    // Who opened the window ("vyvolalezl"): "Form1" or "borrowedthingsb". Kept out of the captions, which a
    // language would translate.
    QString m_caller = QStringLiteral("Form1");
    QLabel* m_statusPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    ListExport* m_export = nullptr;
    std::function<void()> m_importOpener;
    std::function<QString()> m_companyName;
    DevicesList* m_list = nullptr;
    DeviceSettingsTabs* m_settings = nullptr;
    DeviceCardDialog* m_card = nullptr;
    Printouts* m_printouts = nullptr;
    void loadReportsMenu();
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_reportsMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    LoanItems::Target m_target;
    std::function<void()> m_addressBookOpener;
    bool m_started = false;
    bool m_layoutRestored = false;
    std::function<void(qint64)> m_openAttachments;
};
