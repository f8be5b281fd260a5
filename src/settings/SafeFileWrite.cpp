/*
 * Implements all-or-nothing file writes on top of QSaveFile. writeFileSafely() opens a temporary
 * file, writes through writeAllChecked(), and hands over to commitChecked(), which flushes and
 * syncs through syncChecked() before the rename. Every failure path cancels the QSaveFile so the
 * old file stays, and reports a translated message through fail().
 */
#include "SafeFileWrite.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString describe(const QIODevice& device)
{
    // Falls back to a full-disk hint when the device gives no reason, or only Qt's generic
    // "Unknown error".
    const QString reason = device.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error")
               ? QCoreApplication::translate("SafeFileWrite", "zápis se nezdařil (plný disk?)")
               : reason;
}

QString fileFailure(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("SafeFileWrite", "Soubor %1 nelze uložit: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

#ifdef Q_OS_UNIX
// The rename is only durable once the folder's entry is on the disk too; a failure here loses nothing that
// is already written, so it is not reported.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace

bool writeAllChecked(QIODevice& device, const char* data, qint64 size, QString* error)
{
    qint64 done = 0;
    while (done < size) {
        // write() may take fewer bytes than offered, so the loop resumes at the offset: for size
        // 100 and a first call taking 60, the second call is asked for the last 40. A result of 0
        // or -1 means no progress and ends in failure, so the loop cannot spin.
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            return fail(error, describe(device));
        done += written;
    }
    return true;
}

bool writeAllChecked(QIODevice& device, const QByteArray& bytes, QString* error)
{
    return writeAllChecked(device, bytes.constData(), bytes.size(), error);
}

bool syncChecked(QFileDevice& file, QString* error)
{
    // An fsync that fails with EINVAL or EROFS, the errors for files that cannot be synced, is not
    // counted as a failure.
    if (!file.flush())
        return fail(error, describe(file));
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data is really written.
    if (file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return true;
}

bool commitChecked(QSaveFile& file, QString* error)
{
    QString reason;
    if (!syncChecked(file, &reason)) {
        // Without cancelWriting(), the commit below would rename the failed file over the old one;
        // after it, commit() returns false and only removes the temporary file.
        file.cancelWriting();
        file.commit(); // drops the temporary file
        return fail(error, fileFailure(file.fileName(), reason));
    }
    if (!file.commit())
        return fail(error, fileFailure(file.fileName(), describe(file)));
#ifdef Q_OS_UNIX
    syncFolderOf(file.fileName());
#endif
    return true;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, fileFailure(path, file.errorString()));
    QString reason;
    if (!writeAllChecked(file, bytes, &reason)) {
        file.cancelWriting();
        file.commit();
        return fail(error, fileFailure(path, reason));
    }
    return commitChecked(file, error);
}
