// The start-up and close sequences of the main window.
#include "MainWindow.h"
#include "SettingsPages.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "FolderArchive.h"
#include "GeneralPage.h"
#include "GridLayout.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LoansList.h"
#include "ReportListMenu.h"
#include "SelfReplace.h"
#include "SplashScreen.h"
#include "UsersPage.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

// A null splash is allowed, so start also runs without a splash screen.
void progress(SplashScreen* splash, int percent)
{
    if (splash)
        splash->setProgress(percent);
}

} // namespace

// Returns false when the session fails to begin, connect or read its settings; a DbError after
// connecting is reported and start still returns true.
bool MainWindow::start(SplashScreen* splash)
{
    if (!m_session.begin())
        return false;
    progress(splash, 10);
    // The controls are filled from the session settings before connecting and filled again after
    // readSettings, which may bring different values.
    m_settings->load(m_session.settings(), m_session.extra());
    if (!m_session.connect())
        return false;
    progress(splash, 20);

    // From here on a failure is reported and the rest of the creation step is skipped; the window still opens.
    try {
        if (splash && m_session.upgradePending())
            splash->setMessage(tr("Databáze se upravuje pro tuto verzi programu. U velké databáze to může trvat "
                                  "několik minut."));
        if (!m_session.readSettings())
            return false;
        if (splash)
            splash->setMessage({});
        progress(splash, 30);
        m_settings->load(m_session.settings(), m_session.extra());
        // The own-numbering flag decides both whether the upravitlvlcislozapa action is visible
        // and whether the list's first column shows ownnumber or id.
        const bool ownNumbering = m_session.ownNumbering();
        action(QStringLiteral("upravitlvlcislozapa"))->setVisible(ownNumbering);
        m_loans->setFirstColumnField(ownNumbering ? QStringLiteral("ownnumber") : QStringLiteral("id"));
        m_loans->setColours(currentColours());

        m_filters->load(true);
        progress(splash, 50);
        // The loans statement is set only when the database is actually open.
        if (m_dm.db().isOpen())
            setLoansStatement(m_dm.globals().loansDefaultFilter);
        m_settings->users().reload();
        progress(splash, 70);
        loadReportsMenu();
        startVersionCheck();
        progress(splash, 100);
        m_settings->general().setStaff(m_session.readStaff());
    } catch (const DbError& e) {
        // The upgrade notice is cleared so it does not stay on the splash next to the error.
        if (splash)
            splash->setMessage({});
        m_dm.reportError(e.message());
    }
    return true;
}

void MainWindow::loadReportsMenu()
{
    std::function<void(int)> print;
    // Without m_printouts the menu is filled with an empty print callback.
    if (m_printouts)
        print = [this](int index) { printOverview(index); };
    ReportListMenu::fill(m_reportsMenu, m_dm.globals().reportsFolder, m_dm.languageCode(),
                         QStringLiteral("lreviews.txt"), print);
}

MainSettings MainWindow::currentSettings() const
{
    // Starting from the session copy keeps the fields that have no control; the controls then
    // overwrite the bound ones, and the extra half is thrown away.
    MainSettings settings = m_session.settings();
    ExtraSettings unused;
    m_settings->store(settings, unused);
    return settings;
}

ExtraSettings MainWindow::currentExtraSettings() const
{
    ExtraSettings settings = m_session.extra();
    MainSettings unused;
    m_settings->store(unused, settings);
    // The language comes from the data module, since no settings control holds it.
    settings.currentlanguage = m_dm.languageName();
    return settings;
}

void MainWindow::restoreLayouts()
{
    // The flag makes this run once; saveSession writes layouts only after it has run.
    if (m_layoutsRestored)
        return;
    m_layoutsRestored = true;
    WindowPlacement::restore(this, objectName());
    m_list->restoreLayout();
    GridLayout::restore(m_settings->users().grid(), objectName(), m_settings->users().grid()->objectName());
}

void MainWindow::saveLayouts()
{
    // grids.ini keeps its old content when a write fails (a full disk); the user is told.
    QString error;
    // Each save reports its own error, and a failed grid save does not stop the list or window
    // placement from being saved.
    if (!GridLayout::save(m_settings->users().grid(), objectName(), m_settings->users().grid()->objectName(), &error))
        m_dm.reportError(error);
    m_list->saveLayout();
    if (!WindowPlacement::save(this, objectName(), &error))
        m_dm.reportError(error);
}

void MainWindow::saveSession()
{
    // Once the session is closed, later calls do nothing, so repeated close paths save only once.
    if (m_session.closed())
        return;
    if (m_layoutsRestored)
        saveLayouts();
    // Settings, extra settings and staff all come from the controls at this moment.
    m_session.close(currentSettings(), currentExtraSettings(), m_settings->general().staff());
}
