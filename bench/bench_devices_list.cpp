// Measures the devices list on generated data: 100,000 devices (--rows N) in a temporary program folder (SQLite, and
// PostgreSQL when VORNIK_TEST_PG names a server). Prints one figure per line: name, value, unit. For the sort
// and the search it also times the engine's own work -- the same statement run to its first 256 rows on the
// program's connection -- and prints the ratio of the list's time to it.
#include "BenchSupport.h"
#include "Database.h"
#include "DayNumber.h"
#include "DeviceSearch.h"
#include "DevicesModel.h"
#include "Dialect.h"
#include "FilterFile.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTableView>
#include <optional>

using namespace Bench;

namespace {

int DeviceCount = 100000;
constexpr int FirstRows = 256;

// Devices with Czech names, types, owners and places; most active with a next service within two years.
void generate(Database& db)
{
    static const char* const names[] = {"vrtačka Bosch", "bruska Makita", "pila Hilti", "žebřík 3 m", "míchačka",
                                        "lešení",        "kompresor",     "svářečka",   "sbíječka",   "čerpadlo"};
    static const char* const types[] = {"elektrické nářadí", "stavební technika", "měřidlo", "žebřík"};
    static const char* const owners[] = {"Novák", "Svoboda", "Dvořák", "Černá", "Procházka", "Kučera", "Veselý"};
    static const char* const rooms[] = {"dílna", "sklad", "hala A", "hala B", "kancelář", "Žďár"};
    QRandomGenerator random(42);
    const double today = DayNumber::fromDateTime(QDateTime::currentDateTime());
    constexpr int batch = 500;
    Transaction transaction(db);
    QSqlQuery devices(db.connection());
    devices.prepare(QStringLiteral("insert into devices(devicenumber,active,devicename,devicetype,invnumber,"
                                   "serialnumber,owner,workroom,evidencedate,nextdate,decommission,intervaldays,"
                                   "internallog,price) values ") +
                    placeholders(batch, 14));
    for (int start = 1; start <= DeviceCount; start += batch) {
        QVariantList values;
        for (int i = start; i < start + batch; ++i) {
            const bool active = random.bounded(10) != 0;
            const bool planned = random.bounded(8) != 0;
            values << i << (active ? 1 : 0) << QString::fromUtf8(names[random.bounded(10)])
                   << QString::fromUtf8(types[random.bounded(4)]) << QStringLiteral("INV-%1").arg(i)
                   << QStringLiteral("SN%1").arg(random.bounded(1000000))
                   << QString::fromUtf8(owners[random.bounded(7)]) << QString::fromUtf8(rooms[random.bounded(6)])
                   << today - random.bounded(2000.0)
                   << (planned ? today - 60 + random.bounded(730.0) : DayNumber::Empty)
                   << (random.bounded(20) == 0 ? today - random.bounded(300.0) : DayNumber::Empty) << 365
                   << QStringLiteral("vytvořil: 1.1.2024 10:00:00 admin") << double(random.bounded(50000));
        }
        insertRows(devices, values); // --rows is a whole number of batches
    }
    db.reseed(QStringLiteral("devices"), QStringLiteral("devicenumber"));
    transaction.commit();
}

// The engine's own time for a statement: run on the program's connection to its first 256 rows. SQLite steps
// through the rows as they are asked for; PostgreSQL's driver would read the whole result, so there the rows come
// from a cursor.
double engineTime(Database& db, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    const bool server = db.engine() != ConnectionInfo::Engine::SQLite;
    std::optional<Transaction> transaction;
    if (server) {
        transaction.emplace(db);
        db.exec(QStringLiteral("declare bench_rows no scroll cursor for ") + sql);
    }
    QSqlQuery query = db.exec(server ? QStringLiteral("fetch %1 from bench_rows").arg(FirstRows) : sql);
    int rows = 0;
    while (rows < FirstRows && query.next()) {
        for (int c = 0; c < query.record().count(); ++c)
            query.value(c);
        ++rows;
    }
    const double elapsed = ms(timer);
    if (rows != FirstRows)
        std::fprintf(stderr, "engine read %d rows\n", rows);
    return elapsed;
}

void run(const QString& engine, const ConnectionInfo& server, const QString& folder)
{
    Database db(QStringLiteral("bench-") + engine);
    const QString name = createDatabase(db, server, folder, "benchdev_");

    QElapsedTimer timer;
    timer.start();
    generate(db);
    figure(engine, QStringLiteral("generate_devices"), ms(timer) / 1000.0, "s");
    figure(engine, QStringLiteral("devices"), DeviceCount, "rows");
    {
        DevicesModel model(db);
        QTableView view;
        showList(view, model);
        const double rssBefore = rssMegabytes();

        openFirstPage(engine, QStringLiteral("open_default"), model, view, FilterFileKind::devices().builtInDefault);
        model.fetchAll(); // the list counts its rows right after the first page
        figure(engine, QStringLiteral("open_default_rows"), model.rowCount(), "rows");
        figure(engine, QStringLiteral("rss_list_open"), rssMegabytes(), "MB");
        figure(engine, QStringLiteral("rss_list_open_growth"), rssMegabytes() - rssBefore, "MB");

        const auto engineOwn = [&db](const QString& sql) { return engineTime(db, sql); };
        compare(engine, QStringLiteral("sort_devicename"), model, view,
                model.statementSortedBy(QStringLiteral("devicename")), engineOwn);
        model.setStatement(FilterFileKind::devices().builtInDefault);
        const QStringList words = SearchStatement::words(QStringLiteral("bosch dílna"));
        compare(engine, QStringLiteral("search_two_words"), model, view,
                SearchStatement::allWords(DeviceSearch::source(model.resultFields()), words, db), engineOwn);
        // A month as the grid shows it, "3.2026": the seven date columns through their indexes.
        const QDate month = QDate::currentDate().addDays(-100);
        compare(engine, QStringLiteral("search_date"), model, view,
                SearchStatement::allWords(DeviceSearch::source(model.resultFields()),
                                          {QStringLiteral("%1.%2").arg(month.month()).arg(month.year())}, db),
                engineOwn);
        figure(engine, QStringLiteral("rss_after_search"), rssMegabytes(), "MB");
    }
    db.use(QString());
    db.dropDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--rows")
            DeviceCount = qMax(500, QByteArray(argv[i + 1]).toInt() / 500 * 500);
    }
    return runOnEngines(argc, argv, run);
}
