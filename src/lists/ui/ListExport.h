#pragma once

#include "GridCsv.h"
#include "ListXml.h"

#include <QObject>
#include <QString>
#include <functional>

class DataModule;
class ListView;
class QProgressBar;

// The "export" commands of a list window, the same for the loans and the devices list (the
// address book's CSV export writes through the same GridCsv): ask for a file, write it through the shared
// writer to a temporary name and rename it over the target, show progress in the window's progress bar.
class ListExport : public QObject
{
public:
    struct Setup
    {
        QString caption;        // of the save dialog
        GridCsv::Kinds kinds;   // dates and booleans among the list's fields
        ListXml::Format xml;    // root and row element
        int emptyListItem = -1; // lexicon item shown in the status line when the XML export finds no row
    };

    ListExport(DataModule& dm, ListView& view, QProgressBar* progress, Setup setup, QObject* parent = nullptr);

    // "csv": the grid as it shows it; an empty list gives the title line only.
    void exportCsv();
    // "xml": every column of the current statement; an empty list only reports the empty-list item.
    void exportXml();
    // "xlsx": the grid as it shows it, with typed cells and a frozen header row.
    void exportXlsx();

    // The file name last chosen in the dialog, shared by both formats ("*.csv" the first time).
    QString lastName() const { return m_lastName; }

private:
    QString askPath(const QString& extension);
    void setProgress(qint64 value, qint64 maximum);
    // Asks for the file and writes the whole list to it with a writer of the grid's shown columns, showing the
    // progress; a failure is reported.
    using GridWriter = std::function<bool(const QString& path, QString* error, const GridCsv::Progress& progress)>;
    void writeGrid(const QString& extension, const GridWriter& write);

    DataModule& m_dm;
    ListView& m_view;
    QProgressBar* m_progress;
    Setup m_setup;
    QString m_lastName;
};
