/*
 * Runs a list window's three exports. CSV and XLSX go through writeGrid, which asks for the path
 * first, then fetches every row and hands a writer the grid's shown columns. XML fetches the rows
 * and builds the whole document before asking for a path, so an empty list is reported in the
 * status line without any dialog. While a file is built or written, the wait cursor is set and the
 * progress bar, when there is one, follows the writer's count; it is set back to zero afterwards.
 * m_lastName carries the chosen name from one format's dialog to the next.
 */
#include "ListExport.h"

#include "AppPaths.h"
#include "Clock.h"
#include "DataModule.h"
#include "GridXlsx.h"
#include "ListQueryModel.h"
#include "ListView.h"
#include "SafeFileWrite.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

ListExport::ListExport(DataModule& dm, ListView& view, QProgressBar* progress, Setup setup, QObject* parent)
    : QObject(parent), m_dm(dm), m_view(view), m_progress(progress), m_setup(std::move(setup))
{
}

// Example: after "loans.csv" was chosen, an XML export proposes "loans.xml" in the program folder.
// A name typed without a suffix, such as "report", becomes "report.xml". Cancelling returns an
// empty path and keeps the last name.
QString ListExport::askPath(const QString& extension)
{
    // The program folder each time, proposing the name last chosen in either format.
    const QString proposed = m_lastName.isEmpty()
                                 ? QStringLiteral("*.") + extension
                                 : QFileInfo(m_lastName).completeBaseName() + QLatin1Char('.') + extension;
    const QString chosen =
        m_dm.dialogs().saveFileName(m_setup.caption, QDir(AppPaths::programFolder()).filePath(proposed),
                                    extension + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
    if (chosen.isEmpty())
        return {};
    m_lastName = QFileInfo(chosen).fileName();
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QLatin1Char('.') + extension : chosen;
}

void ListExport::setProgress(qint64 value, qint64 maximum)
{
    if (!m_progress)
        return;
    // QProgressBar takes int, so a row count above INT_MAX is capped for both the maximum and the
    // value.
    m_progress->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));
    m_progress->setValue(int(qMin<qint64>(value, INT_MAX)));
    // Painted at once; the window takes no input meanwhile, so the export cannot start twice.
    if (m_progress->isVisible())
        m_progress->repaint();
}

void ListExport::exportCsv()
{
    writeGrid(QStringLiteral("csv"), [this](const QString& path, QString* error, const GridCsv::Progress& progress) {
        return GridCsv::exportToFile(*m_view.model(), m_view.shownColumns(), m_setup.kinds, Clock::instance().locale(),
                                     path, error, progress);
    });
}

void ListExport::exportXml()
{
    ListQueryModel& model = *m_view.model();
    if (m_view.rowCount() == 0) {
        m_view.showStatus(m_dm.lex(m_setup.emptyListItem));
        return;
    }
    // The row count is read only after fetchAll, so the progress maximum covers the whole list.
    model.fetchAll();
    const qint64 rows = model.rowCount();
    QByteArray document;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setProgress(0, rows);
    const bool built = ListXml::build(model, m_setup.xml, Clock::instance().locale(), &document, &error,
                                      [&](qint64 done) { setProgress(done - 1, rows); });
    // The bar goes back to zero when the build ends, whether or not it succeeded.
    setProgress(0, rows);
    QApplication::restoreOverrideCursor();
    if (!built) {
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
        return;
    }
    const QString path = askPath(QStringLiteral("xml"));
    if (path.isEmpty())
        return; // the document is discarded
    // The whole built document is handed over at once; any failure text is shown in an error
    // dialog.
    if (!writeFileSafely(path, document, &error))
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
}

void ListExport::exportXlsx()
{
    writeGrid(QStringLiteral("xlsx"), [this](const QString& path, QString* error, const GridCsv::Progress& progress) {
        return GridXlsx::exportToFile(*m_view.model(), m_view.shownColumns(), m_setup.kinds, path, error, progress);
    });
}

void ListExport::writeGrid(const QString& extension, const GridWriter& write)
{
    // The path is asked before any row is fetched, so cancelling the dialog costs no database
    // work.
    const QString path = askPath(extension);
    if (path.isEmpty())
        return;
    ListQueryModel& model = *m_view.model();
    model.fetchAll();
    const qint64 rows = model.rowCount();
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setProgress(0, rows);
    const bool written = write(path, &error, [&](qint64 done) { setProgress(done, rows); });
    setProgress(0, rows);
    // The cursor is restored before an error dialog can open, so the dialog does not appear under
    // the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written)
        m_dm.dialogs().error(m_dm.lex(Lexicon::Error), error);
}
