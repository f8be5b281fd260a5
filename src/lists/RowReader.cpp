/*
 * Reads a list's statement on the list's own session, in a way chosen by driver: create gives
 * PostgreSQL sessions a reader built on cursors and every other session one built on an SQLite
 * temporary table. open reads the first page and describes the fields. snapshot keeps the whole
 * result and counts it, read copies a range of that snapshot into a RowBlock, and readAll streams
 * the statement afresh. Each method clears *error first and reports failure by filling it. close
 * drops whatever snapshot the reader kept.
 */
#include "RowReader.h"
#include "NativeHandle.h"
#include "TextContext.h"

#include <QSqlDriver>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>

VORNIK_TEXT_CONTEXT("RowReader")

namespace {

// This is the error every method gives when the session yields no usable native handle.
QString notOpen()
{
    return tx("Spojení s databází není otevřené.");
}

// ---------------------------------------------------------------------------------------------------------------
// SQLite

// A prepared statement that is finalized however the reading ends.
class SqliteStatement
{
public:
    // A failed prepare, an empty text and a text with a second statement each leave m_statement
    // null with *error set, so isValid() is the only check a caller needs.
    SqliteStatement(sqlite3* db, const QString& sql, QString* error) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        // tail points past the first statement; anything but whitespace there is a second
        // statement, which is refused rather than silently skipped.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, &tail) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            m_statement = nullptr;
        } else if (!m_statement) {
            *error = tx("Příkaz je prázdný.");
        } else if (!QByteArray(tail).trimmed().isEmpty()) {
            *error = tx("Seznam čte jen jeden příkaz.");
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    // sqlite3_finalize treats a null statement as a no-op, so the destructor also runs cleanly
    // after a refused prepare.
    ~SqliteStatement() { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_statement; }
    sqlite3_stmt* get() const { return m_statement; }
    // True for a row; false at the end or on a failure (*error then says which).
    bool next(QString* error)
    {
        // At SQLITE_DONE, *error is left as it was. Callers clear it beforehand, so an empty
        // *error after false means the rows have ended.
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    void appendRow(RowBlock* rows) const
    {
        rows->beginRow();
        const int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i) {
            // SQLite types each value, not each column, so the tag is chosen per cell; SQLITE_NULL
            // falls through to addNull.
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                rows->addInteger(sqlite3_column_int64(m_statement, i));
                break;
            case SQLITE_FLOAT:
                rows->addDouble(sqlite3_column_double(m_statement, i));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                rows->addText(text, sqlite3_column_bytes(m_statement, i));
                break;
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, i));
                rows->addBytes(data, sqlite3_column_bytes(m_statement, i));
                break;
            }
            default:
                rows->addNull();
            }
        }
    }
    // The fields and which of them hold text: by the declared type of a table's column (as the Qt driver
    // tells them), by the value of the current row for an expression.
    void describe(bool onRow, QStringList* fields, QSet<QString>* textFields) const
    {
        const int count = sqlite3_column_count(m_statement);
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(m_statement, i));
            *fields << name;
            // A declared type is compared lowercased and whole, except numeric with any precision.
            // So "VARCHAR(20)" and "date" count as text, while "NUMERIC(10,2)" and "Integer" do
            // not.
            const QByteArray declared = QByteArray(sqlite3_column_decltype(m_statement, i)).toLower();
            bool text;
            if (!declared.isEmpty()) {
                text = declared != "integer" && declared != "int" && declared != "double" && declared != "float" &&
                       declared != "real" && !declared.startsWith("numeric") && declared != "blob" &&
                       declared != "boolean" && declared != "bool";
            } else {
                // An expression has no declared type, and with no first row it counts as not text.
                text = onRow && sqlite3_column_type(m_statement, i) == SQLITE_TEXT;
            }
            if (text)
                *textFields << name;
        }
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// SQLite: the first rows straight from the statement, which is then finished so it holds no read lock; the
// snapshot is a temporary table of the session (it goes with the session, and lives in a temporary file, so a
// list of a million rows does not sit in memory), whose row ids number the rows in the statement's order.
class TemporaryTableReader : public RowReader
{
public:
    using RowReader::RowReader;
    ~TemporaryTableReader() override { close(); }

    bool open(int count, QStringList* fields, QSet<QString>* textFields, RowBlock* rows, QString* error) override
    {
        error->clear();
        sqlite3* db = handle(error);
        if (!db)
            return false;
        SqliteStatement statement(db, m_sql, error);
        if (!statement.isValid())
            return false;
        // One step is taken before describe, so an expression column can be judged by its first
        // value; an error on that step fails the open.
        bool onRow = statement.next(error);
        if (!error->isEmpty())
            return false;
        statement.describe(onRow, fields, textFields);
        *rows = RowBlock(int(fields->size()));
        // The next step is taken only while more rows are wanted. With count 256 the loop steps
        // 255 more times and never reads one row beyond the page.
        for (int read = 0; onRow && read < count; ++read) {
            statement.appendRow(rows);
            if (read + 1 < count)
                onRow = statement.next(error);
        }
        // A failure partway leaves the rows read so far in *rows but still returns false.
        return error->isEmpty();
    }

    bool snapshot(int* rows, QString* error) override
    {
        error->clear();
        // Any earlier snapshot is dropped first, so the temporary table's name can be created
        // again.
        close();
        sqlite3* db = handle(error);
        if (!db || !run(db, QStringLiteral("create temp table vornik_list_rows as ") + m_sql, error))
            return false;
        // This is set as soon as the table exists, so close drops the table even when the count
        // below fails.
        m_kept = true;
        SqliteStatement count(db, QStringLiteral("select count(*) from temp.vornik_list_rows"), error);
        if (!count.isValid() || !count.next(error))
            return false;
        *rows = sqlite3_column_int(count.get(), 0);
        return true;
    }

    bool read(int first, int count, RowBlock* rows, QString* error) override
    {
        error->clear();
        sqlite3* db = handle(error);
        if (!db)
            return false;
        // first counts from 0 and row ids count from 1, so first 256 and count 256 select row ids
        // 257 to 512, which are rows 256 to 511. The upper bound is widened to 64 bits so first
        // plus count cannot overflow an int.
        SqliteStatement statement(db,
                                  QStringLiteral("select * from temp.vornik_list_rows where rowid>%1 and rowid<=%2 "
                                                 "order by rowid")
                                      .arg(first)
                                      .arg(qint64(first) + count),
                                  error);
        if (!statement.isValid())
            return false;
        *rows = RowBlock(sqlite3_column_count(statement.get()));
        // The block is filled until SQLITE_DONE; a range past the last row gives an empty block
        // and true.
        while (statement.next(error))
            statement.appendRow(rows);
        return error->isEmpty();
    }

    bool readAll(int blockRows, const Visit& visit, QString* error) override
    {
        error->clear();
        sqlite3* db = handle(error);
        if (!db)
            return false;
        SqliteStatement statement(db, m_sql, error);
        if (!statement.isValid())
            return false;
        // Reads m_sql itself, not the temporary table, so it works with or without a snapshot and
        // leaves any snapshot in place.
        RowBlock rows(sqlite3_column_count(statement.get()));
        while (statement.next(error)) {
            statement.appendRow(&rows);
            if (rows.rowCount() >= blockRows) {
                // A visitor that returns false stops reading early, and that counts as success.
                if (!visit(rows))
                    return true;
                rows.clear();
            }
        }
        if (!error->isEmpty())
            return false;
        // The last, partial block is handed over too, and the visitor's answer no longer matters.
        if (!rows.isEmpty())
            visit(rows);
        return true;
    }

    void close() override
    {
        QString error;
        // Only a table this reader created is dropped; an error here goes to a local and is
        // discarded.
        if (sqlite3* db = m_kept ? handle(&error) : nullptr)
            run(db, QStringLiteral("drop table if exists temp.vornik_list_rows"), &error);
        m_kept = false;
    }

private:
    sqlite3* handle(QString* error) const
    {
        sqlite3* db = nativeHandle<sqlite3>(m_session, {"sqlite3*"});
        if (!db)
            *error = notOpen();
        return db;
    }
    static bool run(sqlite3* db, const QString& sql, QString* error)
    {
        SqliteStatement statement(db, sql, error);
        if (!statement.isValid())
            return false;
        while (statement.next(error)) {
        }
        return error->isEmpty();
    }

    bool m_kept = false;
};

// ---------------------------------------------------------------------------------------------------------------
// PostgreSQL

// Type numbers of the server's built-in types that are not read as text.
enum PgType : Oid
{
    // These are the server's fixed type numbers, compared with what PQftype returns.
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    ObjectId = 26,
    Float4 = 700,
    Float8 = 701,
    Date = 1082,
    Time = 1083,
    Timestamp = 1114,
    TimestampTz = 1184,
    Interval = 1186,
    TimeTz = 1266,
    Numeric = 1700,
    // Texts, whose binary form is their text.
    Name = 19,
    Text = 25,
    Bpchar = 1042,
    Varchar = 1043
};

// Whether a column of the type reads the same in the binary form (integers, double reals, truth values, bytes and
// texts); a statement of such columns only is read in that form, with no numbers to parse from text. Not a
// single real: its text is the shortest that names it ("0.1"), its binary value widened is not 0.1.
bool readsAsBinary(Oid type)
{
    switch (type) {
    case Bool:
    case Bytea:
    case Int8:
    case Int2:
    case Int4:
    case ObjectId:
    case Float8:
    case Name:
    case Text:
    case Bpchar:
    case Varchar:
        return true;
    default:
        return false;
    }
}

// Owns one PGresult and clears it when it goes out of scope. PQclear accepts null, so a failed
// PQexec needs no special case.
class PgResult
{
public:
    explicit PgResult(PGresult* result) : m_result(result) {}
    ~PgResult() { PQclear(m_result); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PGresult* get() const { return m_result; }

private:
    PGresult* m_result;
};

class HeldCursorReader : public RowReader
{
public:
    using RowReader::RowReader;
    ~HeldCursorReader() override { close(); }

    bool open(int count, QStringList* fields, QSet<QString>* textFields, RowBlock* rows, QString* error) override
    {
        error->clear();
        PGconn* conn = handle(error);
        // A cursor declared without hold lives only inside a transaction, hence the begin.
        if (!conn || !command(conn, "begin", error))
            return false;
        // The first rows through a cursor, so the server plans for them rather than for the whole result.
        const bool ok = command(conn, "declare vornik_first no scroll cursor for " + m_sql.toUtf8(), error) &&
                        fetch(conn, "fetch forward " + QByteArray::number(count) + " from vornik_first", fields,
                              textFields, rows, error);
        QString ignored;
        command(conn, "rollback", &ignored); // it only read; ending it drops the cursor
        // The result is whether declaring and fetching worked; the rollback's own outcome does not
        // change it.
        return ok;
    }

    bool snapshot(int* rows, QString* error) override
    {
        error->clear();
        // Closes any held cursor from an earlier snapshot, so the name vornik_list is free again.
        close();
        PGconn* conn = handle(error);
        // Declared outside any transaction: the server keeps the result, materialised, after the declaring
        // statement commits.
        if (!conn || !command(conn, "declare vornik_list scroll cursor with hold for " + m_sql.toUtf8(), error))
            return false;
        m_kept = true;
        // Moving to the end makes the server report how many rows it passed. PQcmdTuples gives
        // that count as text, such as "1234", and it becomes the number of rows.
        PgResult moved(PQexec(conn, "move forward all in vornik_list"));
        if (!succeeded(conn, moved.get(), error))
            return false;
        *rows = QByteArray(PQcmdTuples(moved.get())).toInt();
        return true;
    }

    bool read(int first, int count, RowBlock* rows, QString* error) override
    {
        error->clear();
        PGconn* conn = handle(error);
        // move absolute 0 places the cursor before the first row, so the fetch then returns rows 1
        // to count. In general, first rows are skipped and the next count rows are read, whatever
        // position the last read left.
        return conn && command(conn, "move absolute " + QByteArray::number(first) + " in vornik_list", error) &&
               fetch(conn, "fetch forward " + QByteArray::number(count) + " from vornik_list", nullptr, nullptr, rows,
                     error);
    }

    bool readAll(int blockRows, const Visit& visit, QString* error) override
    {
        error->clear();
        PGconn* conn = handle(error);
        if (!conn || !command(conn, "begin", error))
            return false;
        // readAll uses a cursor of its own, so the held snapshot and its position stay untouched.
        bool ok = command(conn, "declare vornik_all no scroll cursor for " + m_sql.toUtf8(), error);
        const QByteArray next = "fetch forward " + QByteArray::number(blockRows) + " from vornik_all";
        // The binary form is chosen once for the whole read, from the cursor's column types.
        const bool binary = ok && allBinary(conn, "vornik_all");
        while (ok) {
            RowBlock rows;
            ok = fetch(conn, next, nullptr, nullptr, &rows, error, binary);
            // An empty fetch means the cursor is exhausted. A visitor's false ends the loop with
            // ok still true.
            if (!ok || rows.isEmpty() || !visit(rows))
                break;
        }
        QString ignored;
        // Ending the transaction drops vornik_all. Its result is ignored, so the error reported is
        // the read error.
        command(conn, "rollback", &ignored);
        return ok;
    }

    void close() override
    {
        QString error;
        // The held cursor is closed only when this reader declared it.
        if (PGconn* conn = m_kept ? handle(&error) : nullptr)
            command(conn, "close vornik_list", &error);
        m_kept = false;
    }

private:
    PGconn* handle(QString* error) const
    {
        PGconn* conn = nativeHandle<PGconn>(m_session, {"pg_conn*", "PGconn*"});
        // A connection that libpq reports as not OK is unusable, and its message becomes the
        // error. No handle at all gives the not-open text.
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            *error = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : notOpen();
            return nullptr;
        }
        return conn;
    }
    static bool succeeded(PGconn* conn, PGresult* result, QString* error)
    {
        // A null PGresult is taken as a fatal error, and the message is then read from the
        // connection instead.
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return true;
        *error = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
        return false;
    }
    static bool command(PGconn* conn, const QByteArray& sql, QString* error)
    {
        PgResult result(PQexec(conn, sql.constData()));
        return succeeded(conn, result.get(), error);
    }
    // Whether every column of the cursor's rows reads as binary. Servers before 12 write reals with 15 digits
    // unless told otherwise: there the text stays, as it is read everywhere else.
    static bool allBinary(PGconn* conn, const char* cursor)
    {
        if (PQserverVersion(conn) < 120000)
            return false;
        PgResult described(PQdescribePortal(conn, cursor));
        if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
            return false;
        for (int f = 0; f < PQnfields(described.get()); ++f) {
            if (!readsAsBinary(PQftype(described.get(), f)))
                return false;
        }
        return true;
    }
    // A value in the binary form: integers and reals in network order, texts and bytes as they are.
    template <typename T> static T bigEndian(const char* data, int length)
    {
        // A value of unexpected length reads as 0 rather than being read past its bytes.
        return length == int(sizeof(T)) ? qFromBigEndian<T>(data) : T(0);
    }
    static void appendBinary(const char* data, int length, Oid type, RowBlock* rows)
    {
        switch (type) {
        case Bool:
            // True is any non-zero first byte; an empty value is false.
            rows->addInteger(length > 0 && data[0] ? 1 : 0);
            return;
        case Int2:
            rows->addInteger(bigEndian<qint16>(data, length));
            return;
        case Int4:
            rows->addInteger(bigEndian<qint32>(data, length));
            return;
        case ObjectId:
            rows->addInteger(bigEndian<quint32>(data, length));
            return;
        case Int8:
            rows->addInteger(bigEndian<qint64>(data, length));
            return;
        case Float8:
            // The eight bytes are turned to host order as an integer, then reinterpreted as the
            // double they encode.
            rows->addDouble(std::bit_cast<double>(bigEndian<quint64>(data, length)));
            return;
        case Bytea:
            rows->addBytes(data, length);
            return;
        default:
            rows->addText(data, length);
        }
    }
    static void appendValue(const PGresult* result, int row, int field, Oid type, RowBlock* rows)
    {
        if (PQgetisnull(result, row, field)) {
            rows->addNull();
            return;
        }
        const char* text = PQgetvalue(result, row, field);
        const int length = PQgetlength(result, row, field);
        // Format 1 is binary; the text form is parsed by type below.
        if (PQfformat(result, field) == 1) {
            appendBinary(text, length, type, rows);
            return;
        }
        switch (type) {
        case Int2:
        case Int4:
        case Int8:
        case ObjectId: {
            qint64 value = 0;
            // A text that does not parse leaves value at 0; "-12" gives -12.
            std::from_chars(text, text + length, value);
            rows->addInteger(value);
            return;
        }
        // Numeric and single reals become doubles, so digits beyond a double's precision are not
        // kept.
        case Float4:
        case Float8:
        case Numeric: {
            double value = 0; // from_chars reads the server's text whatever the program's locale
            std::from_chars(text, text + length, value);
            rows->addDouble(value);
            return;
        }
        case Bool:
            rows->addInteger(text[0] == 't' ? 1 : 0);
            return;
        case Bytea: {
            size_t size = 0;
            // Bytea text is escaped. PQunescapeBytea gives the raw bytes in memory that PQfreemem
            // releases once they are copied into the block.
            unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            rows->addBytes(reinterpret_cast<const char*>(data), qsizetype(size));
            PQfreemem(data);
            return;
        }
        default:
            rows->addText(text, length);
        }
    }
    static bool fetch(PGconn* conn, const QByteArray& sql, QStringList* fields, QSet<QString>* textFields,
                      RowBlock* rows, QString* error, bool binary = false)
    {
        // With a result format of 1, PQexecParams asks for every column in binary; PQexec gives
        // text.
        PgResult result(binary ? PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1)
                               : PQexec(conn, sql.constData()));
        if (!succeeded(conn, result.get(), error))
            return false;
        PGresult* r = result.get();
        const int fieldCount = PQnfields(r);
        QVector<Oid> types(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            types[f] = PQftype(r, f);
            // Field names and text flags are gathered only when the caller passes somewhere to put
            // them, as open does; read and readAll pass null.
            if (!fields)
                continue;
            const QString name = QString::fromUtf8(PQfname(r, f));
            *fields << name;
            // Numbers, truth values, bytes, dates, times and intervals are not text. Every other
            // type, a varchar or a uuid alike, counts as text.
            switch (types[f]) {
            case Bool:
            case Bytea:
            case Int8:
            case Int2:
            case Int4:
            case ObjectId:
            case Float4:
            case Float8:
            case Date:
            case Time:
            case Timestamp:
            case TimestampTz:
            case Interval:
            case TimeTz:
            case Numeric:
                break;
            default:
                *textFields << name;
            }
        }
        // A block whose field count differs is replaced; one with the same count is appended to as
        // it stands.
        if (rows->fieldCount() != fieldCount)
            *rows = RowBlock(fieldCount);
        const int rowCount = PQntuples(r);
        for (int row = 0; row < rowCount; ++row) {
            rows->beginRow();
            for (int f = 0; f < fieldCount; ++f)
                appendValue(r, row, f, types[f], rows);
        }
        return true;
    }

    bool m_kept = false;
};

} // namespace

RowReader::RowReader(const QSqlDatabase& session, const QString& sql) : m_session(session), m_sql(sql.trimmed())
{
    // Trailing semicolons are stripped, so "select 1 ;;" becomes "select 1". This is needed
    // because the statement is embedded after "as" or "for" in a larger command, and a semicolon
    // there would split that command.
    while (m_sql.endsWith(QLatin1Char(';')))
        m_sql = m_sql.chopped(1).trimmed();
}

std::unique_ptr<RowReader> RowReader::create(const QSqlDatabase& session, const QString& sql)
{
    // Every driver name other than QPSQL gets the temporary table reader.
    if (session.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<HeldCursorReader>(session, sql);
    return std::make_unique<TemporaryTableReader>(session, sql);
}
