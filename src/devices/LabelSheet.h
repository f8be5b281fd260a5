#pragma once

#include "ReportEngine.h"

#include <QList>
#include <QString>

class Database;

// The devices' own label sheet, printed by the report engine when no label program is set: the template
// "servicelabels.fr3" of the language folder shows one label per row of the data set "labelsdataset".
namespace LabelSheet {

inline const QString TemplateName = QStringLiteral("servicelabels.fr3");
inline const QString DataSet = QStringLiteral("labelsdataset");

// Every column of each device that still exists, in the given order (the list's row order). Throws DbError.
ReportEngine::Table rows(Database& db, const QList<qint64>& devicenumbers);

} // namespace LabelSheet
