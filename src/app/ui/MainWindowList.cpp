// The main window's side of the loans list: the list and its filters wired to the window's actions, status
// line and colour settings.
#include "MainWindow.h"
#include "SettingsPages.h"
#include "TextContext.h"

#include "ColoursPage.h"
#include "DataModule.h"
#include "ListExport.h"
#include "ListFilters.h"
#include "LoanFields.h"
#include "ListView.h"
#include "LoansList.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>

VORNIK_TEXT_CONTEXT("MainWindow")

void MainWindow::connectLoansList()
{
    // The loan-state label stretches to fill the left of the status bar. The program label is
    // permanent, so it stays on the right and is not covered by temporary messages.
    m_statusPanel = new QLabel(statusBar());
    m_statusPanel->setObjectName(QStringLiteral("zapujckysbl"));
    m_statusPanel->setAccessibleDescription(tx("stav zápůjčky"));
    statusBar()->addWidget(m_statusPanel, 1);
    m_programStatus = new QLabel(statusBar());
    m_programStatus->setObjectName(QStringLiteral("programsbl"));
    m_programStatus->setAccessibleDescription(tx("stav programu"));
    statusBar()->addPermanentWidget(m_programStatus);
    // Needs m_filtersMenu, so createActions must already have run. The window's object name is
    // passed on to the list.
    m_loans = new LoansList(m_dm, m_grid, objectName(), m_filtersMenu, this);
    // Both pointers refer into m_loans, which must outlive every handler that uses them.
    m_list = &m_loans->view();
    m_filters = &m_loans->filters();
    m_list->setStatusLabel(m_statusPanel);
    m_list->setAttachmentsAction(action(QStringLiteral("zapprilohya")));
    ListExport::Setup exportSetup;
    exportSetup.caption = tx("export zápůjček");
    // The date fields are marked so the export treats them as dates. The same set is given to the
    // XML setup below.
    for (const QString& field : LoanFields::dateFields())
        exportSetup.kinds.dates.insert(field);
    exportSetup.xml = {QStringLiteral("vemorabook"), QStringLiteral("loan"), exportSetup.kinds.dates, {}};
    // This is the text shown when the list has no rows to export.
    exportSetup.emptyListItem = Lexicon::NoLoansInFilter;
    m_export = new ListExport(m_dm, *m_list, m_progress, exportSetup, this);

    // The grid's pop-up menu: the loan commands, then the column commands.
    auto* separator = new QAction(m_grid);
    // Parented to the grid so it lives as long as the grid's pop-up menu.
    separator->setSeparator(true);
    m_grid->addAction(separator);
    m_grid->addAction(m_list->columnWidthsAction());
    m_grid->addAction(m_list->chooseColumnsAction());

    // A changed threshold or colour shows on the list at once.
    connect(&m_settings->colours(), &ColoursPage::coloursChanged, this,
            [this] { m_loans->setColours(currentColours()); });
}

void MainWindow::exportCsv()
{
    m_export->exportCsv();
}

void MainWindow::exportXml()
{
    m_export->exportXml();
}

void MainWindow::exportXlsx()
{
    m_export->exportXlsx();
}

LoanColours MainWindow::currentColours() const
{
    // The bands are read from the colours page's controls each time, so they include edits that
    // have not been saved.
    return m_settings->colours().colours();
}

void MainWindow::setLoansStatement(const QString& sql)
{
    // Replaces the list's statement and opens it, while refreshLoans reruns the statement already
    // set.
    m_list->open(sql);
}

void MainWindow::refreshLoans()
{
    m_list->refresh();
}

QString MainWindow::loansStatement() const
{
    return m_list->statement();
}
