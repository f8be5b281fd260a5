#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;
class QIODevice;
class QSaveFile;

// Writing files so that a full disk, a quota or a failing device never leaves a short or empty file in place
// of a good one: every write is checked, the data is flushed and synced before the new file replaces the old
// one, and on any failure the old file stays as it was and *error says why.

// Writes all of bytes to the device; false when the device took less (a short write or an error).
bool writeAllChecked(QIODevice& device, const QByteArray& bytes, QString* error);
bool writeAllChecked(QIODevice& device, const char* data, qint64 size, QString* error);

// Flushes the file's buffer and syncs it to the disk; false when either fails.
bool syncChecked(QFileDevice& file, QString* error);

// Flushes and syncs the new content and puts it in place of the old file; on failure the temporary file is
// dropped and the old file stays. QSaveFile alone commits a file whose buffered data failed to reach the disk.
bool commitChecked(QSaveFile& file, QString* error);

// The whole file at once: temporary file beside it, checked writes, flush, sync, rename over the old one.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error);
