#include "AttachmentStore.h"
#include "TextContext.h"

#include "Database.h"
#include "Dialect.h"
#include "NativeHandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libpq-fe.h>
#include <sqlite3.h>

VORNIK_TEXT_CONTEXT("AttachmentStore")

namespace AttachmentStore {

namespace {

constexpr qint64 Chunk = 1 << 20;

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

// Opens a file to be stored and checks that the database can take it.
void openSource(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        failWith(tx("Soubor %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    if (file.size() > MaxFileSize)
        failWith(tx("Soubor %1 je příliš velký: databáze přijme přílohu nejvýš %2 MB.")
                     .arg(QDir::toNativeSeparators(file.fileName()))
                     .arg(MaxFileSize / 1000 / 1000));
}

// SQLite: the value is made at its full size first, then filled a chunk at a time.
void writeSqliteBlob(Database& db, const AttachmentKind& kind, qint64 id, QFile& file)
{
    sqlite3* handle = sqliteOf(db);
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(handle, "main", kind.table.toUtf8().constData(), "filedata", id, 1, &blob) != SQLITE_OK)
        failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
    QByteArray buffer(Chunk, Qt::Uninitialized);
    qint64 offset = 0;
    while (!file.atEnd()) {
        const qint64 n = file.read(buffer.data(), Chunk);
        if (n < 0) {
            sqlite3_blob_close(blob);
            failWith(tx("Soubor %1 nelze přečíst: %2").arg(file.fileName(), file.errorString()));
        }
        if (n > 0 && sqlite3_blob_write(blob, buffer.constData(), int(n), int(offset)) != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_blob_close(blob);
            failWith(error);
        }
        offset += n;
    }
    if (sqlite3_blob_close(blob) != SQLITE_OK)
        failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
}

// PostgreSQL: the bytes travel as a binary parameter, not escaped into the statement's text.
PGresult* postgresExec(Database& db, const char* sql, const QList<QByteArray>& text, const QByteArray* bytes,
                       bool binaryResult)
{
    PGconn* conn = postgresOf(db);
    QVector<const char*> values;
    QVector<int> lengths, formats;
    for (const QByteArray& value : text) {
        values << value.constData();
        lengths << int(value.size());
        formats << 0;
    }
    if (bytes) {
        values << bytes->constData();
        lengths << int(bytes->size());
        formats << 1;
    }
    PGresult* result = PQexecParams(conn, sql, int(values.size()), nullptr, values.constData(), lengths.constData(),
                                    formats.constData(), binaryResult ? 1 : 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        failWith(error);
    }
    return result;
}

QByteArray readAll(QFile& file)
{
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        failWith(tx("Soubor %1 nelze přečíst: %2").arg(file.fileName(), file.errorString()));
    return bytes;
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

qint64 toKey(const QByteArray& text)
{
    return text.toLongLong();
}

} // namespace

QList<Attachment> list(Database& db, const AttachmentKind& kind, qint64 parent)
{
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
    return db
        .exec(QStringLiteral("select 1 from %1 where %2=:pparent limit 1").arg(kind.table, kind.parentColumn),
              {{QStringLiteral("pparent"), parent}})
        .next();
}

qint64 add(Database& db, const AttachmentKind& kind, qint64 parent, const QString& path)
{
    QFile file(path);
    openSource(file);
    const QString name = QFileInfo(path).fileName();
    Transaction transaction(db);
    qint64 id;
    if (isPostgres(db)) {
        const QByteArray bytes = readAll(file);
        const QByteArray sql = QStringLiteral("insert into %1(%2,filename,filedata) values($1::integer,$2,$3) "
                                              "returning id")
                                   .arg(kind.table, kind.parentColumn)
                                   .toUtf8();
        PGresult* result =
            postgresExec(db, sql.constData(), {QByteArray::number(parent), name.toUtf8()}, &bytes, false);
        id = toKey(PQgetvalue(result, 0, 0));
        PQclear(result);
    } else {
        id = db.insert(
            QStringLiteral("insert into %1(%2,filename,filedata) values(:pparent,:pfilename,zeroblob(:psize))")
                .arg(kind.table, kind.parentColumn),
            {{QStringLiteral("pparent"), parent},
             {QStringLiteral("pfilename"), name},
             {QStringLiteral("psize"), file.size()}},
            QStringLiteral("id"));
        writeSqliteBlob(db, kind, id, file);
    }
    transaction.commit();
    return id;
}

void replace(Database& db, const AttachmentKind& kind, qint64 id, const QString& path)
{
    QFile file(path);
    openSource(file);
    Transaction transaction(db);
    if (isPostgres(db)) {
        const QByteArray bytes = readAll(file);
        const QByteArray sql =
            QStringLiteral("update %1 set filedata=$2 where id=$1::integer").arg(kind.table).toUtf8();
        PQclear(postgresExec(db, sql.constData(), {QByteArray::number(id)}, &bytes, false));
    } else {
        db.exec(QStringLiteral("update %1 set filedata=zeroblob(:psize) where id=:pid").arg(kind.table),
                {{QStringLiteral("psize"), file.size()}, {QStringLiteral("pid"), id}});
        writeSqliteBlob(db, kind, id, file);
    }
    transaction.commit();
}

QByteArray read(Database& db, const AttachmentKind& kind, qint64 id, QIODevice& out)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    auto write = [&](const char* data, qint64 size) {
        if (out.write(data, size) != size)
            failWith(tx("Přílohu nelze zapsat: %1").arg(out.errorString()));
        hash.addData(QByteArrayView(data, size));
    };
    if (isPostgres(db)) {
        const QByteArray sql = QStringLiteral("select filedata from %1 where id=$1::integer").arg(kind.table).toUtf8();
        PGresult* result = postgresExec(db, sql.constData(), {QByteArray::number(id)}, nullptr, true);
        if (PQntuples(result) == 1 && !PQgetisnull(result, 0, 0)) {
            try {
                write(PQgetvalue(result, 0, 0), PQgetlength(result, 0, 0));
            } catch (...) {
                PQclear(result);
                throw;
            }
        }
        PQclear(result);
        return hash.result();
    }
    const QVariant size = db.scalar(QStringLiteral("select length(filedata) from %1 where id=:pid").arg(kind.table),
                                    {{QStringLiteral("pid"), id}});
    if (size.isNull() || size.toLongLong() == 0)
        return hash.result();
    sqlite3* handle = sqliteOf(db);
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(handle, "main", kind.table.toUtf8().constData(), "filedata", id, 0, &blob) != SQLITE_OK)
        failWith(QString::fromUtf8(sqlite3_errmsg(handle)));
    const int total = sqlite3_blob_bytes(blob);
    QByteArray buffer(Chunk, Qt::Uninitialized);
    for (int offset = 0; offset < total;) {
        const int n = int(qMin<qint64>(Chunk, total - offset));
        if (sqlite3_blob_read(blob, buffer.data(), n, offset) != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
            sqlite3_blob_close(blob);
            failWith(error);
        }
        try {
            write(buffer.constData(), n);
        } catch (...) {
            sqlite3_blob_close(blob);
            throw;
        }
        offset += n;
    }
    sqlite3_blob_close(blob);
    return hash.result();
}

QString fileName(Database& db, const AttachmentKind& kind, qint64 id)
{
    return db
        .scalar(QStringLiteral("select filename from %1 where id=:pid").arg(kind.table), {{QStringLiteral("pid"), id}})
        .toString();
}

void remove(Database& db, const AttachmentKind& kind, qint64 id)
{
    {
        Transaction transaction(db, Transaction::Lock::WriteLock, kind.table);
        db.exec(QStringLiteral("delete from %1 where id=:pid").arg(kind.table), {{QStringLiteral("pid"), id}});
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

QByteArray hashOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace AttachmentStore
