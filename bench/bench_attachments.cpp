// Stores and opens a file of 100 MB (--megabytes N) as an attachment on SQLite, and on PostgreSQL when
// VORNIK_TEST_PG names a server, beside a plain copy of the same file in the same run; prints the times, their
// ratios and the process's peak memory. One figure a line: name, value, unit.
#include "AppPaths.h"
#include "AttachmentKind.h"
#include "AttachmentStore.h"
#include "BenchSupport.h"
#include "Database.h"
#include "Dialect.h"
#include "EngineTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using Bench::peakMegabytes;

using Bench::figure;
using Bench::ms;

// Starts the peak over from the memory in use now (each engine's run is measured on its own).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Each timed step starts with what earlier ones wrote on the disk, not still waiting in memory to be written.
void settle()
{
    ::sync();
}

// The time of copying the file as the system copies it; durable: written through to the disk before it counts,
// as a database makes what it stores.
double copyTime(const QString& from, const QString& to, bool durable)
{
    settle();
    QElapsedTimer timer;
    timer.start();
    QFile::remove(to);
    QFile::copy(from, to);
    QFile copied(to);
    if (copied.open(QIODevice::ReadWrite) && durable)
        ::fsync(copied.handle());
    return ms(timer);
}

void ratio(const QString& engine, const QString& name, double value, double base)
{
    std::printf("%s_%s_ratio %.2f\n", qPrintable(engine), qPrintable(name), base > 0 ? value / base : 0.0);
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Three rounds, each a copy, a store and an open right after another, so that whatever else the machine does
// weighs on all three alike; the medians are printed.
void run(const QString& engine, const ConnectionInfo& server, const QString& folder, const QString& file)
{
    Database db(QStringLiteral("bench-") + engine);
    db.open(server);
    const QString name = QStringLiteral("bench_attachments_%1").arg(QCoreApplication::applicationPid());
    db.createDatabase(name, folder + db.dialect().schemaScriptName());
    const AttachmentKind& kind = AttachmentKind::loans();

    resetPeak();
    QList<double> copies, syncedCopies, stores, checkpoints, opens, storeRatios, fullRatios, openRatios, compares,
        engines;
    bool same = true;
    for (int round = 0; round < 3; ++round) {
        syncedCopies << copyTime(file, folder + QStringLiteral("copy.bin"), true);
        const double copy = copyTime(file, folder + QStringLiteral("copy.bin"), false);
        QElapsedTimer timer;
        settle();
        timer.start();
        const qint64 id = AttachmentStore::add(db, kind, 1, file);
        const double stored = ms(timer);
        // What the engine still does with the stored bytes after the store returned, off the interface thread (the
        // embedded engine copies its log into the database file); waited for here, so that the open below runs on
        // its own.
        timer.restart();
        db.dialect().finishBackgroundWork();
        checkpoints << ms(timer);

        settle();
        timer.restart();
        QFile out(folder + QStringLiteral("opened.bin"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        AttachmentStore::read(db, kind, id, out);
        out.close();
        const double opened = ms(timer);

        // What the attachments window does when a viewer wrote the copy: compare it with the stored bytes.
        timer.restart();
        same = same && AttachmentStore::holds(db, kind, id, out.fileName()).value_or(false);
        compares << ms(timer);
        QFile::remove(out.fileName());
        copies << copy;
        stores << stored;
        opens << opened;
        storeRatios << stored / copy;
        fullRatios << (stored + checkpoints.last()) / copy;
        openRatios << opened / copy;
    }
    if (!same)
        std::fprintf(stderr, "%s: the opened copy differs from the file\n", qPrintable(engine));
    figure(engine, QStringLiteral("copy"), median(copies), "ms");
    figure(engine, QStringLiteral("store"), median(stores), "ms");
    ratio(engine, QStringLiteral("store_to_copy"), median(storeRatios), 1);
    figure(engine, QStringLiteral("checkpoint_after_store"), median(checkpoints), "ms");
    ratio(engine, QStringLiteral("store_with_checkpoint_to_copy"), median(fullRatios), 1);
    figure(engine, QStringLiteral("copy_synced"), median(syncedCopies), "ms");
    ratio(engine, QStringLiteral("store_to_synced_copy"), median(stores), median(syncedCopies));
    figure(engine, QStringLiteral("open"), median(opens), "ms");
    ratio(engine, QStringLiteral("open_to_copy"), median(openRatios), 1);
    figure(engine, QStringLiteral("compare"), median(compares), "ms");
    figure(engine, QStringLiteral("peak_memory"), peakMegabytes(), "MB");
    ratio(engine, QStringLiteral("peak_memory_to_file"), peakMegabytes(), double(QFileInfo(file).size()) / 1e6);

    // The engine's own least work for a store, after the peak above was taken: the bytes in memory go in as one
    // value of a new row (the program never holds a whole file).
    QFile source(file);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    const QString insert = QStringLiteral("insert into loanattachments(borrowedid,filename,filedata) values(2,'x',%1)")
                               .arg(engine == QLatin1String("pg") ? QStringLiteral("$1") : QStringLiteral("?"));
    for (int round = 0; round < 3; ++round) {
        settle();
        engines << EngineTimer::insertBytes(db.connection(), insert, bytes);
    }
    figure(engine, QStringLiteral("store_engine"), median(engines), "ms");
    ratio(engine, QStringLiteral("store_to_engine"), median(stores), median(engines));

    db.use(QString());
    db.dropDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 megabytes = 100;
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--megabytes")); at >= 0)
        megabytes = qMax<qint64>(1, arguments.value(at + 1).toLongLong());
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    const QString folder = AppPaths::programFolder();
    for (const char* script : {"vornik.sql", "vornik.pg.sql"})
        QFile::copy(QStringLiteral(VORNIK_RESOURCES_DIR "/") + QLatin1String(script), folder + QLatin1String(script));

    // Random bytes: nothing the engines could compress.
    const QString file = folder + QStringLiteral("priloha.bin");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (qint64 i = 0; i < megabytes; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
            f.write(chunk);
        }
    }
    figure(QStringLiteral("file"), QStringLiteral("size"), double(megabytes), "MB");
    figure(QStringLiteral("file"), QStringLiteral("peak_memory_before"), peakMegabytes(), "MB");
    try {
        run(QStringLiteral("sqlite"), ConnectionInfo{}, folder, file);
        if (!qEnvironmentVariableIsEmpty("VORNIK_TEST_PG")) {
            ConnectionInfo pg;
            ConnectionInfo::parse(qEnvironmentVariable("VORNIK_TEST_PG"), &pg, nullptr);
            pg.catalog.clear();
            run(QStringLiteral("pg"), pg, folder, file);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
