#pragma once

#include "RowBlock.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Reads a list's statement on the list's own session: its first rows at once, then on request a snapshot of
// the whole result that can be read anywhere, a block at a time, or the whole result once from start to end.
// No transaction stays open between two calls, so a list left half-read holds no lock and keeps no session
// idle in a transaction. Rows are read with the engine's own client library straight into compact blocks.
//
// The statement is run as written (a filter file's own select with its ORDER BY, LIMIT or WITH); only
// trailing semicolons are dropped.
class RowReader
{
public:
    explicit RowReader(const QSqlDatabase& session, const QString& sql);
    virtual ~RowReader() = default;

    // Runs the statement and reads up to count rows into *rows. *textFields gets the fields whose values are
    // text. False with *error when the database refuses the statement.
    virtual bool open(int count, QStringList* fields, QSet<QString>* textFields, RowBlock* rows, QString* error) = 0;
    // Keeps the whole result on the session and tells how many rows it has. A snapshot taken again replaces
    // the previous one (and sees the rows as they are now).
    virtual bool snapshot(int* rows, QString* error) = 0;
    // Rows first .. first+count-1 of the snapshot (fewer at its end).
    virtual bool read(int first, int count, RowBlock* rows, QString* error) = 0;
    // Lets go of the snapshot.
    virtual void close() = 0;

    // Runs the statement again and hands its rows over in blocks of about blockRows rows, in order, until the
    // result ends or visit returns false. Memory stays at one block whatever the size of the result.
    using Visit = std::function<bool(const RowBlock& rows)>;
    virtual bool readAll(int blockRows, const Visit& visit, QString* error) = 0;

    // The session's engine is told by its driver: a temporary table on SQLite, a cursor WITH HOLD on
    // PostgreSQL.
    static std::unique_ptr<RowReader> create(const QSqlDatabase& session, const QString& sql);

protected:
    QSqlDatabase m_session;
    QString m_sql;
};
