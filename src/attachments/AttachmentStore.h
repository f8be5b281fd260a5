#pragma once

#include "AttachmentKind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Database;
class QIODevice;

// The attached files of one kind in the database. A file is stored whole with its name (no folder); its bytes
// are streamed between the file and the database with the engine's own client library, so a file of a hundred
// megabytes does not sit in memory several times over. Every call throws DbError on failure and leaves the
// database as it was.
namespace AttachmentStore {

struct Attachment
{
    qint64 id = 0;
    QString fileName;
};

// The largest file the engines take in one value (the embedded one a little less: its limit holds for the row).
constexpr qint64 MaxFileSize = 1000 * 1000 * 1000;

QList<Attachment> list(Database& db, const AttachmentKind& kind, qint64 parent);
bool hasAny(Database& db, const AttachmentKind& kind, qint64 parent);
// Stores the file under the parent; returns the new attachment's key.
qint64 add(Database& db, const AttachmentKind& kind, qint64 parent, const QString& path);
// Replaces the stored bytes with the file's.
void replace(Database& db, const AttachmentKind& kind, qint64 id, const QString& path);
// Writes the stored bytes to the device.
void read(Database& db, const AttachmentKind& kind, qint64 id, QIODevice& out);
// Whether the file holds exactly the stored bytes; nothing when the file cannot be read.
std::optional<bool> holds(Database& db, const AttachmentKind& kind, qint64 id, const QString& path);
// The stored file name, empty when the attachment is gone.
QString fileName(Database& db, const AttachmentKind& kind, qint64 id);
// Deletes one attachment, or every attachment of a parent, in one transaction; the next attachment gets the
// key after the highest one left, also when another workstation adds one at the same moment. The space is
// given back to the file system afterwards.
void remove(Database& db, const AttachmentKind& kind, qint64 id);
void removeAll(Database& db, const AttachmentKind& kind, qint64 parent);
// The parents that hold an attachment of that name (any attachment for an empty name), each once.
QList<qint64> parentsHolding(Database& db, const AttachmentKind& kind, const QString& fileName);

} // namespace AttachmentStore
