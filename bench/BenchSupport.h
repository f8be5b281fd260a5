#pragma once

// What the benchmark programs share: printing a figure, timing, memory and bulk inserts.
#include "AppPaths.h"
#include "ConnectionInfo.h"
#include "Database.h"
#include "DbError.h"
#include "Dialect.h"
#include "ListQueryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace Bench {

// One figure a line: name, value, unit.
inline void figure(const QString& engine, const QString& name, double value, const char* unit)
{
    std::printf("%s_%s %.2f %s\n", qPrintable(engine), qPrintable(name), value, unit);
    std::fflush(stdout);
}

// A figure of the process's memory in /proc/self/status ("VmRSS:" now, "VmHWM:" the peak), in megabytes.
inline double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix(key);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

inline double rssMegabytes()
{
    return statusMegabytes("VmRSS:");
}

inline double peakMegabytes()
{
    return statusMegabytes("VmHWM:");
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

// The list in a grid on the (offscreen) screen, as a window shows it.
inline void showList(QTableView& view, ListQueryModel& model)
{
    view.resize(1200, 800);
    view.verticalHeader()->setDefaultSectionSize(17);
    view.setModel(&model);
    view.show();
    QCoreApplication::processEvents();
}

// Opens the server and creates a database of its own from the schema script; its name.
inline QString createDatabase(Database& db, const ConnectionInfo& server, const QString& folder, const char* prefix)
{
    db.open(server);
    const QString name = QLatin1String(prefix) + QString::number(QCoreApplication::applicationPid());
    db.createDatabase(name, folder + db.dialect().schemaScriptName());
    return name;
}

// The list's time for a statement against the engine's own (engineTime runs the same statement), best of three
// each, the first run warming the caches; prints both and their ratio.
inline void compare(const QString& engine, const QString& name, ListQueryModel& model, QTableView& view,
                    const QString& sql, const std::function<double(const QString& sql)>& engineTime)
{
    double list = 1e9;
    double own = 1e9;
    for (int i = 0; i < 3; ++i) {
        list = qMin(list, openFirstPage(engine, name, model, view, sql));
        own = qMin(own, engineTime(sql));
    }
    figure(engine, name + QStringLiteral("_best"), list, "ms");
    figure(engine, name + QStringLiteral("_engine_own"), own, "ms");
    figure(engine, name + QStringLiteral("_ratio_program_to_engine"), own > 0 ? list / own : 0, "x");
}

// The benchmark's main: a temporary program folder with the schema scripts, then the run on SQLite and, when
// VORNIK_TEST_PG names a server, on PostgreSQL. The program's exit code.
using EngineRun = std::function<void(const QString& engine, const ConnectionInfo& server, const QString& folder)>;
inline int runOnEngines(int argc, char** argv, const EngineRun& run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    const QString folder = AppPaths::programFolder();
    for (const char* script : {"vornik.sql", "vornik.pg.sql"})
        QFile::copy(QStringLiteral(VORNIK_RESOURCES_DIR "/") + QLatin1String(script), folder + QLatin1String(script));
    try {
        run(QStringLiteral("sqlite"), ConnectionInfo{}, folder);
        if (!qEnvironmentVariableIsEmpty("VORNIK_TEST_PG")) {
            ConnectionInfo pg;
            ConnectionInfo::parse(qEnvironmentVariable("VORNIK_TEST_PG"), &pg, nullptr);
            pg.catalog.clear();
            run(QStringLiteral("pg"), pg, folder);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace Bench
