// Stores and opens a file of 100 MB (--megabytes N) as an attachment on SQLite, and on PostgreSQL when
// VORNIK_TEST_PG names a server, beside a plain copy of the same file in the same run; prints the times, their
// ratios and the process's peak memory. One figure a line: name, value, unit.
#include "AppPaths.h"
#include "AttachmentKind.h"
#include "AttachmentStore.h"
#include "BenchSupport.h"
#include "Database.h"
#include "Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using Bench::figure;
using Bench::ms;

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The time of copying the file with the system's own tool, written to disk as an attachment's copy is.
double copyTime(const QString& from, const QString& to)
{
    QElapsedTimer timer;
    timer.start();
    QFile::remove(to);
    QFile::copy(from, to);
    QFile copied(to);
    copied.open(QIODevice::ReadOnly);
    return ms(timer);
}

void ratio(const QString& engine, const QString& name, double value, double base)
{
    std::printf("%s_%s_ratio %.2f\n", qPrintable(engine), qPrintable(name), base > 0 ? value / base : 0.0);
    std::fflush(stdout);
}

void run(const QString& engine, const ConnectionInfo& server, const QString& folder, const QString& file, double copy)
{
    Database db(QStringLiteral("bench-") + engine);
    db.open(server);
    const QString name = QStringLiteral("bench_attachments_%1").arg(QCoreApplication::applicationPid());
    db.createDatabase(name, folder + db.dialect().schemaScriptName());
    const AttachmentKind& kind = AttachmentKind::loans();
    if (qEnvironmentVariableIsSet("BENCH_MMAP") && engine == QLatin1String("sqlite"))
        db.exec(QStringLiteral("pragma mmap_size=1073741824"));

    QElapsedTimer timer;
    timer.start();
    const qint64 id = AttachmentStore::add(db, kind, 1, file);
    const double stored = ms(timer);
    figure(engine, QStringLiteral("store"), stored, "ms");
    ratio(engine, QStringLiteral("store_to_copy"), stored, copy);
    figure(engine, QStringLiteral("peak_memory_after_store"), peakMegabytes(), "MB");

    timer.restart();
    QFile out(folder + QStringLiteral("opened.bin"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    AttachmentStore::read(db, kind, id, out);
    out.close();
    const double opened = ms(timer);
    figure(engine, QStringLiteral("open"), opened, "ms");
    ratio(engine, QStringLiteral("open_to_copy"), opened, copy);
    figure(engine, QStringLiteral("peak_memory_after_open"), peakMegabytes(), "MB");
    if (AttachmentStore::hashOfFile(out.fileName()) != AttachmentStore::hashOfFile(file))
        std::fprintf(stderr, "%s: the opened copy differs from the file\n", qPrintable(engine));
    QFile::remove(out.fileName());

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
    const double copy = copyTime(file, folder + QStringLiteral("copy.bin"));
    figure(QStringLiteral("file"), QStringLiteral("copy"), copy, "ms");
    figure(QStringLiteral("file"), QStringLiteral("peak_memory_before"), peakMegabytes(), "MB");
    try {
        run(QStringLiteral("sqlite"), ConnectionInfo{}, folder, file, copy);
        if (!qEnvironmentVariableIsEmpty("VORNIK_TEST_PG")) {
            ConnectionInfo pg;
            ConnectionInfo::parse(qEnvironmentVariable("VORNIK_TEST_PG"), &pg, nullptr);
            pg.catalog.clear();
            run(QStringLiteral("pg"), pg, folder, file, copy);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
