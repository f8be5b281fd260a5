// Measures the loans list on generated data: 100,000 loans (--rows N) in a temporary program folder (SQLite, and
// PostgreSQL when VORNIK_TEST_PG names a server). Prints one figure per line: name, value, unit; beside each
// list figure the engine's own time for the same statement and a line "..._ratio <program/engine>".
#include "AppPaths.h"
#include "BenchSupport.h"
#include "Database.h"
#include "DayNumber.h"
#include "Dialect.h"
#include "EngineTimer.h"
#include "FilterFile.h"
#include "LoanSearch.h"
#include "LoansModel.h"
#include "SchemaUpgrade.h"
#include "SqliteDialect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using Bench::figure;
using Bench::insertRows;
using Bench::ms;
using Bench::placeholders;
using Bench::rssMegabytes;

// Loans with Czech customers, items and notes, due within a year either side of today, a third returned.
void generate(Database& db, int count)
{
    static const char* const firstNames[] = {"Jan", "Petr", "Jana", "Marie", "Tomáš", "Eva", "Jiří", "Lucie"};
    static const char* const lastNames[] = {"Novák",  "Svoboda", "Dvořák", "Černá", "Procházka", "Kučera",
                                            "Veselý", "Horák",   "Němec",  "Marek", "Pokorný",   "Růžička"};
    static const char* const devices[] = {"vrtačka Bosch", "bruska Makita", "pila Hilti", "žebřík 3 m", "míchačka",
                                          "lešení",        "kompresor",     "svářečka",   "sbíječka"};
    QRandomGenerator random(42);
    const double today = DayNumber::fromDateTime(QDateTime::currentDateTime());
    constexpr int batch = 500;
    Transaction transaction(db);
    QSqlQuery loans(db.connection());
    loans.prepare(QStringLiteral("insert into loans(id,datefrom,dateto,customer,things,returned,note,ownnumber,"
                                 "loanlog,price) values ") +
                  placeholders(batch, 10));
    QSqlQuery items(db.connection());
    items.prepare(QStringLiteral("insert into loanthings(borrowedid,description) values ") + placeholders(batch, 2));
    for (int start = 1; start <= count; start += batch) {
        QVariantList loanValues, itemValues;
        for (int i = start; i < start + batch; ++i) {
            const double from = today - 365 + random.bounded(365.0);
            const double to = from + 1 + random.bounded(400.0);
            const bool returned = random.bounded(3) == 0;
            const QString customer = QString::fromUtf8(lastNames[random.bounded(12)]) + QLatin1Char(' ') +
                                     QString::fromUtf8(firstNames[random.bounded(8)]);
            const QString thing = QString::fromUtf8(devices[random.bounded(9)]);
            loanValues << i << from << to << customer << thing
                       << (returned ? to - random.bounded(3.0) : DayNumber::Empty)
                       << QStringLiteral("poznámka k zápůjčce %1").arg(i) << QStringLiteral("Z-%1").arg(i)
                       << QStringLiteral("vytvořil: 1.1.2024 10:00:00 admin") << double(random.bounded(5000));
            itemValues << i << thing;
        }
        insertRows(loans, loanValues);
        insertRows(items, itemValues);
    }
    db.reseed(QStringLiteral("loans"), QStringLiteral("id"));
    transaction.commit();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void ratio(const QString& engine, const QString& name, double program, double own)
{
    figure(engine, name + QStringLiteral("_engine"), own, "ms");
    std::printf("%s_%s_ratio %.2f\n", qPrintable(engine), qPrintable(name), own > 0 ? program / own : 0.0);
    std::fflush(stdout);
}

// Opens a statement in the list as a title click or a search does (the median of three), until its first page
// is read and until it is painted, beside the engine's own time for its first page.
void open(const QString& engine, const QString& name, Database& db, LoansModel& model, QTableView& view,
          const QString& sql)
{
    QList<double> available, painted, own;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!model.setStatement(sql)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(model.errorString()));
            return;
        }
        available << ms(timer);
        view.viewport()->repaint();
        painted << ms(timer);
        own << EngineTimer::firstRows(db.connection(), sql, 256);
    }
    figure(engine, name + QStringLiteral("_first_page"), median(available), "ms");
    figure(engine, name + QStringLiteral("_first_page_painted"), median(painted), "ms");
    ratio(engine, name + QStringLiteral("_first_page"), median(available), median(own));
    figure(engine, name + QStringLiteral("_rows_read"), model.rowCount(), "rows");
}

// Counts the rows (as the list does right after its first page), then Ctrl+End in the grid to the painted
// last page, and Ctrl+Home back.
void jumpToEnd(const QString& engine, const QString& name, Database& db, LoansModel& model, QTableView& view)
{
    const QString sql = model.statement();
    QElapsedTimer timer;
    timer.start();
    model.fetchAll();
    const double counted = ms(timer);
    figure(engine, name + QStringLiteral("_count"), counted, "ms");
    figure(engine, name + QStringLiteral("_rows"), model.rowCount(), "rows");
    view.setCurrentIndex(model.index(0, 0));
    view.setFocus();
    QCoreApplication::processEvents();
    auto press = [&view](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(&view, &event);
        view.viewport()->repaint();
    };
    timer.restart();
    press(Qt::Key_End);
    const double jumped = ms(timer);
    figure(engine, name + QStringLiteral("_jump_to_end"), jumped, "ms");
    if (view.currentIndex().row() != model.rowCount() - 1 ||
        view.rowAt(view.viewport()->height() - 1) != model.rowCount() - 1)
        std::fprintf(stderr, "%s: Ctrl+End stopped at row %d\n", qPrintable(name), view.currentIndex().row());
    // The engine's own: count the rows, then read the last page.
    const int rows = model.rowCount();
    const double own =
        EngineTimer::firstRows(db.connection(), QStringLiteral("select count(*) from (%1) counted").arg(sql), 1) +
        EngineTimer::firstRows(
            db.connection(),
            QStringLiteral("select * from (%1) page limit 256 offset %2").arg(sql).arg(qMax(0, rows - 256)), 256);
    ratio(engine, name + QStringLiteral("_count_and_jump"), counted + jumped, own);
    timer.restart();
    press(Qt::Key_Home);
    figure(engine, name + QStringLiteral("_jump_to_start"), ms(timer), "ms");
}

// A month of the generated due dates as the grid shows it, "3.2026".
QString monthWord()
{
    const QDate month = QDate::currentDate().addDays(-100);
    return QStringLiteral("%1.%2").arg(month.month()).arg(month.year());
}

// A kept database (reused) is brought to the program's schema, its rows as they are; otherwise one is made.
void run(const QString& engine, const ConnectionInfo& server, const QString& folder, int count, bool keep,
         const QString& reused)
{
    Database db(QStringLiteral("bench-") + engine);
    db.open(server);
    const QString name = reused.isEmpty() ? QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid()) : reused;
    QElapsedTimer timer;
    if (reused.isEmpty()) {
        db.createDatabase(name, folder + db.dialect().schemaScriptName());
        timer.start();
        generate(db, count);
        figure(engine, QStringLiteral("generate_loans"), ms(timer) / 1000.0, "s");
    } else {
        db.use(name);
        timer.start();
        SchemaUpgrade::upgrade(db);
        figure(engine, QStringLiteral("upgrade_kept_database"), ms(timer) / 1000.0, "s");
        count = db.scalar(QStringLiteral("select count(*) from loans")).toInt();
        figure(engine, QStringLiteral("kept_loans"), count, "rows");
    }
    if (engine == QLatin1String("pg"))
        db.exec(QStringLiteral("vacuum analyze"));

    {
        LoansModel model(db);
        QTableView view;
        view.resize(1200, 800);
        view.verticalHeader()->setDefaultSectionSize(17);
        view.setModel(&model);
        view.show();
        QCoreApplication::processEvents();
        const double rssBefore = rssMegabytes();

        const QString start = FilterFileKind::loans().builtInDefault;
        open(engine, QStringLiteral("open"), db, model, view, start);
        figure(engine, QStringLiteral("rss_list_open"), rssMegabytes(), "MB");
        figure(engine, QStringLiteral("rss_list_open_growth"), rssMegabytes() - rssBefore, "MB");
        jumpToEnd(engine, QStringLiteral("open"), db, model, view);
        figure(engine, QStringLiteral("rss_list_at_end"), rssMegabytes(), "MB");

        open(engine, QStringLiteral("open"), db, model, view, start);
        const QString byCustomer = model.statementSortedBy(QStringLiteral("customer"));
        const QString byDue = model.statementSortedBy(QStringLiteral("dateto"));
        open(engine, QStringLiteral("sort_customer"), db, model, view, byCustomer);
        open(engine, QStringLiteral("sort_dateto"), db, model, view, byDue);

        // A search first looks at how many rows the index finds for the words (the statement's time), then reads
        // its first page; the user waits for both.
        for (const auto& [search, text] :
             {std::pair{QStringLiteral("search_two_words"), QStringLiteral("novák vrtačka")},
              std::pair{QStringLiteral("search_date"), monthWord()}}) {
            QList<double> times;
            QString statement;
            for (int run = 0; run < 3; ++run) {
                timer.restart();
                statement = LoanSearch::allWordsStatement(db, SearchStatement::words(text), model.resultFields());
                times << ms(timer);
            }
            figure(engine, search + QStringLiteral("_statement"), median(times), "ms");
            if (qEnvironmentVariableIsSet("BENCH_PRINT_STATEMENTS"))
                std::fprintf(stderr, "%s\n", qPrintable(statement));
            open(engine, search, db, model, view, statement);
        }

        timer.restart();
        const QString things = LoanSearch::byItemsStatement(db, SearchStatement::words(QStringLiteral("bosch")));
        figure(engine, QStringLiteral("search_things_item_statement"), ms(timer), "ms");
        if (engine == QLatin1String("sqlite")) {
            // The program's like() (any alphabet's letter case) beside the engine's own (ASCII letters only), on
            // the texts of every loan.
            const QString like = QStringLiteral("select count(*) from loans where customer like '%ák%' escape '!' or "
                                                "note like '%zápůjčce 5%' escape '!' or things like '%BOSCH%'");
            const double own = EngineTimer::builtInSqlite(SqliteDialect::fileOf(db.info(), name), like);
            QList<double> ours;
            for (int run = 0; run < 3; ++run)
                ours << EngineTimer::firstRows(db.connection(), like, 1);
            figure(engine, QStringLiteral("like"), median(ours), "ms");
            ratio(engine, QStringLiteral("like"), median(ours), own);
        }
        open(engine, QStringLiteral("search_things"), db, model, view, things);

        // What an export or a printout does: every row once, in order.
        const QString all = QStringLiteral("select * from loans order by id");
        open(engine, QStringLiteral("all_loans"), db, model, view, all);
        qint64 sum = 0, rows = 0;
        timer.restart();
        model.forEachRow([&](const RowBlock& block) {
            for (int row = 0; row < block.rowCount(); ++row)
                sum += block.value(row, 0).toLongLong();
            rows += block.rowCount();
            return true;
        });
        const double read = ms(timer);
        figure(engine, QStringLiteral("read_all_rows"), read, "ms");
        figure(engine, QStringLiteral("read_all_rows_count"), double(rows), "rows");
        if (sum != qint64(count) * (count + 1) / 2)
            std::fprintf(stderr, "read all: rows missing or repeated\n");
        qint64 ownRows = 0;
        ratio(engine, QStringLiteral("read_all_rows"), read, EngineTimer::allRows(db.connection(), all, &ownRows));
        figure(engine, QStringLiteral("rss_all_rows_read"), rssMegabytes(), "MB");
    }
    if (keep || !reused.isEmpty()) {
        std::fprintf(stderr, "%s: kept database %s in %s\n", qPrintable(engine), qPrintable(name),
                     qPrintable(engine == QLatin1String("sqlite") ? folder : server.dataSource));
        return;
    }
    db.use(QString());
    db.dropDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Loans to generate, in whole batches: --rows N (default 100,000).
    int count = 100000;
    const QStringList arguments = app.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--rows"));
    if (at >= 0)
        count = qMax(500, arguments.value(at + 1).toInt() / 500 * 500);
    // --keep leaves the generated databases for measurements with the engines' own tools.
    const bool keep = arguments.contains(QStringLiteral("--keep"));
    // --reuse FILE measures the database a --keep run left (FILE its SQLite file; the server's database of the
    // same name) instead of generating one.
    const QFileInfo reused(arguments.value(arguments.indexOf(QStringLiteral("--reuse")) + 1));
    const bool reusing = arguments.contains(QStringLiteral("--reuse"));
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    AppPaths::setProgramFolder(reusing ? reused.absolutePath() : dir.path());
    const QString folder = AppPaths::programFolder();
    const QString reusedName = reusing ? reused.completeBaseName() : QString();
    for (const char* script : {"vornik.sql", "vornik.pg.sql"})
        QFile::copy(QStringLiteral(VORNIK_RESOURCES_DIR "/") + QLatin1String(script), folder + QLatin1String(script));

    try {
        ConnectionInfo sqlite;
        run(QStringLiteral("sqlite"), sqlite, folder, count, keep, reusedName);
        if (!qEnvironmentVariableIsEmpty("VORNIK_TEST_PG")) {
            ConnectionInfo pg;
            ConnectionInfo::parse(qEnvironmentVariable("VORNIK_TEST_PG"), &pg, nullptr);
            pg.catalog.clear();
            run(QStringLiteral("pg"), pg, folder, count, keep, reusedName);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
