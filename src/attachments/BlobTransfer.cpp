/*
 * Moves one file's bytes between a QFile or a sink and a single value of a table, in chunks of
 * Chunk bytes, using SQLite's incremental blob calls or libpq's COPY and single-row mode. Writers
 * work to a size fixed beforehand: writeSqlite takes it from the zeroblob the caller reserved,
 * copyIn from its argument. Both pull chunks through nextChunk, which refuses a file that no
 * longer has that size. Readers hand chunks to the sink in order, and on PostgreSQL they check
 * that the slices come back complete and in sequence. Small owner types free handles and results
 * on every throw.
 */
#include "BlobTransfer.h"
#include "TextContext.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <libpq-fe.h>
#include <sqlite3.h>

VORNIK_TEXT_CONTEXT("AttachmentStore")

namespace BlobTransfer {

namespace {

[[noreturn]] void failWith(const QString& text)
{
    throw DbError(DbError::Kind::Statement, text);
}

QString unreadable(const QFile& file)
{
    return tx("Soubor %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

// Reads the file's next bytes into the buffer, as many as fit and are still due of the size taken when storing
// began. A file that ends early or goes on past that size changed meanwhile: it is refused rather than stored
// cut short, padded or run over.
qint64 nextChunk(QFile& file, QByteArray& buffer, qint64 done, qint64 size)
{
    // Example: for a size of 10 MiB and a 4 MiB buffer, the calls come at done 0, 4 Mi and 8 Mi,
    // with due 4 Mi, 4 Mi and 2 Mi.
    const qint64 due = qMin<qint64>(buffer.size(), size - done);
    qint64 n = 0;
    // QFile may return fewer bytes than asked, so reading repeats until due is met or the file
    // ends with 0.
    while (n < due) {
        const qint64 got = file.read(buffer.data() + n, due - n);
        if (got < 0)
            failWith(unreadable(file));
        if (got == 0)
            break;
        n += got;
    }
    char more;
    // One more byte is tried only on the call that reaches the size. Any result but 0 means the
    // file grew, or the read failed, and is refused too. For size 0 the first call already makes
    // this probe.
    if (n < due || (done + n == size && file.read(&more, 1) != 0))
        failWith(tx("Soubor %1 se během ukládání změnil.").arg(QDir::toNativeSeparators(file.fileName())));
    return n;
}

// Closes the blob handle however the block is left.
struct BlobHandle
{
    sqlite3_blob* blob = nullptr;
    ~BlobHandle()
    {
        if (blob)
            sqlite3_blob_close(blob);
    }
};

sqlite3_blob* openBlob(sqlite3* handle, const QByteArray& table, const QByteArray& column, qint64 row, bool write)
{
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(handle, "main", table.constData(), column.constData(), row, write ? 1 : 0, &blob) !=
        SQLITE_OK) {
        // The message is copied before the close so the close cannot change it; the close gets
        // whatever handle the failed open left.
        const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_blob_close(blob);
        failWith(error);
    }
    return blob;
}

// Owns a result of libpq.
struct Result
{
    PGresult* result;
    explicit Result(PGresult* r) : result(r) {}
    ~Result() { PQclear(result); }
    // Not copyable, so no result is cleared twice.
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
};

QString errorOf(pg_conn* conn, PGresult* result = nullptr)
{
    // Without a result the connection's last error is used, as after a failed send.
    const char* text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    return QString::fromUtf8(text).trimmed();
}

void check(pg_conn* conn, const Result& r)
{
    const ExecStatusType status = PQresultStatus(r.result);
    // Both success states count, since callers run both selects and commands.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failWith(errorOf(conn, r.result));
}

PGresult* query(pg_conn* conn, const QByteArray& sql, const QList<QByteArray>& params)
{
    QVector<const char*> values;
    for (const QByteArray& value : params)
        values << value.constData();
    // Parameters go as text with no types or formats given; results come back binary (format 1),
    // so readPostgres decodes its integers from big-endian.
    return PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.constData(), nullptr, nullptr, 1);
}

void put(pg_conn* conn, const char* data, qint64 size)
{
    if (size > 0 && PQputCopyData(conn, data, int(size)) != 1)
        failWith(errorOf(conn));
}

// Ends a COPY and collects its results; a reason aborts it on the server.
void endCopy(pg_conn* conn, const char* abortReason)
{
    // A non-null reason makes the server abort the COPY with that message.
    const bool sent = PQputCopyEnd(conn, abortReason) == 1;
    QString error = sent ? QString() : errorOf(conn);
    // Results are drained until null so the connection can take its next statement; only the first
    // error is kept.
    while (PGresult* result = PQgetResult(conn)) {
        Result r(result);
        if (error.isEmpty() && PQresultStatus(result) != PGRES_COMMAND_OK)
            error = errorOf(conn, result);
    }
    if (!error.isEmpty())
        failWith(error);
}

} // namespace

void writeSqlite(sqlite3* handle, const QByteArray& table, const QByteArray& column, qint64 row, QFile& file)
{
    // The value's length comes from the blob itself, that is, from the zeroblob the caller wrote.
    BlobHandle blob{openBlob(handle, table, column, row, true)};
    const qint64 size = sqlite3_blob_bytes(blob.blob);
    QByteArray buffer(qMin(Chunk, size), Qt::Uninitialized);
    qint64 offset = 0;
    // A do-while, so that even a zero-length value calls nextChunk once, which checks that the
    // file is empty too.
    do {
        const qint64 n = nextChunk(file, buffer, offset, size);
        // sqlite3_blob_write cannot grow the value; it writes at offset inside the reserved
        // length.
        if (n > 0 && sqlite3_blob_write(blob.blob, buffer.constData(), int(n), int(offset)) != SQLITE_OK)
            failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
        offset += n;
    } while (offset < size);
    // Closed here rather than by BlobHandle so a failing close is reported; the pointer is cleared
    // so the destructor does not close it again.
    const int rc = sqlite3_blob_close(blob.blob);
    blob.blob = nullptr;
    if (rc != SQLITE_OK)
        failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
}

void readSqlite(sqlite3* handle, const QByteArray& table, const QByteArray& column, qint64 row, const Sink& sink)
{
    BlobHandle blob{openBlob(handle, table, column, row, false)};
    const int total = sqlite3_blob_bytes(blob.blob);
    QByteArray buffer(int(qMin<qint64>(Chunk, total)), Qt::Uninitialized);
    // Each slice is at most Chunk bytes and the last one is the remainder. A zero-length value
    // never calls the sink.
    for (int offset = 0; offset < total;) {
        const int n = int(qMin<qint64>(Chunk, total - offset));
        if (sqlite3_blob_read(blob.blob, buffer.data(), n, offset) != SQLITE_OK)
            failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
        sink(buffer.constData(), n);
        offset += n;
    }
}

SqliteKeptPages::SqliteKeptPages(sqlite3* handle) : m_handle(handle), m_spilled(true)
{
    sqlite3_stmt* statement = nullptr;
    // If the current setting cannot be read, m_spilled stays true and the destructor turns
    // spilling on.
    if (sqlite3_prepare_v2(m_handle, "pragma cache_spill", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        m_spilled = sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    // Spilling stays off for the whole connection until the destructor runs, which is why callers
    // keep the object alive through the commit.
    sqlite3_exec(m_handle, "pragma cache_spill=off", nullptr, nullptr, nullptr);
}

SqliteKeptPages::~SqliteKeptPages()
{
    // Restored only if it was on before, so a connection already set to off stays off.
    if (m_spilled)
        sqlite3_exec(m_handle, "pragma cache_spill=on", nullptr, nullptr, nullptr);
}

QByteArray binaryInteger(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    // Four bytes in network order, the form binary COPY uses for an integer field and for the
    // lengths of fields.
    qToBigEndian(value, bytes.data());
    return bytes;
}

void copyIn(pg_conn* conn, const QByteArray& copyStatement, const QList<QByteArray>& leadingFields, QFile& file,
            qint64 size)
{
    {
        // The statement must leave the connection in COPY IN state; anything else, such as a
        // syntax error, is reported with the server's message.
        Result started(PQexec(conn, copyStatement.constData()));
        if (PQresultStatus(started.result) != PGRES_COPY_IN)
            failWith(errorOf(conn, started.result));
    }
    try {
        // The binary COPY stream: signature, flags, header extension; one row of fields, each with its length;
        // the end mark.
        QByteArray head("PGCOPY\n\377\r\n\0", 11);
        head += binaryInteger(0) + binaryInteger(0);
        char count[2];
        // The field count is the leading fields plus the file: add passes three, so 4.
        qToBigEndian<qint16>(qint16(leadingFields.size() + 1), count);
        head.append(count, 2);
        for (const QByteArray& field : leadingFields)
            head += binaryInteger(qint32(field.size())) + field;
        // The length goes first; the bytes that follow must be exactly that many.
        head += binaryInteger(qint32(size));
        put(conn, head.constData(), head.size());
        QByteArray buffer(qMin(Chunk, size), Qt::Uninitialized);
        qint64 sent = 0;
        do {
            const qint64 n = nextChunk(file, buffer, sent, size);
            put(conn, buffer.constData(), n);
            sent += n;
        } while (sent < size);
        char end[2];
        // A field count of -1 is the stream's end mark.
        qToBigEndian<qint16>(-1, end);
        put(conn, end, 2);
    } catch (const DbError&) {
        try {
            // Aborting with a reason ends the COPY on the server so the connection can be used
            // again. An error from the abort itself is dropped, so the first error is the one that
            // propagates.
            endCopy(conn, "the client stopped sending");
        } catch (const DbError&) {
        }
        throw;
    }
    // Ends the stream normally; a failure of the COPY on the server, such as a rejected value, is
    // thrown here.
    endCopy(conn, nullptr);
}

void readPostgres(pg_conn* conn, const QByteArray& table, const QByteArray& column, const QByteArray& key, qint64 row,
                  const Sink& sink)
{
    const QByteArray id = QByteArray::number(row);
    // The key travels as text and is cast to integer on the server.
    const QByteArray where = " from " + table + " where " + key + "=$1::integer";
    bool sliced = false;
    qint64 total = 0;
    // pg_column_compression exists only from server version 14 (140000). Older servers always read
    // the value whole, with total left at 0.
    if (PQserverVersion(conn) >= 140000) {
        // A slice of a compressed value is read by decompressing everything before it.
        Result r(query(
            conn, "select octet_length(" + column + ")::bigint, pg_column_compression(" + column + ")" + where, {id}));
        check(conn, r);
        // No row or a null value hands nothing to the sink.
        if (PQntuples(r.result) != 1 || PQgetisnull(r.result, 0, 0))
            return;
        // The bigint arrives in binary form, 8 bytes big-endian.
        total = qFromBigEndian<qint64>(PQgetvalue(r.result, 0, 0));
        // A null compression method means the value is stored uncompressed, so each substring
        // slice can be fetched without decompressing the rest.
        sliced = PQgetisnull(r.result, 0, 1);
    }
    if (!sliced) {
        Result r(query(conn, "select " + column + where, {id}));
        check(conn, r);
        if (PQntuples(r.result) == 1 && !PQgetisnull(r.result, 0, 0))
            sink(PQgetvalue(r.result, 0, 0), PQgetlength(r.result, 0, 0));
        return;
    }
    // Every slice in one statement, a row each, taken as the server sends them: no round trip per slice, and a
    // slice or two in memory at a time. The row's number keeps the order checked.
    const QByteArray slices = "select s, substring(t." + column + " from s*$2::integer+1 for $2::integer) from " +
                              "generate_series(0, $3::integer-1) s, " + table + " t where t." + key + "=$1::integer";
    // The slice count rounds up: a total of 10 MiB gives (10 + 4 − 1) / 4 = 3 slices of 4, 4 and 2
    // MiB. A total of 0 gives no slices.
    const QByteArray params[] = {id, QByteArray::number(Chunk), QByteArray::number((total + Chunk - 1) / Chunk)};
    const char* values[] = {params[0].constData(), params[1].constData(), params[2].constData()};
    if (PQsendQueryParams(conn, slices.constData(), 3, nullptr, values, nullptr, nullptr, 1) != 1)
        failWith(errorOf(conn));
    // This must follow the send directly. Each row then arrives as its own result, and a final
    // empty PGRES_TUPLES_OK result ends the set.
    PQsetSingleRowMode(conn);
    qint64 offset = 0;
    try {
        while (PGresult* result = PQgetResult(conn)) {
            Result r(result);
            if (PQresultStatus(result) == PGRES_TUPLES_OK)
                continue;
            if (PQresultStatus(result) != PGRES_SINGLE_TUPLE)
                failWith(errorOf(conn, result));
            const qint64 length = PQgetlength(result, 0, 1);
            // Rows of a join come in no guaranteed order, so each must carry the next slice number
            // as a 4-byte binary integer and the expected length. A missing or short slice means
            // the value changed after its length was read.
            if (PQgetisnull(result, 0, 1) || PQgetlength(result, 0, 0) != 4 ||
                qFromBigEndian<qint32>(PQgetvalue(result, 0, 0)) != offset / Chunk ||
                length != qMin(Chunk, total - offset))
                failWith(tx("Příloha se během čtení změnila."));
            sink(PQgetvalue(result, 0, 1), length);
            offset += length;
        }
    } catch (...) {
        // The rest of the answer is read and dropped: the connection takes no other statement before.
        while (PGresult* result = PQgetResult(conn))
            PQclear(result);
        throw;
    }
    // Fewer bytes than the length read earlier, for example when the row is gone, also count as a
    // changed value.
    if (offset != total)
        failWith(tx("Příloha se během čtení změnila."));
}

} // namespace BlobTransfer
