#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace AppPaths {

QString withSlash(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("VORNIK_HOME");
    if (!env.isEmpty())
        return withSlash(QFileInfo(env).absoluteFilePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(QFileInfo(folder).absoluteFilePath());
}

QString settingsFolder()
{
    return programFolder() + QStringLiteral("setup/");
}

QString reportsFolder()
{
    return programFolder() + QStringLiteral("reports/");
}

QString tempFolder()
{
    // The shared /tmp is readable by everyone and its names are guessable: our temporary files (a loan's log,
    // the settings archives) go into a folder of this user's alone below it.
    const QString base = withSlash(QDir::tempPath());
#ifdef Q_OS_UNIX
    const QString folder = base + QStringLiteral("vornik-%1/").arg(::getuid());
#else
    const QString folder = base + QStringLiteral("vornik/");
#endif
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isSymLink())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (isPrivateFolder(folder))
        return folder;
    // Someone else holds that name: a fresh folder under a name nobody can guess, for this run.
    static QHash<QString, QString> fresh;
    QString& ours = fresh[base];
    if (ours.isEmpty() || !isPrivateFolder(ours)) {
        QTemporaryDir dir(base + QStringLiteral("vornik-XXXXXX"));
        dir.setAutoRemove(false);
        ours = withSlash(dir.path());
    }
    return ours;
}

bool isPrivateFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
#else
    return QFileInfo(path).isDir();
#endif
}

QString extraIni()
{
    return programFolder() + QStringLiteral("extra.ini");
}

QString udlFile()
{
    return programFolder() + QStringLiteral("mssql.udl");
}

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace AppPaths
