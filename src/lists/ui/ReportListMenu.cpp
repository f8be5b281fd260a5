/*
 * Fills a list window's report menu from the language's overview list, making the report folders
 * first and wiring each item to the print handler with the item's list position.
 */
#include "ReportListMenu.h"

#include "ReportFolders.h"
#include "ReportList.h"

#include <QAction>
#include <QMenu>

namespace ReportListMenu {

void fill(QMenu* menu, const QString& reportsFolder, const QString& languageCode, const QString& listFile,
          const std::function<void(int index)>& print)
{
    ReportFolders::create(reportsFolder, languageCode);
    // Drops the items of an earlier fill, so filling the menu again does not double them.
    menu->clear();
    for (const ReportList::Entry& entry :
         ReportList::read(ReportFolders::reviewsFolder(reportsFolder, languageCode) + listFile)) {
        QAction* item = menu->addAction(entry.caption);
        item->setData(entry.index);
        item->setEnabled(bool(print));
        if (print) {
            const int index = entry.index;
            QObject::connect(item, &QAction::triggered, menu, [print, index] { print(index); });
        }
    }
}

} // namespace ReportListMenu
