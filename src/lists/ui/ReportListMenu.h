#pragma once

#include <QString>

class QMenu;

// The "sestavy" menu of a list window: one item per line of the language's overview list (reports folder +
// language code + "/reviews/" + file name), captioned with the line's first field and holding its template. The
// folders are made when missing. Printing comes with the report engine; until then the items are disabled.
namespace ReportListMenu {
void fill(QMenu* menu, const QString& reportsFolder, const QString& languageCode, const QString& listFile);
} // namespace ReportListMenu
