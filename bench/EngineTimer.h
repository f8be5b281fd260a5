#pragma once

#include <QSqlDatabase>
#include <QString>

// The engine's own work for a statement, timed on the same connection the program uses and with the engine's
// own client library, as its command-line tool would do it: the first rows of a statement, or all of them with
// every value read.
namespace EngineTimer {

// Milliseconds to run the statement and read its first rows (through a cursor on PostgreSQL, as the list does).
double firstRows(const QSqlDatabase& connection, const QString& sql, int rows);
// Milliseconds to run the statement and read every value of every row; *rowCount gets the number of rows.
double allRows(const QSqlDatabase& connection, const QString& sql, qint64* rowCount);

// Milliseconds for a statement's rows on a plain connection to an SQLite file: the engine's built-in functions
// (like() among them), none of the program's.
double builtInSqlite(const QString& file, const QString& sql);

// Milliseconds to insert the bytes, already in memory, as one value of a new row and commit it: the least any
// program storing a file must wait for. The statement has one parameter, the bytes.
double insertBytes(const QSqlDatabase& connection, const QString& insert, const QByteArray& bytes);

} // namespace EngineTimer
