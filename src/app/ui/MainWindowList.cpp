// The main window's side of the loans list: the list and its filters wired to the window's actions, status
// line and colour settings.
#include "MainWindow.h"
#include "SettingsPages.h"
#include "TextContext.h"

#include "ColorSwatch.h"
#include "DataModule.h"
#include "ListFilters.h"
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
    m_statusPanel = new QLabel(statusBar());
    m_statusPanel->setObjectName(QStringLiteral("zapujckysbl"));
    m_statusPanel->setAccessibleName(tx("stav zápůjčky"));
    statusBar()->addWidget(m_statusPanel, 1);
    m_loans = new LoansList(m_dm, m_grid, objectName(), m_filtersMenu, this);
    m_list = &m_loans->view();
    m_filters = &m_loans->filters();
    m_list->setStatusLabel(m_statusPanel);
    m_list->setAttachmentsAction(action(QStringLiteral("zapprilohya")));

    const auto on = [this](const char* name, auto handler) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, handler);
    };
    on("zapobnovitdfiltra", [this] { m_filters->restoreDefaultFilter(); });
    on("zapobnovitafiltra", [this] { m_filters->refreshFilter(); });
    on("upravitfiltryza", [this] { m_filters->editFilters(); });
    on("podlezapujcekza", [this] { m_filters->searchAll(); });
    on("podleveciza", [this] { m_loans->searchByItems(); });
    on("zaptrvaleodstranita", [this] { m_list->deleteCurrent(); });

    // The grid's pop-up menu: the loan commands, then the column commands.
    auto* separator = new QAction(m_grid);
    separator->setSeparator(true);
    m_grid->addAction(separator);
    m_grid->addAction(m_list->columnWidthsAction());
    m_grid->addAction(m_list->chooseColumnsAction());

    // A changed threshold or colour shows on the list at once.
    const auto recolour = [this] { m_loans->setColours(currentColours()); };
    for (QSpinBox* spin : m_settings->zapdnuspine)
        connect(spin, &QSpinBox::valueChanged, this, recolour);
    for (ColorSwatch* swatch : m_settings->swatches)
        connect(swatch, &ColorSwatch::colorChanged, this, recolour);
}

LoanColours MainWindow::currentColours() const
{
    LoanColours colours;
    for (int i = 0; i < LoanColours::ThresholdCount; ++i)
        colours.thresholds[i] = m_settings->zapdnuspine[i]->value();
    for (int i = 0; i < LoanColours::BandCount; ++i)
        colours.bands[i] = m_settings->swatches[i]->bgr();
    colours.returned = m_settings->swatches[LoanColours::BandCount]->bgr();
    return colours;
}

void MainWindow::setLoansStatement(const QString& sql)
{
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
