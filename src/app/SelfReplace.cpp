#include "SelfReplace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace SelfReplace {

QString programName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("vornik.exe");
#else
    return QStringLiteral("vornik");
#endif
}

QString updatePackageName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("vornika.exe");
#else
    return QStringLiteral("vornika");
#endif
}

bool isUpdatePackage(const QString& executableName)
{
    return executableName.compare(updatePackageName(), Qt::CaseInsensitive) == 0 ||
           executableName.compare(QStringLiteral("vornika.exe"), Qt::CaseInsensitive) == 0;
}

namespace {

// The processes of this user (not of other users on a shared machine) that run the executable.
QList<qint64> ownProcessesOf(const QString& target)
{
    QList<qint64> pids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == QCoreApplication::applicationPid())
            continue;
        struct stat info;
        const QByteArray dir = QFile::encodeName(proc.filePath(entry));
        if (::stat(dir.constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == target)
            pids << pid;
    }
    return pids;
}

// A process that has ended but not yet been collected by its parent (a zombie) counts as ended.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
    return state != 'Z' && state != 'X' && state != 'x';
}

} // namespace

QList<qint64> endProcessesOf(const QString& executable, int deadlineMs)
{
    const QString target = QFileInfo(executable).canonicalFilePath();
    if (target.isEmpty())
        return {};
    QList<qint64> asked;
    for (const qint64 pid : ownProcessesOf(target)) {
        if (::kill(pid_t(pid), SIGTERM) == 0)
            asked << pid;
    }
    // Each runs its close sequence (settings, layouts) before it ends; wait for that, but not for ever.
    QDeadlineTimer deadline(deadlineMs);
    QList<qint64> left = asked;
    while (!left.isEmpty() && !deadline.hasExpired()) {
        left.removeIf([](qint64 pid) { return !running(pid); });
        if (!left.isEmpty())
            QThread::msleep(20);
    }
    return left;
}

bool replaceOldProgram(const QString& runningFile, const QString& programFolder, QString* error)
{
    const QString old = programFolder + programName();
    const QString fresh = old + QStringLiteral(".new");
    const QString aside = old + QStringLiteral(".old");
    // The new program is copied beside the old one first: the old copies that are asked to end run their close
    // sequence, which tidies the folder, and must find nothing of ours to tidy away.
    QFile::remove(fresh);
    if (!QFile::copy(runningFile, fresh)) {
        if (error)
            *error =
                QCoreApplication::translate("SelfReplace", "Soubor %1 nelze zkopírovat do %2.").arg(runningFile, old);
        return false;
    }
    QFile::setPermissions(fresh, QFile::permissions(runningFile));
    if (QFileInfo::exists(old)) {
        const QList<qint64> left = endProcessesOf(old);
        if (!left.isEmpty()) {
            QFile::remove(fresh);
            if (error) {
                QStringList pids;
                for (const qint64 pid : left)
                    pids << QString::number(pid);
                *error = QCoreApplication::translate("SelfReplace", "Program %1 stále běží (proces %2); ukončete jej a "
                                                                    "spusťte aktualizaci znovu.")
                             .arg(old, pids.join(QStringLiteral(", ")));
            }
            return false;
        }
        QFile::remove(aside);
        // A running executable cannot always be overwritten, but it can be renamed away.
        if (!QFile::rename(old, aside)) {
            QFile::remove(fresh);
            if (error)
                *error = QCoreApplication::translate("SelfReplace", "Soubor %1 nelze nahradit.").arg(old);
            return false;
        }
    }
    if (!QFile::rename(fresh, old)) {
        if (error)
            *error =
                QCoreApplication::translate("SelfReplace", "Soubor %1 nelze zkopírovat do %2.").arg(runningFile, old);
        QFile::rename(aside, old);
        QFile::remove(fresh);
        return false;
    }
    QFile::remove(aside);
    return true;
}

} // namespace SelfReplace
