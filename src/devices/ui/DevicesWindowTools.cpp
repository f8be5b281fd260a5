// The devices window's tools: exports, import, the next service date, service labels and the report menus.
#include "DevicesWindow.h"

#include "Clock.h"
#include "DataModule.h"
#include "DayNumber.h"
#include "DevicesList.h"
#include "DevicesModel.h"
#include "ListExport.h"
#include "ListView.h"
#include "LocaleFormats.h"
#include "Printouts.h"
#include "ReportListMenu.h"
#include "SafeFileWrite.h"
#include "ServiceLabels.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

// Each export is handed whole to m_export; the window only forwards the command.
void DevicesWindow::exportCsv()
{
    m_export->exportCsv();
}

void DevicesWindow::exportXml()
{
    m_export->exportXml();
}

void DevicesWindow::exportXlsx()
{
    m_export->exportXlsx();
}

// The import action is enabled only while an opener is set, so passing an empty function disables
// it again and importCsv then does nothing.
void DevicesWindow::setImportOpener(std::function<void()> opener)
{
    m_importOpener = std::move(opener);
    action(QStringLiteral("importcsva"))->setEnabled(bool(m_importOpener));
}

void DevicesWindow::importCsv()
{
    if (m_importOpener)
        m_importOpener();
}

// The selection model gives rows in the order they were picked, so they are sorted first and the
// device numbers come back top to bottom as displayed. Without a selection model the list is
// empty.
QList<qint64> DevicesWindow::selectedDevices() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = m_grid->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QList<qint64> numbers;
    for (const int row : rows)
        numbers << m_list->model()->numberAt(row);
    return numbers;
}

// A view with no rows, or whose current key is not positive, has no device to move, so nothing is
// asked or written.
void DevicesWindow::skipServiceDate()
{
    ListView& view = m_list->view();
    if (view.rowCount() == 0 || view.currentKey() <= 0)
        return;
    const qint64 number = view.currentKey();
    try {
        double nextdate = DayNumber::Empty;
        qint64 interval = 0;
        // nextdate and interval only hold stored values when read succeeds; on false nothing is
        // computed or written.
        if (!ServiceDates::read(m_dm.db(), number, &nextdate, &interval)) {
            view.refresh(); // deleted on another workstation meanwhile
            return;
        }
        // The new date is worked out by ServiceDates from the stored date, the device's interval,
        // the settings' defaultintervaldaysspine and the current time.
        const double newDate = ServiceDates::nextDate(nextdate, interval, currentSettings().defaultintervaldaysspine,
                                                      Clock::instance().now());
        const QLocale locale = Clock::instance().locale();
        const QString shown = locale.toString(DayNumber::toDate(newDate), LocaleFormats::shortDate(locale));
        // The date is shown in the locale's short format. Declining returns at once, so neither
        // the write nor the refresh below runs.
        if (!m_dm.dialogs().ask(m_dm.lex(Lexicon::Question), m_dm.lex(Lexicon::NextServiceQuestion) + QLatin1Char(' ') +
                                                                 shown + QStringLiteral(" ?")))
            return;
        ServiceDates::setNextDate(m_dm.db(), number, newDate);
    } catch (const DbError& e) {
        m_dm.dialogs().message(
            {m_dm.lex(Lexicon::Error),
             e.typeName() + QLatin1Char(' ') + m_dm.lex(Lexicon::ErrorHappened) + QLatin1Char(' ') + e.message(),
             Dialogs::Icon::Error, Dialogs::Ok, Dialogs::Ok});
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), m_dm.lex(Lexicon::CannotComplete));
    }
    view.refresh();
    view.updateRowStatus();
}

// Two routes. An empty label folder in settings prints the selected devices through the built-in
// report, and only when printouts are set. Otherwise a CSV file is written into that folder and
// the label program there is started on it.
void DevicesWindow::serviceLabels()
{
    const QString folder = currentSettings().etikoroem;
    // Without a label program the labels come from our own report engine.
    if (folder.trimmed().isEmpty()) {
        if (m_printouts)
            m_printouts->serviceLabelSheet(selectedDevices());
        return;
    }
    // An empty program name stops here with the searched folder in the message, before any file is
    // written.
    const QString program = LabelFile::programName(folder);
    if (program.isEmpty()) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error),
                             m_dm.lex(Lexicon::LabelProgramMissing) + QLatin1Char(' ') + folder);
        return;
    }
    // The same ez.csv in the folder is written on every call. A failed write is reported with its
    // error text, and the program is not started.
    const QString file = LabelFile::pathIn(folder, QStringLiteral("ez.csv"));
    QString error;
    try {
        // The company name is asked for only when a provider is set; without one the labels get an
        // empty name.
        const QByteArray bytes = LabelFile::build(
            m_dm.db(), selectedDevices(), m_companyName ? m_companyName() : QString(), Clock::instance().locale());
        if (!writeFileSafely(file, bytes, &error)) {
            m_dm.reportError(error);
            return;
        }
    } catch (const DbError& e) {
        m_dm.reportError(e.message());
        return;
    }
    // Not waited for; a program that fails to start is not reported.
    m_dm.shell().startProgram(LabelFile::pathIn(folder, program), {file}, false, folder, &error);
}

// The menu entries come from the dreviews.txt list in the reports folder, for the current
// language. Without printouts the entries get no print callback; with them each entry calls
// printOverview with its index.
void DevicesWindow::loadReportsMenu()
{
    std::function<void(int)> print;
    if (m_printouts)
        print = [this](int index) { printOverview(index); };
    ReportListMenu::fill(m_reportsMenu, m_dm.globals().reportsFolder, m_dm.languageCode(),
                         QStringLiteral("dreviews.txt"), print);
}

// Setting printouts rebuilds the menu, so its entries gain or lose the print action to match.
void DevicesWindow::setPrintouts(Printouts* printouts)
{
    m_printouts = printouts;
    loadReportsMenu();
}

// On an empty list the report gets hasRows false and 0 for both key and owner, so the current-row
// accessors are never read on a view with no rows.
void DevicesWindow::printOverview(int index)
{
    if (!m_printouts)
        return;
    ListView& view = m_list->view();
    const bool hasRows = view.rowCount() > 0;
    m_printouts->deviceOverview(index, hasRows, hasRows ? view.currentKey() : 0,
                                hasRows ? view.currentValue(QStringLiteral("ownerid")).toLongLong() : 0);
}

// Uses the same empty-list rule as printOverview: key and owner are read only when the view has
// rows.
void DevicesWindow::designReports()
{
    if (!m_printouts)
        return;
    ListView& view = m_list->view();
    const bool hasRows = view.rowCount() > 0;
    m_printouts->designDeviceSide(hasRows, hasRows ? view.currentKey() : 0,
                                  hasRows ? view.currentValue(QStringLiteral("ownerid")).toLongLong() : 0);
}
