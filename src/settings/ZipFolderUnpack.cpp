#include "SafeFileWrite.h"

#include "Failure.h"
#include "ZipFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <unzip.h>
#include <zlib.h>

namespace {

constexpr qint64 blockSize = 64 * 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZipFolder", text);
}

bool isInside(const QString& path, const QString& root)
{
    return !path.isEmpty() &&
           (path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')));
}

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

struct Entry
{
    QString name;       // as the archive spells it
    QString rel;        // path in the folder; empty or ending in "/" for a folder
    quint64 size = 0;   // uncompressed, as the archive says
    quint64 packed = 0; // compressed, as the archive says
    quint32 crc = 0;    // as the archive says
    quint64 dataAt = 0; // where its data starts in the archive
    QString staged;     // the unpacked file in the staging folder
    bool isFolder() const { return rel.isEmpty() || rel.endsWith(QLatin1Char('/')); }
};

// Reads the central directory and refuses what no unpacking could make safe: names leaving the folder,
// encrypted entries, sizes over the limits, and entries whose data overlaps another's (a few kilobytes of
// archive could otherwise name one huge entry many times over).
bool listEntries(QuaZip& zip, const ZipFolder::Limits& limits, QList<Entry>* entries, QStringList* refused)
{
    quint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return false;
        Entry e;
        e.name = info.name;
        const auto rel = ZipFolder::safeRelativePath(info.name);
        if (!rel) {
            *refused << tr("%1 (mimo cílovou složku)").arg(e.name);
            continue;
        }
        e.rel = *rel;
        e.size = info.uncompressedSize;
        e.packed = info.compressedSize;
        e.crc = info.crc;
        if (info.flags & 1) {
            *refused << tr("%1 (zašifrováno)").arg(e.name);
            continue;
        }
        if (!e.isFolder()) {
            if (e.size > quint64(limits.entryBytes)) {
                *refused << tr("%1 (příliš velký)").arg(e.name);
                continue;
            }
            total += e.size;
        }
        QuaZipFile raw(&zip);
        int method = 0;
        int level = 0;
        if (!raw.open(QIODevice::ReadOnly, &method, &level, true)) {
            *refused << tr("%1 (poškozený)").arg(e.name);
            continue;
        }
        e.dataAt = unzGetCurrentFileZStreamPos64(zip.getUnzFile());
        raw.close();
        entries->append(e);
    }
    if (zip.getZipError() != UNZ_OK)
        return false;
    if (total > quint64(limits.totalBytes))
        *refused << tr("celkem %1 bajtů, víc než dovolených %2").arg(total).arg(limits.totalBytes);

    QList<const Entry*> byData;
    for (const Entry& e : std::as_const(*entries))
        byData << &e;
    std::sort(byData.begin(), byData.end(), [](const Entry* a, const Entry* b) { return a->dataAt < b->dataAt; });
    for (qsizetype i = 1; i < byData.size(); ++i) {
        const Entry* before = byData.at(i - 1);
        const Entry* e = byData.at(i);
        if (e->dataAt == before->dataAt || e->dataAt - before->dataAt < before->packed)
            *refused << tr("%1 (sdílí data s %2)").arg(e->name, before->name);
    }
    return true;
}

// Unpacks the zip's current entry into `path`, never holding more than a block in memory and never writing
// more than the entry says it holds or the limits allow. The size and the CRC are checked here: the zip
// library checks the CRC only when the data is as long as the archive says.
bool stageEntry(QuaZip& zip, const Entry& e, const QString& path, const ZipFolder::Limits& limits, qint64* total,
                QString* reason)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return fail(reason, tr("poškozený"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(reason, out.errorString());
    QByteArray block(blockSize, Qt::Uninitialized);
    quint64 count = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return fail(reason, tr("poškozený"));
        if (n == 0)
            break;
        count += quint64(n);
        *total += n;
        if (count > e.size)
            return fail(reason, tr("delší, než uvádí archiv"));
        if (count > quint64(limits.entryBytes) || *total > limits.totalBytes)
            return fail(reason, tr("příliš velký"));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), uInt(n));
        if (!writeAllChecked(out, block.constData(), n, reason))
            return false;
    }
    in.close();
    if (count != e.size)
        return fail(reason, tr("kratší, než uvádí archiv"));
    if (quint32(crc) != e.crc)
        return fail(reason, tr("chybný kontrolní součet"));
    return syncChecked(out, reason);
}

// The nearest part of the path that exists must be a folder inside the root: a link already in the folder
// must not carry an entry out of it.
bool landsInside(const QString& path, const QString& root)
{
    QString probe = path;
    while (!QFileInfo::exists(probe) && !QFileInfo(probe).isSymLink()) {
        const QString up = QFileInfo(probe).absolutePath();
        if (up == probe)
            return false;
        probe = up;
    }
    const QFileInfo existing(probe);
    return existing.isDir() && isInside(existing.canonicalFilePath(), root);
}

QString targetOf(const QString& root, const Entry& e)
{
    return QDir::cleanPath(root + QLatin1Char('/') + e.rel);
}

} // namespace

bool ZipFolder::unpack(const QByteArray& archive, const QString& folder, QString* error, const Limits& limits)
{
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(error, tr("Archiv je poškozený nebo to není archiv zip."));

    QList<Entry> entries;
    QStringList refused;
    if (!listEntries(zip, limits, &entries, &refused))
        return fail(error, tr("Archiv je poškozený (chyba %1).").arg(zip.getZipError()));
    if (!refused.isEmpty())
        return fail(error, tr("Archiv nebyl rozbalen: %1").arg(refused.join(QLatin1String(", "))));

    // Beside the folder, so moving the files into it is a rename on the same disk.
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo folderInfo(cleanFolder);
    if (!QDir().mkpath(folderInfo.absolutePath()))
        return fail(error, tr("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folderInfo.absolutePath())));
    QTemporaryDir staging(folderInfo.absolutePath() + QStringLiteral("/.") + folderInfo.fileName() +
                          QStringLiteral(".unpack-XXXXXX"));
    if (!staging.isValid())
        return fail(error, tr("Archiv nelze rozbalit: %1").arg(staging.errorString()));

    qint64 total = 0;
    qsizetype i = 0;
    for (bool more = zip.goToFirstFile(); more && i < entries.size(); more = zip.goToNextFile(), ++i) {
        Entry& e = entries[i];
        if (e.isFolder())
            continue;
        e.staged = staging.filePath(QString::number(i));
        QString reason;
        if (!stageEntry(zip, e, e.staged, limits, &total, &reason))
            refused << QStringLiteral("%1 (%2)").arg(e.name, reason);
    }
    if (i != entries.size() || zip.getZipError() != UNZ_OK)
        return fail(error, tr("Archiv je poškozený (chyba %1).").arg(zip.getZipError()));
    if (!refused.isEmpty())
        return fail(error, tr("Archiv nebyl rozbalen: %1").arg(refused.join(QLatin1String(", "))));

    if (!QDir().mkpath(cleanFolder))
        return fail(error, tr("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder)));
    const QString root = QFileInfo(cleanFolder).canonicalFilePath();
    // What is left can only fail on the folder as it is on this workstation (a link leading out of it, a
    // folder where a file should go, the disk): such a file is skipped and named, the others go in.
    QStringList failures;
    for (const Entry& e : std::as_const(entries)) {
        const QString target = targetOf(root, e);
        const QFileInfo t(target);
        if (e.isFolder()) {
            if (!landsInside(target, root) || !QDir().mkpath(target))
                failures << e.rel;
            continue;
        }
        const bool linkOut = t.isSymLink() && !isInside(t.canonicalFilePath(), root);
        std::error_code ec;
        if (linkOut || (t.isDir() && !t.isSymLink()) || !landsInside(t.absolutePath(), root) ||
            !QDir().mkpath(t.absolutePath()) || (std::filesystem::rename(fsPath(e.staged), fsPath(target), ec), ec))
            failures << e.rel;
    }
    if (!failures.isEmpty())
        return fail(error,
                    tr("Některé soubory archivu nebylo možné rozbalit: %1").arg(failures.join(QLatin1String(", "))));
    return true;
}
