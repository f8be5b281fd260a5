/*
 * Builds slash-terminated paths for the reports folder, its language subfolder and that
 * subfolder's reviews folder, and creates them. The device card template is taken from the
 * language folder when it exists there, otherwise from the reports folder.
 */
#include "ReportFolders.h"

#include <QDir>
#include <QFileInfo>

namespace ReportFolders {

namespace {
QString slashed(const QString& folder)
{
    // An empty folder stays empty, so a path built on it is relative: "" + "en" + "/" gives "en/".
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

QString languageFolder(const QString& reportsFolder, const QString& languageCode)
{
    return slashed(reportsFolder) + languageCode + QLatin1Char('/');
}

QString reviewsFolder(const QString& reportsFolder, const QString& languageCode)
{
    return languageFolder(reportsFolder, languageCode) + QStringLiteral("reviews/");
}

void create(const QString& reportsFolder, const QString& languageCode)
{
    QDir().mkpath(reviewsFolder(reportsFolder, languageCode));
}

QString deviceCardPath(const QString& reportsFolder, const QString& languageCode)
{
    const QString own = languageFolder(reportsFolder, languageCode) + QStringLiteral("devicecard.fr3");
    if (QFileInfo::exists(own))
        return own;
    return slashed(reportsFolder) + QStringLiteral("devicecard.fr3");
}

QString deviceCardUrl(const QString& downloadLocation)
{
    return slashed(downloadLocation) + QStringLiteral("data/tervala3/sestavy/devicecard.fr3");
}

} // namespace ReportFolders
