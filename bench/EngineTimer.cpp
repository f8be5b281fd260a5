/*
 * Times the engine's own work on the connection the program already holds. The native sqlite3 or
 * PGconn handle is taken out of the Qt driver and used directly through the engine's C library.
 * Each public function starts a timer, picks a branch by driver name (anything other than QPSQL is
 * treated as SQLite), runs the statement and returns the elapsed milliseconds. The row readers
 * fold every value into a sum so that each value is actually fetched.
 */
#include "EngineTimer.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace EngineTimer {

namespace {

template <typename Handle> Handle* handleOf(const QSqlDatabase& connection)
{
    // The driver's handle() variant holds the native pointer, and constData points at that
    // pointer, so it is dereferenced once to get the handle.
    const QVariant v = connection.driver()->handle();
    return *static_cast<Handle* const*>(v.constData());
}

bool isPostgres(const QSqlDatabase& connection)
{
    return connection.driverName() == QLatin1String("QPSQL");
}

// Touches every value the way a reader of the rows must.
qint64 readSqliteRow(sqlite3_stmt* statement)
{
    qint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            sum += sqlite3_column_int64(statement, i);
            break;
        case SQLITE_FLOAT:
            sum += qint64(sqlite3_column_double(statement, i));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // Adding the byte count and whether the text pointer is non-null makes SQLite produce
            // the value; NULL columns fall to default and add nothing.
            sum += sqlite3_column_bytes(statement, i) + (sqlite3_column_text(statement, i) ? 1 : 0);
            break;
        default:
            break;
        }
    }
    return sum;
}

qint64 sqliteRows(sqlite3* db, const QString& sql, int limit)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "engine: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    qint64 rows = 0, sum = 0;
    // A negative limit reads every row; the limit is tested before stepping, so no row beyond it
    // is fetched.
    while ((limit < 0 || rows < limit) && sqlite3_step(statement) == SQLITE_ROW) {
        sum += readSqliteRow(statement);
        ++rows;
    }
    sqlite3_finalize(statement);
    return sum == -42 ? -1 : rows; // keeps the reads from being optimised away
}

bool pgCommand(PGconn* conn, const QByteArray& sql)
{
    PGresult* result = PQexec(conn, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "engine: %s\n", PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

qint64 pgReadResult(PGresult* result)
{
    qint64 sum = 0;
    const int rows = PQntuples(result), fields = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int f = 0; f < fields; ++f)
            sum += PQgetlength(result, r, f) + (PQgetvalue(result, r, f)[0] == 'x');
    }
    return sum;
}

} // namespace

double firstRows(const QSqlDatabase& connection, const QString& sql, int rows)
{
    QElapsedTimer timer;
    timer.start();
    if (!isPostgres(connection)) {
        sqliteRows(handleOf<sqlite3>(connection), sql, rows);
        return timer.nsecsElapsed() / 1e6;
    }
    PGconn* conn = handleOf<PGconn>(connection);
    // A cursor declared without hold exists only inside a transaction; the rollback below closes
    // it and leaves the connection with no open transaction.
    pgCommand(conn, "begin");
    pgCommand(conn, "declare engine_first no scroll cursor for " + sql.toUtf8());
    // Only the asked-for rows are transferred, e.g. rows = 256 fetches 256 rows however large the
    // full result is.
    PGresult* result = PQexec(conn, QByteArray("fetch forward " + QByteArray::number(rows) + " from engine_first"));
    pgReadResult(result);
    PQclear(result);
    pgCommand(conn, "rollback");
    return timer.nsecsElapsed() / 1e6;
}

double allRows(const QSqlDatabase& connection, const QString& sql, qint64* rowCount)
{
    QElapsedTimer timer;
    timer.start();
    if (!isPostgres(connection)) {
        *rowCount = sqliteRows(handleOf<sqlite3>(connection), sql, -1);
        return timer.nsecsElapsed() / 1e6;
    }
    // As psql does: the whole result in one answer.
    PGconn* conn = handleOf<PGconn>(connection);
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    pgReadResult(result);
    *rowCount = PQntuples(result);
    PQclear(result);
    return timer.nsecsElapsed() / 1e6;
}

double builtInSqlite(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    // The handle is closed even when opening failed, since SQLite may hand one back anyway.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "engine: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return -1;
    }
    QElapsedTimer timer;
    // The timer starts after the open, so opening the file is not counted.
    timer.start();
    sqliteRows(db, sql, -1);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return elapsed;
}

double insertBytes(const QSqlDatabase& connection, const QString& insert, const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    if (isPostgres(connection)) {
        PGconn* conn = handleOf<PGconn>(connection);
        // The explicit begin and commit put the commit, and with it the durable write, inside the
        // timed span.
        PQclear(PQexec(conn, "begin"));
        const char* values[] = {bytes.constData()};
        const int lengths[] = {int(bytes.size())};
        // Format 1 sends the bytes as binary with an explicit length, so they need no escaping or
        // text conversion; the null type array lets the server infer the parameter's type.
        const int formats[] = {1};
        PGresult* result = PQexecParams(conn, insert.toUtf8().constData(), 1, nullptr, values, lengths, formats, 0);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "%s\n", PQresultErrorMessage(result));
        PQclear(result);
        PQclear(PQexec(conn, "commit"));
        return double(timer.nsecsElapsed()) / 1e6;
    }
    sqlite3* handle = handleOf<sqlite3>(connection);
    sqlite3_exec(handle, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, insert.toUtf8().constData(), -1, &statement, nullptr);
    // SQLITE_STATIC means SQLite does not copy the bytes, so they must stay valid until finalize;
    // bytes outlives both the step and the finalize.
    sqlite3_bind_blob64(statement, 1, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_DONE)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    sqlite3_exec(handle, "commit", nullptr, nullptr, nullptr);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace EngineTimer
