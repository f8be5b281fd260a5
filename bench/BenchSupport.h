#pragma once

// What the benchmark programs share: printing a figure, timing, memory and bulk inserts.
#include "DbError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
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

} // namespace Bench
