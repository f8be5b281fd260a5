#pragma once

#include <QString>
#include <functional>

class QMenu;

// The "sestavy" menu of a list window: one item per line of the language's overview list (reports folder +
// language code + "/reviews/" + file name), captioned with the line's first field and tagged with the line's
// position (lines without ";" are skipped). The folders are made when missing. Choosing an item runs
// print with that position; without a print handler the items are disabled.
namespace ReportListMenu {
void fill(QMenu* menu, const QString& reportsFolder, const QString& languageCode, const QString& listFile,
          const std::function<void(int index)>& print = {});
} // namespace ReportListMenu
