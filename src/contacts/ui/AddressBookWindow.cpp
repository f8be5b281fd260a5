/*
 * Builds the address book dialog: a tab with the contacts grid, a settings tab, a menu bar, a tool
 * bar, a thin red progress bar and a status line. Every action comes from one table. The
 * constructor builds the pages first, because createActions needs the grid and the status label to
 * create AddressBookList, and the layout to hang the menu bar on. start reads the settings file
 * and opens the default filter. showFor reloads the filters, positions on the opener's contact,
 * runs the dialog modally and then forgets the opener. The list's reachability callback drives
 * showReachable, and done saves the grid layout and window placement on each close.
 */
#include "AddressBookWindow.h"
#include "TextContext.h"

#include "AddressBookList.h"
#include "ColorSwatch.h"
#include "ContactCardDialog.h"
#include "ContactFields.h"
#include "ContactsModel.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "ListView.h"
#include "Users.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("AddressBookWindow")

AddressBookWindow::AddressBookWindow(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("adresarf"));
    setWindowTitle(tx("adresář"));
    setSizeGripEnabled(true);

    // Holds the opener's caller text, which caller() returns; the label itself stays hidden.
    m_callerLabel = new QLabel(this);
    m_callerLabel->setObjectName(QStringLiteral("vyvolaladrl"));
    m_callerLabel->hide();

    buildPages();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("adrsb"));
    status->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(status);
    m_statusPanel->setObjectName(QStringLiteral("adrsbinfo"));
    m_statusPanel->setAccessibleName(tx("stav adresy"));
    status->addWidget(m_statusPanel, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("adrpb"));
    m_progress->setAccessibleName(tx("průběh odstraňování"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    // The bar starts at 0 to 1 with value 0, so it shows empty until a deletion sets its own
    // range.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    // Highlight is the filled part of the bar, so the progress of a deletion shows in red.
    QPalette red = m_progress->palette();
    red.setColor(QPalette::Highlight, Qt::red);
    m_progress->setPalette(red);

    // The layout must exist before createActions, which hangs the menu bar on layout() and adds
    // the tool bar. The tool bar is added first, so it sits above the pages.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    createActions();
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_progress);
    layout->addWidget(status);
    resize(1100, 650);
}

AddressBookWindow::~AddressBookWindow() = default;

void AddressBookWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("adresarpc"));
    auto* listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("seznamadrests"));
    m_grid = new QTableView(listPage);
    m_grid->setObjectName(QStringLiteral("adresarjvdbgrid"));
    m_grid->setAccessibleName(tx("seznam adres"));
    m_grid->verticalHeader()->hide();
    // Caps each column at 500 pixels, so one long text cannot push the other columns out of view.
    m_grid->horizontalHeader()->setMaximumSectionSize(500);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_grid);
    m_pages->addTab(listPage, tx("seznam  adres"));

    // The settings tab shows the two settings; both change only when vornik.ini is edited.
    auto* settingsPages = new QTabWidget(m_pages);
    settingsPages->setObjectName(QStringLiteral("nastaveniadrpc"));
    auto* fields = new QWidget(settingsPages);
    fields->setObjectName(QStringLiteral("viditelnostpolits"));
    settingsPages->addTab(fields, tx("viditelnost polí"));
    auto* other = new QWidget(settingsPages);
    other->setObjectName(QStringLiteral("ostatnits"));
    auto* form = new QFormLayout(other);
    // Shows the blacklist colour read in start. It is disabled like the check box, so both
    // settings are display only here.
    m_swatch = new ColorSwatch(QStringLiteral("blacklists"), nullptr, other);
    m_swatch->setEnabled(false);
    auto* swatchLabel = new QLabel(tx("barva fontu zákazníka na černé listině"), other);
    swatchLabel->setObjectName(QStringLiteral("blacklistsl"));
    swatchLabel->setBuddy(m_swatch);
    m_swatch->setAccessibleName(swatchLabel->text());
    form->addRow(swatchLabel, m_swatch);
    m_multiSelect = new QCheckBox(tx("multiselect"), other);
    m_multiSelect->setObjectName(QStringLiteral("multiselectchb"));
    m_multiSelect->setEnabled(false);
    form->addRow(m_multiSelect);
    settingsPages->addTab(other, tx("ostatní"));
    m_pages->addTab(settingsPages, tx("nastavení"));
}

QAction* AddressBookWindow::addAction(const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    m_actions.insert(name, a);
    // Called with its class name because this class's own addAction hides QDialog::addAction.
    QDialog::addAction(a); // shortcuts work even for actions in no visible menu
    return a;
}

void AddressBookWindow::createActions()
{
    using Handler = void (AddressBookWindow::*)();
    // SP_CustomBase marks a row without an icon; the action loop skips setIcon for it.
    constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;
    struct ActionRow
    {
        const char* name; // the action's object name, as the language files know it
        const char* caption;
        const char* menu; // empty for none
        QStyle::StandardPixmap icon;
        const char* shortcut;
        Handler handler; // nullptr: the function comes with a later version and stays disabled
    };
    // Each row becomes one action with a translated caption, an optional shortcut and an optional
    // icon. It is disabled when it has no handler and is placed in the menu it names. The row
    // order is the order of the actions within each menu.
    static const ActionRow actionRows[] = {
        {"novya", QT_TRANSLATE_NOOP("AddressBookWindow", "nový"), "adresyg", QStyle::SP_FileIcon, "Ctrl+N",
         &AddressBookWindow::newContact},
        {"otevritadresua", QT_TRANSLATE_NOOP("AddressBookWindow", "otevřít adresu"), "", QStyle::SP_DialogOpenButton,
         "Ctrl+O", &AddressBookWindow::openContact},
        {"zakaznikdodokladua", QT_TRANSLATE_NOOP("AddressBookWindow", "vložit do dokladu"), "adresyg",
         QStyle::SP_ArrowRight, "Ctrl+I", &AddressBookWindow::insertIntoDocument},
        {"prilohazakaznika", QT_TRANSLATE_NOOP("AddressBookWindow", "přílohy"), "adresyg", QStyle::SP_DirIcon, "",
         &AddressBookWindow::showAttachments},
        {"emailadra", QT_TRANSLATE_NOOP("AddressBookWindow", "email"), "adresyg", QStyle::SP_DialogNoButton, "",
         &AddressBookWindow::sendEmail},
        {"smsadra", QT_TRANSLATE_NOOP("AddressBookWindow", "sms"), "adresyg", QStyle::SP_DialogNoButton, "",
         &AddressBookWindow::sendSms},
        {"odstranitzakaa", QT_TRANSLATE_NOOP("AddressBookWindow", "trvale odstranit"), "adresyg", NoIcon, "",
         &AddressBookWindow::deleteContacts},
        {"exportadrcsv", QT_TRANSLATE_NOOP("AddressBookWindow", "csv"), "exportg", NoIcon, "",
         &AddressBookWindow::exportCsv},
        {"exportadrxlsx", QT_TRANSLATE_NOOP("AddressBookWindow", "xlsx"), "exportg", NoIcon, "",
         &AddressBookWindow::exportXlsx},
        {"importadra", QT_TRANSLATE_NOOP("AddressBookWindow", "csv"), "importg", NoIcon, "", nullptr},
        {"adrkoneca", QT_TRANSLATE_NOOP("AddressBookWindow", "konec"), "adresyg", QStyle::SP_DialogCloseButton, "",
         &AddressBookWindow::closeWindow},
        {"upravitfiltrya", QT_TRANSLATE_NOOP("AddressBookWindow", "upravit/přidat filtry"), "nastrojeg", NoIcon, "",
         &AddressBookWindow::editFilters},
        {"podlevsehoa", QT_TRANSLATE_NOOP("AddressBookWindow", "podle všeho"), "vyhledavanig",
         QStyle::SP_FileDialogContentsView, "F3", &AddressBookWindow::searchAll},
        {"obnovitfiltra", QT_TRANSLATE_NOOP("AddressBookWindow", "obnovit filtr"), "", QStyle::SP_BrowserReload, "",
         &AddressBookWindow::restoreDefaultFilter},
        {"oznacitvsea", QT_TRANSLATE_NOOP("AddressBookWindow", "vybrat všechny adresy"), "", NoIcon, "Ctrl+A",
         &AddressBookWindow::selectAll},
    };
    // The tool bar's order; an empty name is a separator.
    static const char* const toolbarOrder[] = {
        "novya",   "otevritadresua", "zakaznikdodokladua", "", "obnovitfiltra", "", "emailadra",
        "smsadra", "podlevsehoa",    "prilohazakaznika",   "", "adrkoneca"};
    struct MenuRow
    {
        const char* name;
        const char* title;
        const char* parent;
    };
    // Each parent comes before its submenus, because the loop looks the parent up by name among
    // the menus already made.
    static const MenuRow menus[] = {
        {"adresyg", QT_TRANSLATE_NOOP("AddressBookWindow", "&adresy"), ""},
        {"exportg", QT_TRANSLATE_NOOP("AddressBookWindow", "export"), "adresyg"},
        {"importg", QT_TRANSLATE_NOOP("AddressBookWindow", "import"), "adresyg"},
        {"nastrojeg", QT_TRANSLATE_NOOP("AddressBookWindow", "&nástroje"), ""},
        {"filtryg", QT_TRANSLATE_NOOP("AddressBookWindow", "&filtry"), ""},
        {"vyhledavanig", QT_TRANSLATE_NOOP("AddressBookWindow", "&vyhledávání"), ""},
    };

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("adrmenu"));
    // Needs the layout made in the constructor before createActions is called; without it layout()
    // returns null.
    layout()->setMenuBar(menuBar);
    QHash<QString, QMenu*> menuByName;
    for (const MenuRow& m : menus) {
        const QString title = QCoreApplication::translate("AddressBookWindow", m.title);
        // An empty parent string puts the menu on the menu bar; otherwise it becomes a submenu of
        // the named menu, e.g. exportg under adresyg.
        QMenu* menu = *m.parent ? menuByName.value(QLatin1String(m.parent))->addMenu(title) : menuBar->addMenu(title);
        menu->setObjectName(QLatin1String(m.name));
        menuByName.insert(QLatin1String(m.name), menu);
    }
    QMenu* contactsMenu = menuByName.value(QStringLiteral("adresyg"));
    // The export and import submenus sit before "konec".
    for (const char* sub : {"exportg", "importg"})
        contactsMenu->removeAction(menuByName.value(QLatin1String(sub))->menuAction());

    // Created here, not in buildPages, because it needs the filters menu.
    m_list = new AddressBookList(m_dm, m_grid, objectName(), menuByName.value(QStringLiteral("filtryg")), this);
    m_list->view().setStatusLabel(m_statusPanel);
    // From now on, every row status update redraws the two messaging icons.
    m_list->setReachableChanged(
        [this](const AddressBookList::Reachable& reachable) { showReachable(reachable.email, reachable.number); });

    for (const ActionRow& row : actionRows) {
        QAction* a = addAction(QLatin1String(row.name), QCoreApplication::translate("AddressBookWindow", row.caption));
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // Rows without a handler, such as the CSV import, stay disabled.
        a->setEnabled(row.handler != nullptr);
        if (row.handler)
            connect(a, &QAction::triggered, this, row.handler);
        if (row.icon != NoIcon)
            a->setIcon(style()->standardIcon(row.icon));
        // Re-adding the two submenus when the "konec" row comes up puts them after every earlier
        // action of the contacts menu.
        if (qstrcmp(row.name, "adrkoneca") == 0) {
            contactsMenu->addMenu(menuByName.value(QStringLiteral("exportg")));
            contactsMenu->addMenu(menuByName.value(QStringLiteral("importg")));
        }
        if (*row.menu)
            menuByName.value(QLatin1String(row.menu))->addAction(a);
    }
    auto* toolbar = new QToolBar(tx("nástroje"), this);
    toolbar->setObjectName(QStringLiteral("adrtb"));
    for (const char* name : toolbarOrder) {
        // action() finds the action by the name addAction stored, so every name in the tool bar
        // order must be in actionRows.
        if (*name)
            toolbar->addAction(action(QLatin1String(name)));
        else
            toolbar->addSeparator();
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(toolbar);

    // The view also gets the attachments action; setAttachmentsOpener decides whether it is
    // enabled.
    m_list->view().setAttachmentsAction(action(QStringLiteral("prilohazakaznika")));
    // The grid's context menu shows only the actions added to the grid itself: the two column
    // actions.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(m_list->view().columnWidthsAction());
    m_grid->addAction(m_list->view().chooseColumnsAction());
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &AddressBookWindow::openContact);
    // Both icons start grey, and SMS starts disabled, until a row status arrives.
    showReachable(false, false);
}

namespace {

// The state icons: the sign on green when the contact can be reached that way, on grey with a stroke when not.
QIcon stateIcon(const QString& sign, bool usable)
{
    // 32×32 pixels, transparent outside the rounded rectangle.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(usable ? QColor(0x2e, 0x7d, 0x32) : QColor(0x9e, 0x9e, 0x9e));
    painter.drawRoundedRect(QRectF(1, 4, 30, 24), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    // Signs longer than one character get a smaller font: "SMS" is drawn at 11 px, "@" at 18 px.
    font.setPixelSize(sign.size() > 1 ? 11 : 18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(1, 4, 30, 24), Qt::AlignCenter, sign);
    if (!usable) {
        painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), 3));
        // The stroke runs from the bottom left to the top right.
        painter.drawLine(QPointF(4, 28), QPointF(28, 4));
    }
    return QIcon(pixmap);
}

} // namespace

// Only the SMS action is disabled when unusable. The e-mail action stays enabled, and sendEmail
// reports an unusable address itself. The "usable" property keeps the state on each action.
void AddressBookWindow::showReachable(bool email, bool number)
{
    QAction* mail = action(QStringLiteral("emailadra"));
    mail->setIcon(stateIcon(QStringLiteral("@"), email));
    mail->setProperty("usable", email);
    mail->setToolTip(email ? tx("email: adresa je použitelná") : tx("email: adresa není použitelná"));
    QAction* sms = action(QStringLiteral("smsadra"));
    sms->setIcon(stateIcon(QStringLiteral("SMS"), number));
    sms->setProperty("usable", number);
    sms->setToolTip(number ? tx("sms: číslo je použitelné") : tx("sms: číslo není použitelné"));
    sms->setEnabled(number);
}

void AddressBookWindow::setCard(ContactCardDialog* card)
{
    m_card = card;
    // The list shows what the card saved at once, standing on the same contact.
    connect(card, &ContactCardDialog::saved, this, [this] { m_list->view().refresh(); });
}

void AddressBookWindow::start()
{
    const QString path = m_dm.globals().settingsFolder + QStringLiteral("vornik.ini");
    IniFile ini;
    // Without a readable settings file, m_settings keeps the values it already has.
    if (ini.load(path))
        m_settings.read(ini);
    m_swatch->setBgr(m_settings.blacklists);
    m_multiSelect->setChecked(m_settings.multiselectchb);
    // The multiselect setting switches the grid between extended and single selection; selectAll
    // depends on this.
    m_grid->setSelectionMode(m_settings.multiselectchb ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    m_list->model()->setBlacklistColour(m_settings.blacklists);
    ListFilters& filters = m_list->filters();
    filters.load(false);
    // A missing filter file is reported, but the list still opens.
    if (!QFile::exists(filters.filePath()))
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::AddressFiltersMissing));
    // With no open database, the grid stays empty.
    if (m_dm.db().isOpen())
        m_list->view().open(filters.defaultStatement());
}

QString AddressBookWindow::caller() const
{
    return m_callerLabel->text();
}

void AddressBookWindow::showFor(const Opener& opener)
{
    // The opener stays in m_opener for the whole modal run, because insertIntoDocument reads it,
    // and it is reset once exec returns.
    m_opener = opener;
    m_callerLabel->setText(opener.caller);
    ListView& view = m_list->view();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Every showing starts from the default filter as the file holds it now.
        m_list->filters().load(false);
        view.open(m_list->filters().defaultStatement());
        // Positioning needs a row to land on and a positive contact number.
        if (view.rowCount() > 0 && opener.contact > 0)
            view.positionOn(opener.contact);
        QApplication::restoreOverrideCursor();
    }
    // Updates the row status after positioning, so the status line and icons match the row that is
    // now current.
    view.updateRowStatus();
    exec();
    m_opener = {};
}

void AddressBookWindow::endForTermination()
{
    // Closing as Rejected goes through done, so the layout and placement are still saved.
    if (isVisible())
        done(QDialog::Rejected);
}

bool AddressBookWindow::isRestricted() const
{
    return Users::isRestricted(m_dm.globals().userType);
}

void AddressBookWindow::showEvent(QShowEvent* event)
{
    // Placement and column layout are restored only on the first show; later shows keep whatever
    // the user changed.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        WindowPlacement::restore(this, objectName());
        // When restoreLayout returns false, the columns hidden by default are found by their
        // position in ContactFields::names(). That is the same list ContactsModel takes its
        // columns from.
        if (!m_list->view().restoreLayout()) {
            // A first start shows the columns the address book shows by default.
            for (const QString& field : ContactFields::hiddenByDefault())
                m_grid->setColumnHidden(int(ContactFields::names().indexOf(field)), true);
        }
    }
    QDialog::showEvent(event);
    // Each show starts on the list tab.
    m_pages->setCurrentIndex(0);
    // The delete action is hidden from restricted users; deleteContacts checks the restriction as
    // well.
    action(QStringLiteral("odstranitzakaa"))->setVisible(!isRestricted());
    m_grid->setFocus();
}

void AddressBookWindow::done(int result)
{
    // Every way of closing passes through here, including endForTermination. A failed placement
    // save is reported, but the dialog still closes.
    m_list->view().saveLayout();
    QString error;
    if (!WindowPlacement::save(this, objectName(), &error))
        m_dm.reportError(error);
    QDialog::done(result);
}

void AddressBookWindow::closeWindow()
{
    close();
}

void AddressBookWindow::restoreDefaultFilter()
{
    m_list->filters().restoreDefaultFilter();
}

void AddressBookWindow::editFilters()
{
    m_list->filters().editFilters();
}

void AddressBookWindow::searchAll()
{
    m_list->filters().searchAll();
}

void AddressBookWindow::selectAll()
{
    // Without multiselect the grid cannot select everything, so the shortcut does nothing.
    if (m_grid->selectionMode() == QAbstractItemView::ExtendedSelection)
        m_grid->selectAll();
}

void AddressBookWindow::setAttachmentsOpener(std::function<void(qint64)> open)
{
    m_openAttachments = std::move(open);
    // The attachments action is enabled only while an opener is set.
    action(QStringLiteral("prilohazakaznika"))->setEnabled(bool(m_openAttachments));
}

void AddressBookWindow::showAttachments()
{
    ListView& view = m_list->view();
    if (!m_openAttachments || view.rowCount() == 0)
        return;
    m_openAttachments(view.currentKey());
    // The row status is refreshed after the opener returns, so the attachments icon follows any
    // change.
    view.updateRowStatus();
}
