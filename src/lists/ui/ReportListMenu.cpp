#include "ReportListMenu.h"

#include "FilterFile.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace ReportListMenu {

void fill(QMenu* menu, const QString& reportsFolder, const QString& languageCode, const QString& listFile)
{
    const QString reviews = reportsFolder + languageCode + QStringLiteral("/reviews/");
    QDir().mkpath(reviews);
    menu->clear();
    // A report list has the lines of a filter file: caption;template file.
    FilterFile list;
    if (!list.load(reviews + listFile))
        return;
    for (const FilterLine& line : list.lines()) {
        if (line.isBlank())
            continue;
        QAction* item = menu->addAction(line.caption());
        item->setData(line.statement());
        item->setEnabled(false); // printing comes with the report engine
    }
}

} // namespace ReportListMenu
