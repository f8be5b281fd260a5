#pragma once

// What the benchmark programs share: printing a figure, timing, memory and bulk inserts.
#include "DbError.h"
#include "ListQueryModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <cstdio>

namespace Bench {

// One figure a line: name, value, unit.
inline void figure(const QString& engine, const QString& name, double value, const char* unit)
{
    std::printf("%s_%s %.2f %s\n", qPrintable(engine), qPrintable(name), value, unit);
    std::fflush(stdout);
}

inline double rssMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

inline double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Runs a prepared multi-row insert with positional values; throws DbError when it fails.
inline void insertRows(QSqlQuery& query, const QVariantList& values)
{
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw DbError(DbError::Kind::Statement, query.lastError().text());
}

inline QString placeholders(int rows, int columns)
{
    QStringList row(columns, QStringLiteral("?"));
    const QString one = QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringList(rows, one).join(QLatin1Char(','));
}

// Replaces the list statement and waits until the first page is read and painted; prints both times and the
// rows read, and returns the painted time in ms (-1 when the statement was refused).
inline double openFirstPage(const QString& engine, const QString& name, ListQueryModel& model, QTableView& view,
                            const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    if (!model.setStatement(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(model.errorString()));
        return -1;
    }
    const double available = ms(timer);
    view.viewport()->repaint();
    const double painted = ms(timer);
    figure(engine, name + QStringLiteral("_first_page"), available, "ms");
    figure(engine, name + QStringLiteral("_first_page_painted"), painted, "ms");
    figure(engine, name + QStringLiteral("_rows_read"), model.rowCount(), "rows");
    return painted;
}

} // namespace Bench
