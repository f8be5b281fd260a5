// Any bytes as a folder archive from the database: unpacking stays inside the folder, within the limits,
// and leaves no staging folder behind. Run it with -rss_limit_mb to catch an archive read whole.
#include "ZipFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

const ZipFolder::Limits limits{1 << 20, 4 << 20};

QString scratch()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/vornik-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/vornik-fuzz-XXXXXX"));
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString root = scratch();
    const QString target = root + QStringLiteral("/setup");
    QString error;
    const bool ok =
        ZipFolder::unpack(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), target, &error, limits);
    if (!ok && error.isEmpty())
        __builtin_trap();
    const QStringList beside = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (beside.size() > 1 || (beside.size() == 1 && beside.first() != QLatin1String("setup")))
        __builtin_trap();
    qint64 total = 0;
    QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    if (total > limits.totalBytes)
        __builtin_trap();
    QDir(target).removeRecursively();
    return 0;
}
