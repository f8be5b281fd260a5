// Measures the CSV import on generated data: 100,000 contacts in a CSV file with quoted fields (separators,
// doubled quotes and line breaks inside quotes), Czech letters and numbers with group separators, imported as the
// import window runs it (read, parse, insert in batches with a savepoint per line) on SQLite and, when
// VORNIK_TEST_PG names a server, on PostgreSQL. In the same run the engine's own bulk load of the same file is
// timed: "sqlite3 .import" and "psql \copy" into a table of the same columns, and the same followed by one
// "insert ... select" into the contacts table (sqlite3 with the program's extension for its collation). Prints one
// figure per line: name, value, unit, and the ratios of the import to both bulk loads.
#include "BenchSupport.h"
#include "CsvReader.h"
#include "ImportEngine.h"

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>

using namespace Bench;

namespace {

constexpr int Lines = 100000;
const QStringList Columns = {"firm",   "firstname", "lastname", "phone1", "email",
                             "street", "city",      "postcode", "note",   "fee"};

QString writeFile(const QString& folder)
{
    static const char* const firstNames[] = {"Jan", "Petr", "Jiří", "Eva", "Marie", "Tomáš", "Žofie", "Čestmír"};
    static const char* const lastNames[] = {"Novák",  "Svoboda", "Dvořák",  "Černá",    "Procházka",
                                            "Kučera", "Veselý",  "Šťastný", "Řezníček", "Horák"};
    static const char* const cities[] = {"Praha", "Brno", "Ostrava", "Plzeň", "Žďár nad Sázavou", "Liberec"};
    QRandomGenerator random(7);
    QByteArray bytes = "\xEF\xBB\xBF";
    for (int i = 1; i <= Lines; ++i) {
        const QString last = QString::fromUtf8(lastNames[random.bounded(10)]);
        QStringList fields;
        fields << QStringLiteral("\"%1 a syn; s.r.o. č. %2\"").arg(last).arg(i)
               << QString::fromUtf8(firstNames[random.bounded(8)]) << last
               << QStringLiteral("+420 %1").arg(600000000 + i) << QStringLiteral("k%1@example.cz").arg(i)
               << QStringLiteral("Dlouhá %1").arg(random.bounded(200)) << QString::fromUtf8(cities[random.bounded(6)])
               << QStringLiteral("%1").arg(10000 + random.bounded(80000))
               << (i % 10 == 0 ? QStringLiteral("\"řekl \"\"ahoj\"\"\r\ndruhý řádek\"") : QStringLiteral("poznámka"))
               << QStringLiteral("\"%1 %2,50\"")
                      .arg(1 + random.bounded(9))
                      .arg(random.bounded(1000), 3, 10, QLatin1Char('0'));
        bytes += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    const QString path = folder + QStringLiteral("import100k.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw DbError(DbError::Kind::Statement, QStringLiteral("cannot write ") + path);
    return path;
}

double runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(program));
        return -1;
    }
    process.write(input);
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
    const QString name = createDatabase(db, server, folder, "benchimp_");
    const QString path = writeFile(folder);
    const QLocale locale(QLocale::Czech, QLocale::CzechRepublic);

    QElapsedTimer timer;
    timer.start();
    QList<CsvReader::Record> records;
    QString error;
    if (!CsvReader::readFile(path, QStringLiteral(";"), &records, &error))
        throw DbError(DbError::Kind::Statement, error);
    const double readMs = ms(timer);
    ImportEngine::Mapping mapping;
    for (int i = 0; i < Columns.size(); ++i)
        mapping.insert(Columns.at(i), i);
    int yields = 0;
    ImportEngine::Options options;
    options.progress = [&](qsizetype) {
        ++yields;
        QCoreApplication::processEvents();
    };
    const ImportEngine::Result result =
        ImportEngine::run(db, ImportEngine::Target::Contacts, records, 0, mapping, locale, options);
    const double importMs = ms(timer);
    if (result.failed)
        throw DbError(DbError::Kind::Statement, result.error);
    figure(engine, QStringLiteral("import_read_parse_100000"), readMs / 1000.0, "s");
    figure(engine, QStringLiteral("import_100000_contacts"), importMs / 1000.0, "s");
    figure(engine, QStringLiteral("import_rows"), double(result.inserted), "rows");
    figure(engine, QStringLiteral("import_ui_yields"), yields, "times");
    figure(engine, QStringLiteral("import_lines_per_second"), result.inserted / (importMs / 1000.0), "lines/s");

    // The same rows through one plain prepared insert in one transaction, no savepoints, no yields: what the
    // table itself costs (its sort indexes and the trigram search index are kept up to date on every insert).
    {
        QSqlQuery plain(db.connection());
        plain.prepare(ImportEngine::insertStatement(ImportEngine::Target::Contacts));
        const QList<ImportEngine::Parameter>& params = ImportEngine::parameters(ImportEngine::Target::Contacts);
        timer.restart();
        Transaction transaction(db);
        for (const CsvReader::Record& record : records) {
            for (int i = 0; i < params.size(); ++i) {
                const int index =
                    params.at(i).kind == ImportEngine::Kind::Flag ? -1 : mapping.value(params.at(i).column, -1);
                const QString* field = index >= 0 && index < record.size() ? &record.at(index) : nullptr;
                plain.bindValue(i, ImportEngine::convert(params.at(i).kind, field, locale));
            }
            if (!plain.exec())
                throw DbError(DbError::Kind::Statement, plain.lastError().text());
        }
        transaction.commit();
        const double plainMs = ms(timer);
        figure(engine, QStringLiteral("plain_insert_one_transaction_100000"), plainMs / 1000.0, "s");
        figure(engine, QStringLiteral("import_to_plain_insert_ratio"), importMs / plainMs, "x");
    }
    // The engine's own bulk load of the same file: into a table of the same columns (no indexes), and on into the
    // contacts table itself with one "insert ... select" (its sort indexes and search index kept as by the import).
    QStringList columns;
    for (const QString& c : Columns)
        columns << c + QStringLiteral(" text");
    db.exec(QStringLiteral("create table bulkload (%1)").arg(columns.join(QLatin1Char(','))));
    QStringList selected = Columns;
    selected.last() = QStringLiteral("cast(replace(replace(replace(fee,' ',''),'%1',''),',','.') as %2)")
                          .arg(QChar(0xA0), engine == QLatin1String("sqlite") ? QStringLiteral("real")
                                                                              : QStringLiteral("double precision"));
    const QString intoContacts = QStringLiteral("insert into contacts(%1) select %2 from bulkload;\n")
                                     .arg(Columns.join(QLatin1Char(',')), selected.join(QLatin1Char(',')));
    double bulkMs = -1;
    double bulkTableMs = -1;
    if (engine == QLatin1String("sqlite")) {
        const QString file = db.connection().databaseName();
        db.close();
        bulkMs = runTool(QStringLiteral("sqlite3"), {file},
                         QStringLiteral(".mode csv\n.separator ;\n.import \"%1\" bulkload\n").arg(path).toUtf8());
        figure(engine, QStringLiteral("bulk_sqlite3_import_100000"), bulkMs / 1000.0, "s");
        runTool(QStringLiteral("sqlite3"), {file}, "delete from bulkload;\n");
        bulkTableMs = runTool(
            QStringLiteral("sqlite3"), {file},
            QStringLiteral(".load \"%1\"\n.mode csv\n.separator ;\n.import \"%2\" bulkload\nbegin;\n%3commit;\n")
                .arg(QStringLiteral(VORNIK_SQLITE_EXTENSION), path, intoContacts)
                .toUtf8());
        figure(engine, QStringLiteral("bulk_sqlite3_import_into_contacts_100000"), bulkTableMs / 1000.0, "s");
    } else {
        qputenv("PGPASSWORD", server.password.toUtf8());
        QStringList args{QStringLiteral("-h"), server.dataSource,
                         QStringLiteral("-U"), server.user,
                         QStringLiteral("-d"), name,
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
        if (server.port > 0)
            args << QStringLiteral("-p") << QString::number(server.port);
        const QString copy = QStringLiteral("\\copy bulkload from '%1' with (format csv, delimiter ';')\n").arg(path);
        bulkMs = runTool(QStringLiteral("psql"), args, copy.toUtf8());
        figure(engine, QStringLiteral("bulk_psql_copy_100000"), bulkMs / 1000.0, "s");
        runTool(QStringLiteral("psql"), args, "truncate bulkload;\n");
        bulkTableMs =
            runTool(QStringLiteral("psql"), args,
                    (QStringLiteral("begin;\n") + copy + intoContacts + QStringLiteral("commit;\n")).toUtf8());
        figure(engine, QStringLiteral("bulk_psql_copy_into_contacts_100000"), bulkTableMs / 1000.0, "s");
        db.use(QString());
        db.dropDatabase(name);
    }
    if (bulkTableMs > 0)
        figure(engine, QStringLiteral("import_to_bulk_into_contacts_ratio"), importMs / bulkTableMs, "x");
    if (bulkMs > 0)
        figure(engine, QStringLiteral("import_to_bulk_plain_table_ratio"), importMs / bulkMs, "x");
}

} // namespace

int main(int argc, char** argv)
{
    return runOnEngines(argc, argv, run);
}
