#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// Reads a list's statement on the list's own session: its first rows at once, then on request a snapshot of
// the whole result that can be read anywhere, a block at a time. No transaction stays open between two
// calls, so a list left half-read holds no lock and keeps no session idle in a transaction.
//
// The statement is run as written (a filter file's own select with its ORDER BY, LIMIT or WITH); only
// trailing semicolons are dropped.
class RowReader
{
public:
    explicit RowReader(const QSqlDatabase& session, const QString& sql);
    virtual ~RowReader() = default;

    // Runs the statement and reads up to count rows into *values (row-major). *textFields gets the fields
    // whose values are text. False with *error when the database refuses the statement.
    virtual bool open(int count, QStringList* fields, QSet<QString>* textFields, QVector<QVariant>* values,
                      QString* error) = 0;
    // Keeps the whole result on the session and tells how many rows it has. A snapshot taken again replaces
    // the previous one (and sees the rows as they are now).
    virtual bool snapshot(int* rows, QString* error) = 0;
    // Rows first .. first+count-1 of the snapshot (fewer at its end).
    virtual bool read(int first, int count, QVector<QVariant>* values, QString* error) = 0;
    // Lets go of the snapshot.
    virtual void close() = 0;

    // The session's engine is told by its driver: a temporary table on SQLite, a cursor WITH HOLD on
    // PostgreSQL.
    static std::unique_ptr<RowReader> create(const QSqlDatabase& session, const QString& sql);

protected:
    QSqlDatabase m_session;
    QString m_sql;
};
