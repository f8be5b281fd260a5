/*
 * Builds and runs the modal devices window: a tab widget holding the grid and the settings tabs, a
 * status bar with a label and a progress bar, and menus, a tool bar and grid pop-up entries made
 * from two static tables. The constructor lays out the widgets and calls createActions, which also
 * creates the DevicesList and the ListExport; start must run afterwards to read vornik.ini, load
 * the filter file and open the list. showRegister and showForLoan set the caller label and the
 * loan target before exec, and showEvent and lendDevice read them. done saves the grid layout and
 * window placement, and once start has run it also writes the settings back.
 */
#include "DevicesWindow.h"
#include "TextContext.h"

#include "Clock.h"
#include "DataModule.h"
#include "DeviceCardDialog.h"
#include "DeviceFields.h"
#include "DeviceRecord.h"
#include "DeviceSettingsTabs.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "IniFile.h"
#include "ListExport.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LogFile.h"
#include "Printouts.h"
#include "Users.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("DevicesWindow")

namespace {
// The caller labels are compared in showEvent and lendDevice, so both comparisons use these
// constants.
const QString FromMain = QStringLiteral("Form1");
const QString FromLoanCard = QStringLiteral("borrowedthingsb");
} // namespace

DevicesWindow::DevicesWindow(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    // objectName() is also passed as the list's window name and as the window placement key, so
    // the same text names all three.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tx("Evidence zařízení"));
    setSizeGripEnabled(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("zarizenipc"));
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("seznamzarizenits"));
    m_grid = new QTableView(listPage);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(tx("seznam zařízení"));
    m_grid->verticalHeader()->hide();
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_grid);
    m_pages->addTab(listPage, tx("seznam zařízení"));

    // The settings tabs become the second page, after the list page.
    m_settings = new DeviceSettingsTabs(dm.dialogs(), m_pages);
    m_pages->addTab(m_settings, tx("nastavení"));

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("ezsb"));
    status->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(status);
    m_statusPanel->setObjectName(QStringLiteral("ezsbl"));
    m_statusPanel->setAccessibleDescription(tx("stav zařízení"));
    status->addWidget(m_statusPanel, 1);
    m_progress = new QProgressBar(status);
    m_progress->setObjectName(QStringLiteral("ezpb"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(10);
    m_progress->setMaximumWidth(240);
    m_progress->setValue(0);
    status->addPermanentWidget(m_progress);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // createActions needs layout() to exist because it sets the menu bar there and adds the tool
    // bar; the tool bar is added before the pages, so it sits above them.
    createActions();
    layout->addWidget(m_pages, 1);
    layout->addWidget(status);

    // The model gets the colours as the controls hold them now; m_list already exists because
    // createActions created it.
    connect(m_settings, &DeviceSettingsTabs::coloursChanged, this,
            [this] { m_list->model()->setColours(currentSettings().colours()); });
    resize(1100, 650);
}

DevicesWindow::~DevicesWindow() = default;

// Registers the action in m_actions under its object name so that action(name) can find it; a
// second action with the same name would replace the first in the hash.
QAction* DevicesWindow::addAction(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    m_actions.insert(name, a);
    QDialog::addAction(a); // shortcuts work even for actions in no visible menu
    return a;
}

// Builds the menus first, then the list and the export, then one action per table row; the rows'
// menu names must match names in the menu table.
void DevicesWindow::createActions()
{
    using Handler = void (DevicesWindow::*)();
    // SP_CustomBase is used only as a marker meaning that the row gets no icon and no tool bar
    // button.
    constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;
    struct ActionRow
    {
        const char* name; // the action's object name, as the language files know it
        const char* caption;
        const char* menu;
        QStyle::StandardPixmap icon; // on the tool bar when not NoIcon
        const char* shortcut;
        bool ready; // false: the function comes with a later version and stays disabled
        Handler handler;
        bool popup; // also in the grid's pop-up menu
    };
    // The table order is the order in which actions appear in each menu, on the tool bar and in
    // the grid's pop-up.
    static const ActionRow actionRows[] = {
        {"novezarizenia", QT_TRANSLATE_NOOP("DevicesWindow", "nové zařízení"), "zarizenig", QStyle::SP_FileIcon,
         "Ctrl+N", true, &DevicesWindow::newDevice, false},
        {"ezotevrita", QT_TRANSLATE_NOOP("DevicesWindow", "otevřít"), "zarizenig", QStyle::SP_DialogOpenButton,
         "Ctrl+O", true, &DevicesWindow::openDevice, false},
        {"zarizenidodokladua", QT_TRANSLATE_NOOP("DevicesWindow", "vložit do zápůjčky"), "zarizenig",
         QStyle::SP_ArrowRight, "Ctrl+I", true, &DevicesWindow::lendDevice, false},
        {"odstranita", QT_TRANSLATE_NOOP("DevicesWindow", "trvale odstranit zařízení"), "zarizenig", NoIcon, "", true,
         &DevicesWindow::deleteDevice, true},
        {"obnovitfiltra", QT_TRANSLATE_NOOP("DevicesWindow", "obnovit výchozí filtr"), "zarizenig",
         QStyle::SP_BrowserReload, "", true, &DevicesWindow::restoreDefaultFilter, false},
        {"obnovitaktfiltra", QT_TRANSLATE_NOOP("DevicesWindow", "obnovit aktuální filtr"), "zarizenig", NoIcon, "F5",
         true, &DevicesWindow::refreshFilter, false},
        {"prilohya", QT_TRANSLATE_NOOP("DevicesWindow", "přílohy k zařízení"), "zarizenig", NoIcon, "", false,
         &DevicesWindow::showAttachments, false},
        {"ezexportcsv", QT_TRANSLATE_NOOP("DevicesWindow", "csv"), "exportg", NoIcon, "", true,
         &DevicesWindow::exportCsv, false},
        {"ezexportxmla", QT_TRANSLATE_NOOP("DevicesWindow", "xml"), "exportg", NoIcon, "", true,
         &DevicesWindow::exportXml, false},
        {"ezexportxlsxa", QT_TRANSLATE_NOOP("DevicesWindow", "xlsx"), "exportg", NoIcon, "", true,
         &DevicesWindow::exportXlsx, false},
        {"importcsva", QT_TRANSLATE_NOOP("DevicesWindow", "csv"), "importg", NoIcon, "", false,
         &DevicesWindow::importCsv, false},
        {"koneca", QT_TRANSLATE_NOOP("DevicesWindow", "konec"), "zarizenig", QStyle::SP_DialogCloseButton, "", true,
         &DevicesWindow::closeWindow, false},
        {"upravitfiltrya", QT_TRANSLATE_NOOP("DevicesWindow", "upravit, přidat filtry"), "nastrojeg", NoIcon, "", true,
         &DevicesWindow::editFilters, false},
        {"upravitsestavya", QT_TRANSLATE_NOOP("DevicesWindow", "upravit, přidat tiskové sestavy"), "nastrojeg",
         QStyle::SP_FileDialogDetailedView, "", true, &DevicesWindow::designReports, false},
        {"preskocitterminaa", QT_TRANSLATE_NOOP("DevicesWindow", "přeskočit/nastavit naplánovaný termín"), "nastrojeg",
         NoIcon, "", true, &DevicesWindow::skipServiceDate, true},
        {"etikoroema", QT_TRANSLATE_NOOP("DevicesWindow", "servisní štítky dle výběru"), "nastrojeg", NoIcon, "", true,
         &DevicesWindow::serviceLabels, true},
        {"loga", QT_TRANSLATE_NOOP("DevicesWindow", "zobrazit log"), "nastrojeg", NoIcon, "", true,
         &DevicesWindow::showLog, false},
        {"podlevsehoa", QT_TRANSLATE_NOOP("DevicesWindow", "podle všeho"), "vyhledavanig",
         QStyle::SP_FileDialogContentsView, "F3", true, &DevicesWindow::searchAll, false},
        {"adresara", QT_TRANSLATE_NOOP("DevicesWindow", "adresář"), "modulyg", QStyle::SP_DirHomeIcon, "", false,
         &DevicesWindow::showAddressBook, false},
    };
    struct MenuRow
    {
        const char* name;
        const char* title;
        const char* parent;
    };
    // A submenu's parent must come earlier in the table, because the parent is looked up by name
    // as each row is processed.
    static const MenuRow menus[] = {
        {"zarizenig", QT_TRANSLATE_NOOP("DevicesWindow", "&zařízení"), ""},
        {"exportg", QT_TRANSLATE_NOOP("DevicesWindow", "export"), "zarizenig"},
        {"importg", QT_TRANSLATE_NOOP("DevicesWindow", "import"), "zarizenig"},
        {"nastrojeg", QT_TRANSLATE_NOOP("DevicesWindow", "&nástroje"), ""},
        {"filtryg", QT_TRANSLATE_NOOP("DevicesWindow", "&filtry"), ""},
        {"vyhledavanig", QT_TRANSLATE_NOOP("DevicesWindow", "&vyhledávání"), ""},
        {"sestavyg", QT_TRANSLATE_NOOP("DevicesWindow", "&sestavy"), ""},
        {"modulyg", QT_TRANSLATE_NOOP("DevicesWindow", "&moduly"), ""},
    };

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("ezmenu"));
    layout()->setMenuBar(menuBar);
    QHash<QString, QMenu*> menuByName;
    for (const MenuRow& m : menus) {
        const QString title = QCoreApplication::translate("DevicesWindow", m.title);
        // An empty parent string makes a top-level menu; otherwise the submenu goes under the
        // parent already stored in menuByName.
        QMenu* menu = *m.parent ? menuByName.value(QLatin1String(m.parent))->addMenu(title) : menuBar->addMenu(title);
        menu->setObjectName(QLatin1String(m.name));
        menuByName.insert(QLatin1String(m.name), menu);
    }
    m_toolsMenu = menuByName.value(QStringLiteral("nastrojeg"));
    m_reportsMenu = menuByName.value(QStringLiteral("sestavyg"));
    QMenu* devicesMenu = menuByName.value(QStringLiteral("zarizenig"));
    // The export and import submenus sit before "konec".
    for (const char* sub : {"exportg", "importg"})
        devicesMenu->removeAction(menuByName.value(QLatin1String(sub))->menuAction());

    // The "filtryg" menu is handed to the list's filters, which fill it.
    m_list = new DevicesList(m_dm, m_grid, objectName(), menuByName.value(QStringLiteral("filtryg")), this);
    m_list->view().setStatusLabel(m_statusPanel);
    ListExport::Setup exportSetup;
    exportSetup.caption = tx("export zařízení");
    for (const QString& field : DeviceFields::dateFields())
        exportSetup.kinds.dates.insert(field);
    exportSetup.kinds.booleans.insert(QStringLiteral("active"));
    // The XML export reuses the same date and boolean field sets as the general export kinds.
    exportSetup.xml = {QStringLiteral("korvanta"), QStringLiteral("device"), exportSetup.kinds.dates,
                       exportSetup.kinds.booleans};
    exportSetup.emptyListItem = Lexicon::NoDevicesInFilter;
    m_export = new ListExport(m_dm, m_list->view(), m_progress, exportSetup, this);

    auto* toolbar = new QToolBar(tx("nástroje"), this);
    toolbar->setObjectName(QStringLiteral("eztb"));
    static_cast<QVBoxLayout*>(layout())->addWidget(toolbar);
    // With ActionsContextMenu the grid's pop-up shows exactly the actions added to the grid.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const ActionRow& row : actionRows) {
        QAction* a = addAction(QLatin1String(row.name), QCoreApplication::translate("DevicesWindow", row.caption));
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // Rows with ready false stay disabled; setAttachmentsOpener and setAddressBookOpener
        // enable their actions later when given a non-empty function.
        a->setEnabled(row.ready);
        if (row.handler)
            connect(a, &QAction::triggered, this, row.handler);
        // Just before the "koneca" row is added, the export and import submenus are put back into
        // the devices menu, so they appear right before "konec".
        if (qstrcmp(row.name, "koneca") == 0) {
            devicesMenu->addMenu(menuByName.value(QStringLiteral("exportg")));
            devicesMenu->addMenu(menuByName.value(QStringLiteral("importg")));
        }
        menuByName.value(QLatin1String(row.menu))->addAction(a);
        // For example, "novezarizenia" has SP_FileIcon, so it gets that icon and a tool bar
        // button; "odstranita" has NoIcon and appears only in menus and the pop-up.
        if (row.icon != NoIcon) {
            a->setIcon(style()->standardIcon(row.icon));
            toolbar->addAction(a);
        }
        if (row.popup)
            m_grid->addAction(a);
    }
    m_list->view().setAttachmentsAction(action(QStringLiteral("prilohya")));
    // Inserting before "odstranita" puts the column width and column choice entries ahead of the
    // delete entry in the grid's pop-up.
    m_grid->insertAction(action(QStringLiteral("odstranita")), m_list->view().columnWidthsAction());
    m_grid->insertAction(action(QStringLiteral("odstranita")), m_list->view().chooseColumnsAction());
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &DevicesWindow::openDevice);
}

// The actions go in before "preskocitterminaa", so they come ahead of that tool row and the ones
// after it; createActions must already have run.
void DevicesWindow::addToolActions(const QList<QAction*>& actions)
{
    QAction* before = action(QStringLiteral("preskocitterminaa"));
    for (QAction* a : actions)
        m_toolsMenu->insertAction(before, a);
}

// Setting m_started lets writeSettings write the settings back later. When vornik.ini cannot be
// loaded, the controls get a default DeviceSettings, and the model gets its colours straight from
// what was read.
void DevicesWindow::start()
{
    m_started = true;
    const QString path = m_dm.globals().settingsFolder + QStringLiteral("vornik.ini");
    IniFile ini;
    DeviceSettings settings;
    if (ini.load(path))
        settings.read(ini);
    m_settings->load(settings);
    m_list->model()->setColours(settings.colours());
    // A missing filter file leaves the menu empty and the built-in default statement.
    m_list->filters().load(false);
    loadReportsMenu();
    // The list is opened only when the database is open; otherwise the grid stays empty.
    if (m_dm.db().isOpen())
        m_list->view().open(m_list->filters().defaultStatement());
}

DeviceSettings DevicesWindow::currentSettings() const
{
    return m_settings->settings();
}

QString DevicesWindow::caller() const
{
    return m_caller;
}

void DevicesWindow::setCaller(const QString& caller)
{
    m_caller = caller;
}

void DevicesWindow::showRegister()
{
    setCaller(FromMain);
    // Clearing the target keeps an earlier loan's data from carrying into a plain register
    // session.
    m_target = {};
    exec();
}

void DevicesWindow::showForLoan(const LoanItems::Target& target)
{
    setCaller(FromLoanCard);
    m_target = target;
    // exec blocks until the window closes, so the target is valid for the whole session and is
    // cleared afterwards.
    exec();
    m_target = {};
}

void DevicesWindow::endForTermination()
{
    // Closing through done(Rejected) saves the layout, placement and settings just as a user's
    // close would.
    if (isVisible())
        done(QDialog::Rejected);
}

bool DevicesWindow::isRestricted() const
{
    return Users::isRestricted(m_dm.globals().userType);
}

void DevicesWindow::showEvent(QShowEvent* event)
{
    // Placement and column layout are restored only on the first show; later shows keep what the
    // user has changed.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        WindowPlacement::restore(this, objectName());
        // When no saved layout is restored, columns are hidden by their index among
        // DeviceFields::names().
        if (!m_list->view().restoreLayout()) {
            // A first start shows the columns the register shows by default.
            for (const QString& field : DeviceFields::hiddenByDefault())
                m_grid->setColumnHidden(int(DeviceFields::names().indexOf(field)), true);
        }
    }
    QDialog::showEvent(event);
    // Each show opens on the list page and on the first settings tab.
    m_pages->setCurrentIndex(0);
    m_settings->setCurrentIndex(0);
    ListView& view = m_list->view();
    // With rows present, a session from the loan card moves to the loan's current device when one
    // is set; row status is refreshed either way.
    if (view.rowCount() > 0) {
        if (caller() == FromLoanCard && m_target.currentDevice > 0)
            view.positionOn(m_target.currentDevice);
        view.updateRowStatus();
    }
    setWindowTitle(m_dm.lex(Lexicon::DevicesCaption));
    // The lend action is shown only to the loan card caller, and the delete action is hidden from
    // restricted users.
    action(QStringLiteral("zarizenidodokladua"))->setVisible(caller() == FromLoanCard);
    action(QStringLiteral("odstranita"))->setVisible(!isRestricted());
    m_grid->setFocus();
}

// Closing the window by the frame or through closeWindow reaches here too, because QDialog's close
// handling calls reject, which calls done.
void DevicesWindow::done(int result)
{
    m_list->view().saveLayout();
    QString error;
    // A failed placement save is reported, but the settings are still written and the dialog still
    // closes.
    if (!WindowPlacement::save(this, objectName(), &error))
        m_dm.reportError(error);
    writeSettings();
    QDialog::done(result);
}

void DevicesWindow::writeSettings()
{
    // Only settings that were read are written back: a window that never started has nothing of its own.
    if (!m_started || m_dm.globals().settingsFolder.isEmpty())
        return;
    const DeviceSettings settings = currentSettings();
    QString error;
    // Settings are written inside IniFile::modify's callback; any error it reports is passed to
    // reportError.
    if (!IniFile::modify(
            m_dm.globals().settingsFolder + QStringLiteral("vornik.ini"), [&](IniFile& ini) { settings.write(ini); },
            &error))
        m_dm.reportError(error);
}

void DevicesWindow::newDevice()
{
    // Without a card set through setCard, the action does nothing.
    if (!m_card)
        return;
    m_card->setContext({currentSettings(), m_list->currentRowColour()});
    const qint64 number = m_card->newDevice();
    // A zero number means no device was created, so the card is not shown.
    if (number == 0)
        return;
    m_card->exec();
    afterCard(number);
}

void DevicesWindow::openDevice()
{
    ListView& view = m_list->view();
    // Nothing is opened for an empty list or a row without a positive key.
    if (!m_card || view.rowCount() == 0 || view.currentKey() <= 0)
        return;
    const qint64 number = view.currentKey();
    m_card->setContext({currentSettings(), m_list->currentRowColour()});
    // If the card cannot open the device, the card is not shown and the list is left as it was.
    if (!m_card->openDevice(number))
        return;
    m_card->exec();
    afterCard(number);
}

// Refreshing first and then positioning on the number keeps the new or edited device as the
// current row.
void DevicesWindow::afterCard(qint64 devicenumber)
{
    ListView& view = m_list->view();
    view.refresh();
    view.positionOn(devicenumber);
    view.updateRowStatus();
}

void DevicesWindow::lendDevice()
{
    ListView& view = m_list->view();
    const qint64 number = view.currentKey();
    // Lending works only from the loan card, with a positive device number and a positive loan id.
    if (caller() != FromLoanCard || number <= 0 || m_target.loanId <= 0)
        return;
    try {
        const qint64 holding = LoanItems::loanHolding(m_dm.db(), number);
        // A holding below 1 means the device is in no loan; for example, a holding of 42 skips the
        // question and shows AlreadyLent followed by 42.
        if (holding < 1) {
            if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::LendQuestion) + QLatin1Char(' ') +
                                                                     m_target.loanLabel + QStringLiteral(" ?")))
                return;
            const LoanItems::Added added = LoanItems::add(m_dm.db(), m_target.loanId, number);
            // On success the loan card is notified through its changed callback, if it set one.
            if (added.added) {
                if (m_target.changed)
                    m_target.changed();
                return;
            }
            if (added.holdingLoan == 0) { // deleted on another workstation meanwhile
                m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::NoDeviceSelected));
                view.refresh();
                return;
            }
            // Another workstation lent it between the question and the answer.
            m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                                 m_dm.lex(Lexicon::AlreadyLent) + QString::number(added.holdingLoan));
            return;
        }
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::AlreadyLent) + QString::number(holding));
    } catch (const DbError& e) {
        // A database error at any step is reported, and nothing more happens.
        m_dm.reportError(e.message());
    }
}

void DevicesWindow::deleteDevice()
{
    ListView& view = m_list->view();
    const qint64 number = view.currentKey();
    // Restricted users, an empty list and a row without a positive number stop here, before the
    // question is asked.
    if (isRestricted() || view.rowCount() == 0 || number <= 0)
        return;
    const QString question = m_dm.lex(Lexicon::DeleteDeviceQuestion) + QLatin1Char(' ') + QString::number(number) +
                             QStringLiteral(" ? ") + m_dm.lex(Lexicon::IrreversibleOperation);
    if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), question))
        return;
    try {
        DeviceRegister::remove(m_dm.db(), number);
    } catch (const DbError& e) {
        // Nothing was deleted: the attachments and the device go together or not at all.
        m_dm.dialogs().error(m_dm.lex(Lexicon::DeviceDeleteFailed) + QStringLiteral(", ") + e.typeName(), e.message());
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::OperationFailed));
    }
    // The list is refreshed whether or not the delete failed. For example, deleting row 5 of 6
    // leaves 5 rows, and the current row becomes min(5, 4) = 4.
    const int row = view.currentRow();
    view.refresh();
    view.setCurrentRow(qMin(row, view.rowCount() - 1));
    view.updateRowStatus();
}

void DevicesWindow::setAddressBookOpener(std::function<void()> opener)
{
    m_addressBookOpener = std::move(opener);
    // An empty function disables "adresara", so the menu entry is enabled only when someone can
    // open the address book.
    action(QStringLiteral("adresara"))->setEnabled(bool(m_addressBookOpener));
}

void DevicesWindow::showAddressBook()
{
    if (m_addressBookOpener)
        m_addressBookOpener();
}

void DevicesWindow::closeWindow()
{
    close();
}

void DevicesWindow::restoreDefaultFilter()
{
    m_list->filters().restoreDefaultFilter();
}

void DevicesWindow::refreshFilter()
{
    m_list->filters().refreshFilter();
}

void DevicesWindow::editFilters()
{
    ListFilters& filters = m_list->filters();
    // The filter file must exist before editing; otherwise the error message shows the missing
    // path.
    if (!QFile::exists(filters.filePath())) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::DeviceFiltersMissing) + filters.filePath());
        return;
    }
    filters.editFilters();
}

void DevicesWindow::searchAll()
{
    m_list->filters().searchAll();
}

void DevicesWindow::showLog()
{
    ListView& view = m_list->view();
    // The log is shown only for a current row with a positive key.
    if (view.rowCount() == 0 || view.currentKey() <= 0)
        return;
    QString error;
    try {
        // The log as stored now, also when the statement leaves the column out.
        if (!LogFile::show(m_dm.shell(), DeviceRegister::log(m_dm.db(), view.currentKey()), &error))
            m_dm.reportError(error);
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
    }
}

void DevicesWindow::setAttachmentsOpener(std::function<void(qint64)> open)
{
    m_openAttachments = std::move(open);
    action(QStringLiteral("prilohya"))->setEnabled(bool(m_openAttachments));
}

void DevicesWindow::showAttachments()
{
    ListView& view = m_list->view();
    // Nothing happens without an opener or with an empty list.
    if (!m_openAttachments || view.rowCount() == 0)
        return;
    m_openAttachments(view.currentKey());
    // The row status is read again after the opener returns.
    view.updateRowStatus();
}
