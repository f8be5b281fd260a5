#pragma once

#include <QString>

// Where templates live: the reports folder, its language folder (reports folder + language code) with
// the single-record templates and the own report lists, and the language folder's "reviews" folder with the
// overview lists. Every folder ends with a slash.
namespace ReportFolders {

QString languageFolder(const QString& reportsFolder, const QString& languageCode);
QString reviewsFolder(const QString& reportsFolder, const QString& languageCode);
// Makes the reports folder, the language folder and its "reviews" folder when they are missing.
void create(const QString& reportsFolder, const QString& languageCode);
// "devicecard.fr3": the language folder's file when it exists, otherwise the reports folder's (which need not
// exist: that is where the download goes).
QString deviceCardPath(const QString& reportsFolder, const QString& languageCode);
// The place of the report download: the location + "data/tervala3/sestavy/devicecard.fr3".
QString deviceCardUrl(const QString& downloadLocation);

} // namespace ReportFolders
