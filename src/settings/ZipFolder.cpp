/*
 * Packs a folder into an in-memory zip and judges entry names for unpacking. pack() collects every
 * file below the folder and streams each one into its own deflated entry, through QuaZip writing
 * into a QBuffer over *archive. Any open, read or zip error closes the archive and returns through
 * fail(). safeRelativePath() turns an entry name into a relative path or refuses it.
 */
#include "ZipFolder.h"

#include "Failure.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

// A component that Windows would turn into "" or ".." by dropping trailing dots and spaces counts as such.
bool isParentOrEmpty(const QString& component)
{
    // "..." and ". " strip to nothing and count. "." also strips to nothing but is exempt, because
    // the caller skips it. "a." strips to "a" and does not count.
    QString c = component;
    while (!c.isEmpty() && (c.endsWith(QLatin1Char('.')) || c.endsWith(QLatin1Char(' '))))
        c.chop(1);
    return c.isEmpty() && component != QLatin1String(".");
}

} // namespace

std::optional<QString> ZipFolder::safeRelativePath(const QString& entryName)
{
    QString name = entryName;
    // Backslashes become separators first, so "a\..\b" is split and its ".." is caught just like
    // in "a/../b".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const bool isFolder = name.endsWith(QLatin1Char('/'));
    QStringList parts;
    // SkipEmptyParts folds doubled slashes, so "a//b" gives "a/b"; "." parts are dropped, so "./a"
    // gives "a".
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // ':' makes a drive letter or an alternate data stream on Windows.
        if (part == QLatin1String("..") || isParentOrEmpty(part) || part.contains(QLatin1Char(':')))
            return std::nullopt;
        // Characters below 0x20, such as a NUL or a line break, are refused in any part.
        if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() < 0x20; }))
            return std::nullopt;
        parts << part;
    }
    // A name made only of "." parts and slashes: "./" means the target folder itself and gives an
    // empty path, while "." with no trailing slash is refused.
    if (parts.isEmpty())
        return isFolder ? std::optional<QString>(QString()) : std::nullopt;
    QString result = parts.join(QLatin1Char('/'));
    if (isFolder)
        result += QLatin1Char('/');
    return result;
}

bool ZipFolder::pack(const QString& folder, QByteArray* archive, QString* error)
{
    const QFileInfo root(folder);
    if (!root.isDir())
        return fail(
            error,
            QCoreApplication::translate("ZipFolder", "Složka %1 neexistuje.").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(root.absoluteFilePath());

    // Without QDir::System: pipes, sockets and dangling links are no settings, and reading a pipe would hang.
    QStringList files;
    QDirIterator it(dir.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << dir.relativeFilePath(it.next());
    // Sorted so the entry order does not depend on the order the file system lists the files in.
    files.sort();

    archive->clear();
    QBuffer buffer(archive);
    QuaZip zip(&buffer);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return fail(
            error,
            QCoreApplication::translate("ZipFolder", "Archiv nelze vytvořit (chyba %1).").arg(zip.getZipError()));
    for (const QString& rel : files) {
        QFile in(dir.absoluteFilePath(rel));
        if (!in.open(QIODevice::ReadOnly)) {
            zip.close();
            return fail(error, QCoreApplication::translate("ZipFolder", "Soubor %1 nelze přečíst: %2")
                                   .arg(QDir::toNativeSeparators(in.fileName()), in.errorString()));
        }
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(rel, in.fileName()), nullptr, 0, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION)) {
            zip.close();
            return fail(error, QCoreApplication::translate("ZipFolder", "Soubor %1 nelze uložit do archivu (chyba %2).")
                                   .arg(rel)
                                   .arg(out.getZipError()));
        }
        // Read in 1 MiB chunks so a large file never sits whole in memory; a read error ends the
        // loop and is reported after the entry is closed.
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                break;
            out.write(chunk);
        }
        const bool readOk = in.error() == QFileDevice::NoError;
        out.close();
        if (!readOk || out.getZipError() != UNZ_OK) {
            zip.close();
            return fail(error, QCoreApplication::translate("ZipFolder", "Soubor %1 nelze uložit do archivu.").arg(rel));
        }
    }
    // Closing writes the archive's central directory, so its error can only be checked afterwards.
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        return fail(
            error,
            QCoreApplication::translate("ZipFolder", "Archiv nelze dokončit (chyba %1).").arg(zip.getZipError()));
    return true;
}
