/*
 * Builds the main window: a tab widget with its tabs on the left, holding the loans grid with a
 * thin progress bar, and then the settings pages. The sql page is created up front but becomes a
 * tab only on request. The constructor order matters: buildPages creates the grid and settings
 * that createActions connects to, and createActions creates the filters menu that connectLoansList
 * hands to the loans list. Each non-spontaneous show resets the tabs, the title, the sql page, the
 * layouts and the user's rights. Closing always saves the session first.
 */
#include "MainWindow.h"
#include "TextContext.h"
#include "UpdateClient.h"

#include "AppInfo.h"
#include "DataModule.h"
#include "ListView.h"
#include "LoanNumbering.h"
#include "LogFile.h"
#include "NumberingPage.h"
#include "SettingsPages.h"
#include "SqlPage.h"
#include "Users.h"
#include "UsersPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

VORNIK_TEXT_CONTEXT("MainWindow")

MainWindow::MainWindow(DataModule& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm), m_session(dm)
{
    setObjectName(QStringLiteral("zapujckyf"));
    // The caption comes from the lexicon when the window is shown and whenever the language changes.
    connect(&dm.language(), &LanguageEngine::languageChanged, this,
            [this] { setWindowTitle(m_dm.lex(Lexicon::AppTitle) + QLatin1Char(' ') + AppInfo::versionText()); });
    // Must come before createActions and connectLoansList, which use m_grid, m_progress and
    // m_settings through their pointers.
    buildPages();
    createActions();
    statusBar()->setObjectName(QStringLiteral("zapujckysb"));
    statusBar()->setAccessibleDescription(tx("stavový řádek"));
    connectLoansList();
    resize(1100, 700);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("zapujckypc"));
    m_pages->setTabPosition(QTabWidget::West);

    auto* list = new QWidget(m_pages);
    list->setObjectName(QStringLiteral("seznamzapujcekts"));
    m_grid = new QTableView(list);
    m_grid->setObjectName(QStringLiteral("zjvdbgrid"));
    m_grid->setAccessibleName(tx("seznam zápůjček"));
    m_grid->setAlternatingRowColors(false);
    m_grid->verticalHeader()->hide();
    m_progress = new QProgressBar(list);
    m_progress->setObjectName(QStringLiteral("zapujckypb"));
    m_progress->setAccessibleName(tx("průběh"));
    // The bar is kept thin so it shows export progress under the grid without taking room from it.
    m_progress->setMaximumHeight(8);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid);
    listLayout->addWidget(m_progress);
    m_pages->addTab(list, tx("seznam zápůjček"));

    auto* settingsPage = new QWidget(m_pages);
    settingsPage->setObjectName(QStringLiteral("znastavenits"));
    m_settings = new SettingsPages(m_dm, settingsPage);
    auto* settingsLayout = new QVBoxLayout(settingsPage);
    settingsLayout->addWidget(m_settings);
    m_pages->addTab(settingsPage, tx("nastavení"));

    m_sqlPage = new SqlPage(m_dm, m_pages);
    // Not a tab until Ctrl+F12 asks for it: a hidden tab could still be reached by the keyboard or an
    // accessibility tool.
    m_sqlPage->hide();
    connect(m_sqlPage, &SqlPage::filterRequested, this, &MainWindow::setLoansStatement);
    connect(m_sqlPage, &SqlPage::statementRun, this, &MainWindow::refreshLoans);

    setCentralWidget(m_pages);

    // The own counter shows the counter of the newest loan whenever the settings are looked at.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // The settings tab is recognised by the object name given to its page when it was built.
        if (m_pages->widget(index)->objectName() == QLatin1String("znastavenits"))
            refreshOwnCounter();
    });
    // The same refresh runs when the numbering page is chosen inside the settings, because the
    // outer tab does not change then.
    connect(m_settings, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_settings->widget(index) == &m_settings->numbering())
            refreshOwnCounter();
    });
}

void MainWindow::refreshOwnCounter()
{
    // With no open database the counter keeps whatever it showed before.
    if (!m_dm.db().isOpen())
        return;
    try {
        m_settings->numbering().showCounter(LoanNumbering::counterValue(m_dm.db()));
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shows the window system makes itself, such as a restore from minimized, keep the current
    // tabs, focus and sql page.
    if (event->spontaneous())
        return;
    m_pages->setCurrentIndex(0);
    m_settings->setCurrentIndex(0);
    setWindowTitle(m_dm.lex(Lexicon::AppTitle) + QLatin1Char(' ') + AppInfo::versionText());
    // A sql tab opened earlier is removed on every show, so it is never already there after the
    // window is shown again.
    hideSqlPage();
    restoreLayouts();
    applyRights();
    // Up and Down move through the loans from the start, without a click first.
    m_grid->setFocus();
}

void MainWindow::applyRights()
{
    const QString& type = m_dm.globals().userType;
    // Only these two types are restricted here; every other type keeps all actions and settings.
    if (type != QLatin1String("user") && type != QLatin1String("user readonly"))
        return;
    action(QStringLiteral("zaptrvaleodstranita"))->setVisible(false);
    m_settings->restrictTo(type);
}

// Works as a toggle: when the tab is already present, or the user is restricted, the tab is
// removed instead.
void MainWindow::showSqlPage()
{
    // Any statement runs here; a restricted user could make itself an administrator with one update.
    if (m_pages->indexOf(m_sqlPage) >= 0 || Users::isRestricted(m_dm.globals().userType)) {
        hideSqlPage();
        return;
    }
    m_pages->addTab(m_sqlPage, tx("sql"));
    m_pages->setCurrentWidget(m_sqlPage);
}

void MainWindow::hideSqlPage()
{
    const int index = m_pages->indexOf(m_sqlPage);
    if (index >= 0)
        m_pages->removeTab(index);
    // The page stays alive after removeTab, and hiding it keeps it from showing outside the tab
    // widget.
    m_sqlPage->hide();
}

void MainWindow::showAbout()
{
    const QString text = m_dm.lex(Lexicon::AppTitle) + QStringLiteral(" : ") + AppInfo::versionText() +
                         QLatin1Char('\n') + AppInfo::makerLine() + QStringLiteral("\n\n") +
                         m_dm.lex(Lexicon::AboutText);
    m_dm.dialogs().information(m_dm.lex(Lexicon::Information), text);
}

void MainWindow::showLog()
{
    // An empty list has no current row whose log could be shown.
    if (m_list->rowCount() == 0)
        return;
    QString error;
    // The current row's loanlog value names the log, which LogFile opens through the data module's
    // shell.
    if (!LogFile::show(m_dm.shell(), m_list->currentValue(QStringLiteral("loanlog")).toString(), &error))
        m_dm.reportError(error);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The session is saved before the base handler runs, while the list and settings still hold
    // their values.
    saveSession();
    QMainWindow::closeEvent(event);
    // Accepted unconditionally, so closing can never be refused here.
    event->accept();
}
