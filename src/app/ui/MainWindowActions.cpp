/*
 * Builds the window's menus, tool bar and actions from two static tables and implements their
 * handlers. Most handlers forward to the loans list, its filters, the export, the printouts, the
 * devices window or the database helpers. Each action row gives the object name, the caption
 * translated under the "MainWindow" context, the menu, the tool-bar icon, the shortcut, the
 * enabled flag and the handler. Every action is registered by name, so action(name) finds it
 * later. Handlers that use m_list, m_filters, m_loans or m_export need connectLoansList to have
 * run.
 */
#include "GeneralPage.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LoansList.h"
#include "MainWindow.h"
#include "NumberingPage.h"
#include "SettingsPages.h"
#include "TextContext.h"

#include "DataModule.h"
#include "DatabaseMaintenance.h"
#include "DatabaseStartup.h"
#include "DevicesList.h"
#include "DevicesWindow.h"
#include "Printouts.h"
#include "LanguageCreatorDialog.h"
#include "LanguageEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

VORNIK_TEXT_CONTEXT("MainWindow")

namespace {

// SP_CustomBase is not one of the standard pixmaps, so it serves as the marker for rows with no
// icon and no tool-bar button.
constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;

} // namespace

void MainWindow::editLanguage(const QString& language)
{
    LanguageEngine& engine = m_dm.language();
    // The current language when it has a file, else the first language that has one.
    QString name = language;
    // Example: with no name given, a current language without a file, and languages A (no file)
    // then B (with a file), the loop settles on B. Once a name is set, the loop's condition fails
    // for every later language.
    if (name.isEmpty() && !engine.languageFile(engine.currentName()).isEmpty())
        name = engine.currentName();
    for (const auto& available : engine.languages()) {
        if (name.isEmpty() && !available.file.isEmpty())
            name = available.name;
    }
    LanguageEditorDialog editor(engine, m_dm.dialogs(), this);
    // Both "no language has a file" and "the file could not be opened" end in the same message,
    // and the editor is not run.
    if (name.isEmpty() || !editor.openLanguage(name)) {
        m_dm.dialogs().information(m_dm.lex(Lexicon::Information),
                                   tx("Není k dispozici žádný jazykový soubor; vytvořte nejprve nový jazyk."));
        return;
    }
    editor.exec();
}

// Hides the QWidget overload with the same name. A second action with the same name would replace
// the first in m_actions, while both stay on the window.
QAction* MainWindow::addAction(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    m_actions.insert(name, a);
    QMainWindow::addAction(a); // shortcuts work even for actions in no visible menu
    return a;
}

void MainWindow::createActions()
{
    using Handler = void (MainWindow::*)();
    // The table is static and is read once per window, in order. That order decides both the menu
    // order and the tool-bar order.
    struct ActionRow
    {
        const char* name; // the action's object name, as the language files know it
        const char* caption;
        const char* menu;            // object name of the menu, empty for none
        QStyle::StandardPixmap icon; // shown on the tool bar when not NoIcon
        const char* shortcut;
        bool ready;      // false: the function comes with a later version and stays disabled
        Handler handler; // what the action does
    };
    // The actions of the window and what each does. Order within each menu is the order of this table.
    static const ActionRow actionRows[] = {
        {"novaza", "nová zápůjčka", "zapujckyg", QStyle::SP_FileIcon, "Ctrl+N", true, &MainWindow::newLoan},
        {"otevritza", "otevřít", "zapujckyg", QStyle::SP_DialogOpenButton, "Ctrl+O", true, &MainWindow::openLoan},
        {"zapobnovitdfiltra", "obnovit výchozí filtr", "zapujckyg", QStyle::SP_BrowserReload, "", true,
         &MainWindow::restoreDefaultFilter},
        {"zapobnovitafiltra", "obnovit aktuální filtr", "zapujckyg", NoIcon, "F5", true, &MainWindow::refreshFilter},
        {"zaptrvaleodstranita", "trvale odstranit zápůjčku", "zapujckyg", NoIcon, "", true, &MainWindow::deleteLoan},
        {"exportcsvza", "csv", "exportg", NoIcon, "", true, &MainWindow::exportCsv},
        {"exportxmlza", "xml", "exportg", NoIcon, "", true, &MainWindow::exportXml},
        {"exportxlsxza", "xlsx", "exportg", NoIcon, "", true, &MainWindow::exportXlsx},
        {"zapprilohya", "přílohy", "zapujckyg", QStyle::SP_DirIcon, "", false, &MainWindow::showAttachments},
        {"konecza", "zavřít", "zapujckyg", QStyle::SP_DialogCloseButton, "", true, &MainWindow::closeWindow},
        {"upravitfiltryza", "upravit, přidat filtry", "nastrojeg", NoIcon, "", true, &MainWindow::editFilters},
        {"upravitsestavyza", "upravit, přidat tiskové sestavy", "nastrojeg", QStyle::SP_FileDialogDetailedView, "",
         true, &MainWindow::designReports},
        {"editlanguagea", "upravit jazyk", "nastrojeg", NoIcon, "", true, &MainWindow::editCurrentLanguage},
        {"createlanguagea", "vytvořit jazyk", "nastrojeg", NoIcon, "", true, &MainWindow::createLanguage},
        {"nastavenidba", "nastavení připojení a výběr databáze", "databazeg", NoIcon, "", true,
         &MainWindow::editConnection},
        {"novaprazdnadba", "nová prázdná databáze", "databazeg", NoIcon, "", true, &MainWindow::newEmptyDatabase},
        {"copydatabasea", "kopie databáze do nové", "databazeg", NoIcon, "", true, &MainWindow::copyDatabase},
        {"loga", "zobrazit log", "nastrojeg", NoIcon, "", true, &MainWindow::showLog},
        {"showsqla", "zobrazit skryté funkce", "", NoIcon, "Ctrl+F12", true, &MainWindow::showSqlPage},
        {"podlezapujcekza", "podle zápůjček", "vyhledavanig", QStyle::SP_FileDialogContentsView, "F3", true,
         &MainWindow::searchAll},
        {"podleveciza", "podle zapůjčených věcí", "vyhledavanig", QStyle::SP_FileDialogInfoView, "F4", true,
         &MainWindow::searchByItems},
        {"adresarzapa", "adresář", "modulyg", QStyle::SP_DirHomeIcon, "", false, &MainWindow::showAddressBook},
        {"zarizenizapa", "evidence zařízení", "modulyg", QStyle::SP_ComputerIcon, "", true, &MainWindow::showDevices},
        {"updatea", "aktualizace", "napovedag", NoIcon, "", true, &MainWindow::installUpdate},
        {"helpa", "nápověda", "napovedag", NoIcon, "", true, &MainWindow::showHelp},
        {"abouta", "O programu", "napovedag", QStyle::SP_MessageBoxInformation, "", true, &MainWindow::showAbout},
    };

    // A row with an empty parent goes on the menu bar. Otherwise it becomes a submenu of the menu
    // with that object name.
    struct MenuRow
    {
        const char* name;
        const char* title;
        const char* parent;
    };
    // Every submenu row comes after its parent row, because the parent is looked up in menuByName
    // when the child is built. A parent that has not been built yet would be looked up as null.
    static const MenuRow menus[] = {
        {"zapujckyg", "&zápůjčky", ""}, {"exportg", "export", "zapujckyg"},
        {"nastrojeg", "&nástroje", ""}, {"databazeg", "databáze", "nastrojeg"},
        {"filtryg", "&filtry", ""},     {"vyhledavanig", "&vyhledávání", ""},
        {"sestavyg", "&sestavy", ""},   {"modulyg", "&moduly", ""},
        {"napovedag", "nápově&da", ""},
    };
    QHash<QString, QMenu*> menuByName;
    for (const MenuRow& m : menus) {
        const QString title = QCoreApplication::translate("MainWindow", m.title);
        QMenu* menu = *m.parent ? menuByName.value(QLatin1String(m.parent))->addMenu(title) : menuBar()->addMenu(title);
        menu->setObjectName(QLatin1String(m.name));
        menuByName.insert(QLatin1String(m.name), menu);
    }
    // Kept for later: the loans list fills the filters menu, and loadReportsMenu fills the reports
    // menu.
    m_filtersMenu = menuByName.value(QStringLiteral("filtryg"));
    m_reportsMenu = menuByName.value(QStringLiteral("sestavyg"));

    auto* toolbar = addToolBar(tx("nástroje"));
    toolbar->setObjectName(QStringLiteral("zapujckytb"));
    toolbar->setMovable(false);
    QMenu* exportMenu = menuByName.value(QStringLiteral("exportg"));
    // The export submenu was appended to the loans menu when it was built. Removing it here lets
    // the loop below put it back just before the attachments action.
    QMenu* loansMenu = menuByName.value(QStringLiteral("zapujckyg"));
    // The export submenu sits before "přílohy" in the loans menu.
    loansMenu->removeAction(exportMenu->menuAction());
    for (const ActionRow& row : actionRows) {
        QAction* a = addAction(QLatin1String(row.name), QCoreApplication::translate("MainWindow", row.caption));
        // An empty string in the table means no shortcut.
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // Rows marked not ready start disabled. The address book is enabled later by
        // setAddressBookOpener, and the attachments action is handed to the list in
        // connectLoansList.
        a->setEnabled(row.ready);
        if (row.handler)
            connect(a, &QAction::triggered, this, row.handler);
        // A row with no menu, such as showsqla, can be reached only through its shortcut, because
        // addAction put it on the window.
        if (*row.menu) {
            QMenu* menu = menuByName.value(QLatin1String(row.menu));
            // The check runs before the attachments action is added, so the export submenu lands
            // directly above it.
            if (qstrcmp(row.name, "zapprilohya") == 0)
                loansMenu->addMenu(exportMenu);
            menu->addAction(a);
        }
        // Only rows with an icon get a tool-bar button, in the order of the table.
        if (row.icon != NoIcon) {
            a->setIcon(style()->standardIcon(row.icon));
            toolbar->addAction(a);
        }
    }
    // An application-wide shortcut, so Ctrl+F12 also works while another window of the program has
    // focus.
    action(QStringLiteral("showsqla"))->setShortcutContext(Qt::ApplicationShortcut);

    // A double-click on a loan does the same as the "otevritza" action.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &MainWindow::openLoan);
    connect(&m_settings->numbering(), &NumberingPage::setCounterRequested, this, &MainWindow::setOwnCounter);

    // The list's pop-up menu; changing a loan's own number is offered only with own numbering.
    QAction* ownNumber = addAction(QStringLiteral("upravitlvlcislozapa"), tx("upravit vlastní číslo zápůjčky"));
    connect(ownNumber, &QAction::triggered, this, &MainWindow::editOwnNumber);
    // The grid's pop-up menu lists the grid's own actions in the order they were added. This one
    // comes first, and connectLoansList later adds a separator and the column commands.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(ownNumber);
    // The general settings page's request fires the same action as the menu item, so both paths
    // run editConnection.
    connect(&m_settings->general(), &GeneralPage::connectionSettingsRequested, action(QStringLiteral("nastavenidba")),
            &QAction::trigger);
}

void MainWindow::editCurrentLanguage()
{
    editLanguage(QString());
}

void MainWindow::createLanguage()
{
    // An empty name means nothing was created, and the editor is not opened.
    const QString created = LanguageCreatorDialog::run(m_dm.language(), m_dm.dialogs(), this);
    if (!created.isEmpty())
        editLanguage(created);
}

void MainWindow::newEmptyDatabase()
{
    DatabaseMaintenance::newEmptyDatabase(m_dm);
}

void MainWindow::copyDatabase()
{
    // The status line says the copy is being made, and the cursor shows the program is busy, until it is done.
    bool copying = false;
    // The callback captures the local flag by reference, so it is valid only while
    // copyCurrentDatabase runs. It returns showStatus's result, which is the text shown before.
    DatabaseMaintenance::copyCurrentDatabase(m_dm, [this, &copying](const QString& text) {
        // The calls are taken as pairs: the first, third and later odd calls set the wait cursor,
        // and the even calls restore it. Example: "copying…" then "" leaves the cursor as it was.
        copying = !copying;
        if (copying)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        return showStatus(text);
    });
}

void MainWindow::editConnection()
{
    DatabaseStartup::editConnection(m_dm);
}

void MainWindow::showHelp()
{
    QApplication::processEvents(); // the help comes with a later version
}

void MainWindow::closeWindow()
{
    close();
}

void MainWindow::restoreDefaultFilter()
{
    m_filters->restoreDefaultFilter();
}

void MainWindow::refreshFilter()
{
    m_filters->refreshFilter();
}

void MainWindow::editFilters()
{
    m_filters->editFilters();
}

void MainWindow::searchAll()
{
    m_filters->searchAll();
}

void MainWindow::searchByItems()
{
    m_loans->searchByItems();
}

void MainWindow::showDevices()
{
    // Without a devices window set, the action does nothing.
    if (m_devices)
        m_devices->showRegister();
}

void MainWindow::setAddressBookOpener(std::function<void()> opener)
{
    m_addressBookOpener = std::move(opener);
    // The action is enabled exactly while an opener is set, so passing an empty function disables
    // it again.
    action(QStringLiteral("adresarzapa"))->setEnabled(bool(m_addressBookOpener));
}

void MainWindow::showAddressBook()
{
    if (m_addressBookOpener)
        m_addressBookOpener();
}

void MainWindow::deleteLoan()
{
    m_list->deleteCurrent();
}

void MainWindow::setPrintouts(Printouts* printouts)
{
    m_printouts = printouts;
    loadReportsMenu();
}

void MainWindow::printOverview(int index)
{
    if (!m_printouts)
        return;
    // With an empty list the loan key and the customer are both passed as 0, alongside hasRows
    // false.
    const bool hasRows = m_list->rowCount() > 0;
    m_printouts->loanOverview(index, hasRows, hasRows ? m_list->currentKey() : 0,
                              hasRows ? m_list->currentValue(QStringLiteral("customerid")).toLongLong() : 0);
}

void MainWindow::designReports()
{
    if (!m_printouts)
        return;
    // The devices window is optional. Without it, devices is false and the device number is 0, as
    // with an empty register.
    const bool loans = m_list->rowCount() > 0;
    bool devices = false;
    qint64 devicenumber = 0;
    if (m_devices) {
        ListView& view = m_devices->list().view();
        devices = view.rowCount() > 0;
        devicenumber = devices ? view.currentKey() : 0;
    }
    m_printouts->designLoanSide(loans, loans ? m_list->currentKey() : 0,
                                loans ? m_list->currentValue(QStringLiteral("customerid")).toLongLong() : 0, devices,
                                devicenumber);
}
