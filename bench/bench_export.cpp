// Measures the list exports on generated data: 100,000 loans exported to CSV (the grid CSV format, every column)
// and to XML as the loans list runs them (its own reader over the list's statement, the shared writers, the file
// written to a temporary name and renamed), on SQLite and, when VORNIK_TEST_PG names a server, on PostgreSQL.
// In the same run the engine's own CSV output of the same statement is timed: "sqlite3 -csv", "psql \copy ... to".
// Prints one figure per line: name, value, unit, and the ratios.
#include "BenchSupport.h"
#include "DayNumber.h"
#include "GridCsv.h"
#include "ListXml.h"
#include "LoanFields.h"
#include "SafeFileWrite.h"

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>

using namespace Bench;

namespace {

// 100,000 is 200 whole batches of 500, and generate writes a full batch on every pass, so ids run
// from 1 to exactly Loans.
constexpr int Loans = 100000;
// The program's exports and the engines' own tools read this same statement, so every figure
// covers the same rows in the same order.
const QString Statement = QStringLiteral("select * from loans order by id");

// The fixed seed 42 gives the same data on every run and on both engines; the rows go in 500 at a
// time as one ten-column multi-row insert each, all inside one transaction that is committed at
// the end.
void generate(Database& db)
{
    static const char* const names[] = {"Novák Jan", "Dvořák Petr", "Černá Eva", "Šťastný Jiří", "Řezníček Tomáš"};
    QRandomGenerator random(42);
    constexpr int batch = 500;
    Transaction transaction(db);
    QSqlQuery loans(db.connection());
    loans.prepare(QStringLiteral("insert into loans(id,datefrom,dateto,customer,things,returned,note,ownnumber,"
                                 "loanlog,price) values ") +
                  placeholders(batch, 10));
    for (int start = 1; start <= Loans; start += batch) {
        QVariantList values;
        for (int i = start; i < start + batch; ++i) {
            // Loans start on a day number between 46000 and 46365 and are due 7 days later; the
            // texts carry an ampersand, angle brackets, doubled quotes and CR LF, so both CSV
            // quoting and XML escaping get work.
            const double from = 46000 + random.bounded(365.0);
            values << i << from << from + 7 << QString::fromUtf8(names[random.bounded(5)])
                   << QStringLiteral("vrtačka & <pila>") << DayNumber::Empty
                   << QStringLiteral("poznámka \"%1\"\r\ndruhý řádek").arg(i) << QStringLiteral("Z-%1").arg(i)
                   << QStringLiteral("vytvořil: 1.1.2024 10:00:00 admin") << double(random.bounded(5000)) + 0.5;
        }
        insertRows(loans, values);
    }
    transaction.commit();
}

// Standard output goes to the null device, so only the tool's own work is timed; the time also
// includes starting the process. The result is -1 if the tool does not start or exits non-zero.
double runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    process.write(input);
    // Closing the write channel signals end of input, so the tool finishes once it has run the
    // statement.
    process.closeWriteChannel();
    process.waitForFinished(600000);
    const double elapsed = ms(timer);
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return elapsed;
}

void run(const QString& engine, const ConnectionInfo& server, const QString& folder)
{
    Database db(QStringLiteral("bench-") + engine);
    const QString name = createDatabase(db, server, folder, "benchexp_");
    generate(db);
    const QLocale locale(QLocale::Czech, QLocale::CzechRepublic);
    GridCsv::Kinds kinds;
    QList<GridCsv::Column> columns;
    // Every loan field is exported under its own name as the header, and the date fields are
    // marked so they are written as dates in the Czech locale.
    for (const QString& field : LoanFields::names())
        columns.append({field, field});
    for (const QString& field : LoanFields::dateFields())
        kinds.dates.insert(field);
    double csvMs = 0, xmlMs = 0;
    {
        // The model lives in its own scope and is cleared before the SQLite connection is closed
        // for sqlite3.
        ListQueryModel model(db);
        if (!model.setStatement(Statement))
            throw DbError(DbError::Kind::Statement, model.errorString());
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!GridCsv::exportToFile(model, columns, kinds, locale, folder + QStringLiteral("loans.csv"), &error))
            throw DbError(DbError::Kind::Statement, error);
        csvMs = ms(timer);
        figure(engine, QStringLiteral("export_csv_100000_loans"), csvMs / 1000.0, "s");
        timer.restart();
        QByteArray document;
        // The XML figure covers building the whole document in memory and writing it under a
        // temporary name, so the document is still there to report its size (bytes / 1048576 =
        // MB).
        if (!ListXml::build(model, {QStringLiteral("vemorabook"), QStringLiteral("loan"), kinds.dates, {}}, locale,
                            &document, &error) ||
            !writeFileSafely(folder + QStringLiteral("loans.xml"), document, &error))
            throw DbError(DbError::Kind::Statement, error);
        xmlMs = ms(timer);
        figure(engine, QStringLiteral("export_xml_100000_loans"), xmlMs / 1000.0, "s");
        figure(engine, QStringLiteral("export_xml_size"), document.size() / 1048576.0, "MB");
        model.clear();
    }
    double toolMs = -1;
    if (engine == QLatin1String("sqlite")) {
        const QString file = db.connection().databaseName();
        // The program's connection is closed before sqlite3 opens the same file.
        db.close();
        toolMs =
            runTool(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), file}, (Statement + QLatin1Char(';')).toUtf8());
        figure(engine, QStringLiteral("sqlite3_csv_100000"), toolMs / 1000.0, "s");
    } else {
        // psql inherits the password from this process's environment. ON_ERROR_STOP=1 makes a
        // failed \copy end with a non-zero exit, so runTool reports -1.
        qputenv("PGPASSWORD", server.password.toUtf8());
        QStringList args{QStringLiteral("-h"), server.dataSource,
                         QStringLiteral("-U"), server.user,
                         QStringLiteral("-d"), name,
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
        if (server.port > 0)
            args << QStringLiteral("-p") << QString::number(server.port);
        toolMs = runTool(QStringLiteral("psql"), args,
                         QStringLiteral("\\copy (%1) to '%2' with (format csv)\n")
                             .arg(Statement, folder + QStringLiteral("psql.csv"))
                             .toUtf8());
        figure(engine, QStringLiteral("psql_copy_csv_100000"), toolMs / 1000.0, "s");
        // The connection leaves the benchmark database before it is dropped.
        db.use(QString());
        db.dropDatabase(name);
    }
    // The ratios are printed only when the tool succeeded. For example, csvMs 3000 and toolMs 600
    // print 5.00x.
    if (toolMs > 0) {
        figure(engine, QStringLiteral("export_csv_to_engine_ratio"), csvMs / toolMs, "x");
        figure(engine, QStringLiteral("export_xml_to_engine_ratio"), xmlMs / toolMs, "x");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runOnEngines(argc, argv, run);
}
