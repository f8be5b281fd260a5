#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

class QFile;
struct sqlite3;
struct pg_conn;

// Moving a file's bytes into and out of one value of a table, a chunk at a time, with each engine's own client
// library: neither side ever holds the whole file. Every function throws DbError on failure.
namespace BlobTransfer {

// Receives the stored bytes in order, a chunk at a time.
using Sink = std::function<void(const char* data, qint64 size)>;

constexpr qint64 Chunk = 4 << 20;

// SQLite: fills the value of a row whose column already holds a zeroblob of the file's size. A file that changed
// its size meanwhile is refused (these throw DbError too).
void writeSqlite(sqlite3* handle, const QByteArray& table, const QByteArray& column, qint64 row, QFile& file);
void readSqlite(sqlite3* handle, const QByteArray& table, const QByteArray& column, qint64 row, const Sink& sink);

// SQLite: while it lives, the connection keeps every page its transaction changes in memory until the commit,
// instead of writing pages to the log early when its cache is full. A new value's pages are then zeroed and
// filled in memory and reach the log once, rather than being written zeroed, read back and written again. The
// memory goes back after the commit.
class SqliteKeptPages
{
public:
    explicit SqliteKeptPages(sqlite3* handle);
    ~SqliteKeptPages();
    SqliteKeptPages(const SqliteKeptPages&) = delete;
    SqliteKeptPages& operator=(const SqliteKeptPages&) = delete;

private:
    sqlite3* m_handle;
    bool m_spilled; // the setting to go back to
};

// PostgreSQL: a binary COPY of one row into the columns the statement names ("copy t(a,b,data) from stdin
// (format binary)"); the leading fields go first, already in the binary format of their columns, the file's
// bytes last: exactly the given size of them.
void copyIn(pg_conn* conn, const QByteArray& copyStatement, const QList<QByteArray>& leadingFields, QFile& file,
            qint64 size);
// The binary form of an integer column's value.
QByteArray binaryInteger(qint32 value);
// Reads the value of "select <column> from <table> where <key>=<row>". A value the server keeps uncompressed is
// read in slices; any other in one piece.
void readPostgres(pg_conn* conn, const QByteArray& table, const QByteArray& column, const QByteArray& key, qint64 row,
                  const Sink& sink);

} // namespace BlobTransfer
