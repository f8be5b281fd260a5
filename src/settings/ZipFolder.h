#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A whole folder as a zip archive: every file below it, named by its path relative to the folder in UTF-8,
// deflated. Extraction overwrites files of the same name and leaves other files of the folder alone.
class ZipFolder
{
public:
    // Any workstation can store an archive that every other one unpacks at start, so unpacking trusts
    // nothing in it and stops at sizes no settings or reports folder comes near.
    struct Limits
    {
        qint64 entryBytes = qint64(64) << 20;  // uncompressed size of one file
        qint64 totalBytes = qint64(256) << 20; // uncompressed size of all files together
    };

    static bool pack(const QString& folder, QByteArray* archive, QString* error);

    // Every entry is first unpacked into a staging folder beside the target, streamed in blocks, its size
    // and CRC checked against what the archive says; only when all of them are good are the files moved
    // into the folder. The archive is refused as a whole, and the folder left as it was, when an entry would
    // land outside the folder (absolute path, "..", drive letter, a backslash path doing either, a link in
    // the folder), is damaged (CRC, size), is larger than the limits, or shares its data with another entry.
    // The error names the entries. A folder that does not exist yet is created.
    static bool unpack(const QByteArray& archive, const QString& folder, QString* error, const Limits& limits);
    static bool unpack(const QByteArray& archive, const QString& folder, QString* error)
    {
        return unpack(archive, folder, error, Limits());
    }

    // The entry's path relative to the target folder ("/" separated, a trailing "/" for a folder), or
    // nothing when the entry may not be extracted. Backslashes count as separators, as they do for
    // archives made on Windows.
    static std::optional<QString> safeRelativePath(const QString& entryName);
};
