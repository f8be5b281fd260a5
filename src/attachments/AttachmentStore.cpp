/*
 * Stores, lists, reads and deletes attached files in the table an AttachmentKind names, on either
 * SQLite or PostgreSQL, choosing the engine per call from the connection. Writes first open the
 * source file to check its size against the engine's limit, then insert or update the row inside a
 * transaction and stream the bytes through BlobTransfer. On SQLite a zeroblob of the file's size
 * is written first and then filled through an incremental blob handle; on PostgreSQL the bytes
 * arrive by a binary COPY. Reads go through readStored, which feeds a sink chunk by chunk. Deletes
 * give space back only after their transaction has ended.
 */
#include "AttachmentStore.h"
#include "TextContext.h"

#include "BlobTransfer.h"

#include "Database.h"
#include "Dialect.h"
#include "NativeHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

VORNIK_TEXT_CONTEXT("AttachmentStore")

namespace AttachmentStore {

namespace {

// Every failure here becomes a statement error, the same kind BlobTransfer throws, so callers
// catch one type for both.
[[noreturn]] void failWith(const QString& text)
{
    throw DbError(DbError::Kind::Statement, text);
}

bool isPostgres(Database& db)
{
    return db.engine() == ConnectionInfo::Engine::PostgreSQL;
}

sqlite3* sqliteOf(Database& db)
{
    sqlite3* handle = nativeHandle<sqlite3>(db.connection(), {"sqlite3*"});
    if (!handle)
        failWith(tx("Spojení s databází není otevřené."));
    return handle;
}

PGconn* postgresOf(Database& db)
{
    PGconn* conn = nativeHandle<PGconn>(db.connection(), {"pg_conn*", "PGconn*"});
    if (!conn)
        failWith(tx("Spojení s databází není otevřené."));
    return conn;
}

// The largest file the database takes. The embedded engine's limit holds for a whole row: the file's bytes and the
// other values beside them.
qint64 largestFile(Database& db)
{
    if (isPostgres(db))
        return MaxFileSize;
    constexpr qint64 RowRoom = 64 * 1024;
    // Passing -1 to sqlite3_limit only reads the length limit. With a limit of 1,000,000,000 bytes
    // the result is 1,000,000,000 − 65,536 = 999,934,464, leaving room for the name and keys in
    // the same row.
    return qMin(MaxFileSize, qint64(sqlite3_limit(sqliteOf(db), SQLITE_LIMIT_LENGTH, -1)) - RowRoom);
}

// Opens a file to be stored and checks that the database can take it; its size.
qint64 openSource(Database& db, QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        failWith(tx("Soubor %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    // The size is taken once, here; BlobTransfer refuses the file if it no longer has exactly this
    // many bytes while they are sent.
    const qint64 size = file.size();
    const qint64 largest = largestFile(db);
    // The message rounds down to whole megabytes of 1,000,000 bytes: 999,934,464 shows as 999.
    if (size > largest)
        failWith(tx("Soubor %1 je příliš velký: databáze přijme přílohu nejvýš %2 MB.")
                     .arg(QDir::toNativeSeparators(file.fileName()))
                     .arg(largest / 1000 / 1000));
    return size;
}

// On SQLite, the pages of a file up to a few hundred megabytes stay in memory until the commit, which then
// writes each of them once; a larger file is written as the cache fills, so that memory stays bounded.
std::unique_ptr<BlobTransfer::SqliteKeptPages> keptPages(Database& db, qint64 size)
{
    constexpr qint64 KeptInMemory = 256 * 1000 * 1000;
    // A file of exactly 256,000,000 bytes is still kept in memory; one byte more lets pages be
    // written as the cache fills. PostgreSQL never gets a keeper.
    if (isPostgres(db) || size > KeptInMemory)
        return nullptr;
    return std::make_unique<BlobTransfer::SqliteKeptPages>(sqliteOf(db));
}

void releaseSpace(Database& db, const AttachmentKind& kind)
{
    // After the commit: on the server a vacuum cannot run inside a transaction. Giving space back is a
    // nicety, its failure loses nothing.
    try {
        if (isPostgres(db))
            db.exec(QStringLiteral("vacuum ") + kind.table);
        else
            db.exec(QStringLiteral("pragma incremental_vacuum"));
    } catch (const DbError&) {
    }
}

// Hands the stored bytes to the sink in order.
void readStored(Database& db, const AttachmentKind& kind, qint64 id, const BlobTransfer::Sink& sink)
{
    if (isPostgres(db)) {
        // One snapshot for every slice: a copy never mixes two versions of the file.
        Transaction transaction(db);
        // This has to come before any query of the transaction takes a snapshot, or the server
        // refuses the change of level.
        db.exec(QStringLiteral("set transaction isolation level repeatable read"));
        BlobTransfer::readPostgres(postgresOf(db), kind.table.toUtf8(), "filedata", "id", id, sink);
        transaction.commit();
        return;
    }
    // On SQLite a missing row and a null value both give null here, and an empty value gives 0. In
    // each of these cases no blob handle is opened and the sink is never called, so read writes
    // nothing and holds compares against no bytes.
    const QVariant size = db.scalar(QStringLiteral("select length(filedata) from %1 where id=:pid").arg(kind.table),
                                    {{QStringLiteral("pid"), id}});
    if (!size.isNull() && size.toLongLong() > 0)
        BlobTransfer::readSqlite(sqliteOf(db), kind.table.toUtf8(), "filedata", id, sink);
}

} // namespace

QList<Attachment> list(Database& db, const AttachmentKind& kind, qint64 parent)
{
    // Ordered by key; an empty list means the parent has no attachments.
    QSqlQuery query = db.exec(
        QStringLiteral("select id, filename from %1 where %2=:pparent order by id").arg(kind.table, kind.parentColumn),
        {{QStringLiteral("pparent"), parent}});
    QList<Attachment> result;
    while (query.next())
        result << Attachment{query.value(0).toLongLong(), query.value(1).toString()};
    return result;
}

bool hasAny(Database& db, const AttachmentKind& kind, qint64 parent)
{
    // The limit stops at the first row; next() is true exactly when one exists.
    return db
        .exec(QStringLiteral("select 1 from %1 where %2=:pparent limit 1").arg(kind.table, kind.parentColumn),
              {{QStringLiteral("pparent"), parent}})
        .next();
}

qint64 add(Database& db, const AttachmentKind& kind, qint64 parent, const QString& path)
{
    QFile file(path);
    // Opening the file before the transaction starts lets an unreadable or too large file fail
    // without touching the database.
    const qint64 size = openSource(db, file);
    const QString name = QFileInfo(path).fileName();
    // Declared before the transaction, so it is destroyed after it: the pages stay in memory
    // through the commit, and the setting goes back only then.
    const auto kept = keptPages(db, size);
    Transaction transaction(db);
    qint64 id;
    if (isPostgres(db)) {
        // The key first, as the column's default would take it, so the row can go in by a COPY.
        id = db.scalar(QStringLiteral("select nextval(pg_get_serial_sequence(:ptable,'id'))"),
                       {{QStringLiteral("ptable"), kind.table}})
                 .toLongLong();
        // The COPY fields follow the column list: id and parent as 4-byte big-endian integers, the
        // name as its UTF-8 bytes, then the file, exactly size bytes of it.
        BlobTransfer::copyIn(
            postgresOf(db),
            QStringLiteral("copy %1(id,%2,filename,filedata) from stdin (format binary)")
                .arg(kind.table, kind.parentColumn)
                .toUtf8(),
            {BlobTransfer::binaryInteger(qint32(id)), BlobTransfer::binaryInteger(qint32(parent)), name.toUtf8()}, file,
            size);
    } else {
        // zeroblob reserves exactly size bytes in the new row. writeSqlite then fills them in
        // place, chunk by chunk, and refuses a file whose length no longer matches. The key comes
        // back from the insert.
        id = db.insert(
            QStringLiteral("insert into %1(%2,filename,filedata) values(:pparent,:pfilename,zeroblob(:psize))")
                .arg(kind.table, kind.parentColumn),
            {{QStringLiteral("pparent"), parent}, {QStringLiteral("pfilename"), name}, {QStringLiteral("psize"), size}},
            QStringLiteral("id"));
        BlobTransfer::writeSqlite(sqliteOf(db), kind.table.toUtf8(), "filedata", id, file);
    }
    // The row and its bytes are committed together, after the last chunk is in.
    transaction.commit();
    return id;
}

void replace(Database& db, const AttachmentKind& kind, qint64 id, const QString& path)
{
    QFile file(path);
    const qint64 size = openSource(db, file);
    const auto kept = keptPages(db, size);
    Transaction transaction(db);
    if (isPostgres(db)) {
        // The new bytes come in by a COPY into a table of this transaction alone, and move over from there.
        db.exec(QStringLiteral("create temporary table vornik_upload(filedata bytea) on commit drop"));
        BlobTransfer::copyIn(postgresOf(db), "copy vornik_upload(filedata) from stdin (format binary)", {}, file, size);
        // The subselect takes the one row the COPY put in. The temporary table is dropped at
        // commit, so each call starts without it.
        db.exec(
            QStringLiteral("update %1 set filedata=(select filedata from vornik_upload) where id=:pid").arg(kind.table),
            {{QStringLiteral("pid"), id}});
    } else {
        // Setting a zeroblob first resizes the stored value to the new file's size; writeSqlite
        // only overwrites bytes in place and cannot change a blob's length.
        db.exec(QStringLiteral("update %1 set filedata=zeroblob(:psize) where id=:pid").arg(kind.table),
                {{QStringLiteral("psize"), size}, {QStringLiteral("pid"), id}});
        BlobTransfer::writeSqlite(sqliteOf(db), kind.table.toUtf8(), "filedata", id, file);
    }
    transaction.commit();
}

void read(Database& db, const AttachmentKind& kind, qint64 id, QIODevice& out)
{
    // A short write to the device throws from inside the sink and stops the transfer at that
    // chunk.
    readStored(db, kind, id, [&out](const char* data, qint64 size) {
        if (out.write(data, size) != size)
            failWith(tx("Přílohu nelze zapsat: %1").arg(out.errorString()));
    });
}

std::optional<bool> holds(Database& db, const AttachmentKind& kind, qint64 id, const QString& path)
{
    QFile file(path);
    // An unreadable file gives no answer rather than false, so callers can tell the two cases
    // apart.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool same = true;
    qint64 compared = 0;
    QByteArray buffer;
    readStored(db, kind, id, [&](const char* data, qint64 size) {
        // After the first difference the remaining chunks still come from the database, but the
        // file is no longer read.
        if (!same)
            return;
        buffer.resize(size);
        // A file shorter than the chunk reads fewer bytes and counts as different.
        same = file.read(buffer.data(), size) == size && std::memcmp(buffer.constData(), data, size_t(size)) == 0;
        compared += size;
    });
    // A file longer than the stored value matches every chunk, so the lengths are checked too: a
    // stored 10 bytes against a 12-byte file gives 10 ≠ 12, so false. An empty file against a
    // value that hands over no bytes gives true.
    return same && compared == file.size();
}

QString fileName(Database& db, const AttachmentKind& kind, qint64 id)
{
    // A row that is gone gives a null variant, whose text is empty.
    return db
        .scalar(QStringLiteral("select filename from %1 where id=:pid").arg(kind.table), {{QStringLiteral("pid"), id}})
        .toString();
}

void remove(Database& db, const AttachmentKind& kind, qint64 id)
{
    {
        // The braces end this transaction before releaseSpace runs, which on the server cannot
        // vacuum inside one.
        Transaction transaction(db, Transaction::Lock::WriteLock, kind.table);
        db.exec(QStringLiteral("delete from %1 where id=:pid").arg(kind.table), {{QStringLiteral("pid"), id}});
        // The next key goes after the highest one left: deleting key 7 of keys 1 to 7 makes the
        // next attachment's key 7 again.
        db.reseed(kind.table, QStringLiteral("id"));
        transaction.commit();
    }
    releaseSpace(db, kind);
}

void removeAll(Database& db, const AttachmentKind& kind, qint64 parent)
{
    {
        Transaction transaction(db, Transaction::Lock::WriteLock, kind.table);
        db.exec(QStringLiteral("delete from %1 where %2=:pparent").arg(kind.table, kind.parentColumn),
                {{QStringLiteral("pparent"), parent}});
        db.reseed(kind.table, QStringLiteral("id"));
        transaction.commit();
    }
    releaseSpace(db, kind);
}

QList<qint64> parentsHolding(Database& db, const AttachmentKind& kind, const QString& fileName)
{
    // An empty name drops the filter and lists every parent with any attachment; distinct gives
    // each parent once, even when it holds several.
    QSqlQuery query =
        fileName.isEmpty()
            ? db.exec(QStringLiteral("select distinct %1 from %2").arg(kind.parentColumn, kind.table))
            : db.exec(
                  QStringLiteral("select distinct %1 from %2 where filename=:pname").arg(kind.parentColumn, kind.table),
                  {{QStringLiteral("pname"), fileName}});
    QList<qint64> keys;
    while (query.next())
        keys << query.value(0).toLongLong();
    return keys;
}

} // namespace AttachmentStore
