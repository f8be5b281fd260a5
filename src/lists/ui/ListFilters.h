#pragma once

#include "FilterFile.h"

#include <QObject>
#include <QString>

class DataModule;
class ListView;
class QMenu;

// Where a list's statements come from: the list's filter file of the current language with its "filtry"
// menu and default statement, the two restore commands, editing the file, and the search in every column.
class ListFilters : public QObject
{
    Q_OBJECT
public:
    ListFilters(DataModule& dm, ListView& list, QMenu* menu, QObject* parent = nullptr);

    // Settings folder + the kind's base name + language code + ".txt".
    QString filePath() const;
    QString fileName() const;

    // Reads the filter file: the default statement into the globals record and one "filtry" item per line.
    // A missing file leaves the built-in default and an empty menu; with warn, the user is told.
    void load(bool warn);
    QString defaultStatement() const;

    // A "filtry" item: the statement of the file's line at that position, read at the time of the click.
    void runFilter(int index);
    void restoreDefaultFilter();
    void refreshFilter();
    void editFilters();
    // Asks for words and lists the rows holding every one of them in some column.
    void searchAll();

private:
    void buildMenu(const FilterFile& file);
    QString missingNotice(const QString& file) const;

    DataModule& m_dm;
    ListView& m_list;
    QMenu* m_menu;
};
