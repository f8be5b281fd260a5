#include "RowReader.h"

#include "DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Appends up to count rows from the query (-1: all of them).
void appendRows(QSqlQuery& query, int count, QVector<QVariant>* values)
{
    const int fieldCount = query.record().count();
    for (int read = 0; (count < 0 || read < count) && query.next(); ++read) {
        for (int f = 0; f < fieldCount; ++f)
            values->append(query.value(f));
    }
}

void describe(const QSqlRecord& record, QStringList* fields, QSet<QString>* textFields)
{
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        *fields << field.name();
        if (field.metaType().id() == QMetaType::QString)
            *textFields << field.name();
    }
}

bool fail(const QSqlQuery& query, QString* error)
{
    *error = DbError::textOf(query.lastError());
    return false;
}

// SQLite: the first rows straight from the statement, which is then finished so it holds no read lock; the
// snapshot is a temporary table of the session (it goes with the session), whose row ids number the rows
// in the statement's order.
class TemporaryTableReader : public RowReader
{
public:
    using RowReader::RowReader;
    ~TemporaryTableReader() override { close(); }

    bool open(int count, QStringList* fields, QSet<QString>* textFields, QVector<QVariant>* values,
              QString* error) override
    {
        QSqlQuery query(m_session);
        query.setForwardOnly(true);
        if (!query.exec(m_sql))
            return fail(query, error);
        describe(query.record(), fields, textFields);
        appendRows(query, count, values);
        const bool failed = query.lastError().isValid();
        query.finish();
        return failed ? fail(query, error) : true;
    }

    bool snapshot(int* rows, QString* error) override
    {
        close();
        QSqlQuery query(m_session);
        // The list waits for the copy, which is quicker in memory than in a temporary file.
        if (!query.exec(QStringLiteral("pragma temp_store=memory")) ||
            !query.exec(QStringLiteral("create temp table vornik_list_rows as ") + m_sql))
            return fail(query, error);
        m_kept = true;
        if (!query.exec(QStringLiteral("select count(*) from temp.vornik_list_rows")) || !query.next())
            return fail(query, error);
        *rows = query.value(0).toInt();
        return true;
    }

    bool read(int first, int count, QVector<QVariant>* values, QString* error) override
    {
        QSqlQuery query(m_session);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select * from temp.vornik_list_rows where rowid>%1 and rowid<=%2 "
                                       "order by rowid")
                            .arg(first)
                            .arg(qint64(first) + count)))
            return fail(query, error);
        appendRows(query, -1, values);
        return query.lastError().isValid() ? fail(query, error) : true;
    }

    void close() override
    {
        if (m_kept && m_session.isOpen())
            QSqlQuery(m_session).exec(QStringLiteral("drop table if exists temp.vornik_list_rows"));
        m_kept = false;
    }

private:
    bool m_kept = false;
};

// PostgreSQL: the first rows through a cursor in a transaction that ends before open() returns; the snapshot
// is a scrollable cursor WITH HOLD declared outside any transaction, which the server keeps, materialised,
// after the declaring statement commits.
class HeldCursorReader : public RowReader
{
public:
    using RowReader::RowReader;
    ~HeldCursorReader() override { close(); }

    bool open(int count, QStringList* fields, QSet<QString>* textFields, QVector<QVariant>* values,
              QString* error) override
    {
        if (!m_session.transaction()) {
            *error = DbError::textOf(m_session.lastError());
            return false;
        }
        QSqlQuery query(m_session);
        query.setForwardOnly(true);
        const bool ok = query.exec(QStringLiteral("declare vornik_first no scroll cursor for ") + m_sql) &&
                        query.exec(QStringLiteral("fetch forward %1 from vornik_first").arg(count));
        if (!ok) {
            *error = DbError::textOf(query.lastError());
            m_session.rollback();
            return false;
        }
        describe(query.record(), fields, textFields);
        appendRows(query, count, values);
        query.finish();
        m_session.rollback(); // it only read; ending it drops the cursor
        return true;
    }

    bool snapshot(int* rows, QString* error) override
    {
        close();
        QSqlQuery query(m_session);
        if (!query.exec(QStringLiteral("declare vornik_list scroll cursor with hold for ") + m_sql))
            return fail(query, error);
        m_kept = true;
        if (!query.exec(QStringLiteral("move forward all in vornik_list")))
            return fail(query, error);
        *rows = query.numRowsAffected();
        return *rows >= 0;
    }

    bool read(int first, int count, QVector<QVariant>* values, QString* error) override
    {
        QSqlQuery query(m_session);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("move absolute %1 in vornik_list").arg(first)) ||
            !query.exec(QStringLiteral("fetch forward %1 from vornik_list").arg(count)))
            return fail(query, error);
        appendRows(query, -1, values);
        return true;
    }

    void close() override
    {
        if (m_kept && m_session.isOpen())
            QSqlQuery(m_session).exec(QStringLiteral("close vornik_list"));
        m_kept = false;
    }

private:
    bool m_kept = false;
};

} // namespace

RowReader::RowReader(const QSqlDatabase& session, const QString& sql) : m_session(session), m_sql(sql.trimmed())
{
    while (m_sql.endsWith(QLatin1Char(';')))
        m_sql = m_sql.chopped(1).trimmed();
}

std::unique_ptr<RowReader> RowReader::create(const QSqlDatabase& session, const QString& sql)
{
    if (session.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<HeldCursorReader>(session, sql);
    return std::make_unique<TemporaryTableReader>(session, sql);
}
