// Measures the address book on generated data: 100,000 contacts in a temporary program folder (SQLite, and
// PostgreSQL when VORNIK_TEST_PG names a server), with devices they own and attachments. Prints one figure per
// line: name, value, unit. For the sort and the search it also times the engine's own work -- the same statement
// run to its first 256 rows with the engine's client library -- and prints the ratio of the list's time to it.
// The deletion of 1,000 selected contacts is timed as the address book runs it (one transaction), and the
// compaction after it apart. The sort and the search are measured once on the table as the schema makes it and
// once more with the sort indexes the address book's columns would need.
#include "BenchSupport.h"
#include "ContactRecord.h"
#include "ContactSearch.h"
#include "ContactsModel.h"
#include "Database.h"
#include "Dialect.h"
#include "EngineTimer.h"
#include "FilterFile.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QTableView>

using namespace Bench;

namespace {

constexpr int ContactCount = 100000;
constexpr int DeviceCount = 20000;
constexpr int Deleted = 1000;
constexpr int FirstRows = 256;

void generate(Database& db)
{
    static const char* const firstNames[] = {"Jan", "Petr", "Jiří", "Eva", "Marie", "Tomáš", "Žofie", "Čestmír"};
    static const char* const lastNames[] = {"Novák",  "Svoboda", "Dvořák",  "Černá",    "Procházka",
                                            "Kučera", "Veselý",  "Šťastný", "Řezníček", "Horák"};
    static const char* const firms[] = {"Stavby", "Elektro", "Kovo", "Autodíly", "Půjčovna", "Dřevo", "Účetnictví"};
    static const char* const cities[] = {
        "Praha", "Brno", "Ostrava", "Plzeň", "Žďár nad Sázavou", "České Budějovice", "Hradec Králové", "Liberec"};
    QRandomGenerator random(42);
    constexpr int batch = 500;
    static_assert(ContactCount % batch == 0 && DeviceCount % batch == 0);
    Transaction transaction(db);
    QSqlQuery contacts(db.connection());
    contacts.prepare(QStringLiteral("insert into contacts(contactid,firm,firstname,lastname,phone1,phone2,email,"
                                    "street,city,postcode,id,pico,note,fee,country) values ") +
                     placeholders(batch, 15));
    for (int start = 1; start <= ContactCount; start += batch) {
        QVariantList values;
        for (int i = start; i < start + batch; ++i) {
            const QString last = QString::fromUtf8(lastNames[random.bounded(10)]);
            const bool firm = random.bounded(3) == 0;
            values << i
                   << (firm ? QString::fromUtf8(firms[random.bounded(7)]) + QStringLiteral(" %1 s.r.o.").arg(i)
                            : last + QLatin1Char(' ') + QString::fromUtf8(firstNames[random.bounded(8)]))
                   << QString::fromUtf8(firstNames[random.bounded(8)]) << last
                   << QStringLiteral("%1 %2 %3")
                          .arg(600 + random.bounded(200))
                          .arg(random.bounded(1000), 3, 10, QLatin1Char('0'))
                          .arg(random.bounded(1000), 3, 10, QLatin1Char('0'))
                   << QString() << QStringLiteral("kontakt%1@firma%2.cz").arg(i).arg(random.bounded(500))
                   << QStringLiteral("Hlavní %1").arg(random.bounded(300))
                   << QString::fromUtf8(cities[random.bounded(8)]) << QString::number(10000 + random.bounded(80000))
                   << QString::number(random.bounded(99999999)) << (random.bounded(20) == 0 ? 1 : 0)
                   << QStringLiteral("stálý zákazník") << double(random.bounded(5000)) << QStringLiteral("Česko");
        }
        insertRows(contacts, values);
    }
    QSqlQuery devices(db.connection());
    devices.prepare(QStringLiteral("insert into devices(devicename,owner,ownerid) values ") + placeholders(batch, 3));
    for (int start = 1; start <= DeviceCount; start += batch) {
        QVariantList values;
        for (int i = start; i < start + batch; ++i) {
            const int owner = 1 + random.bounded(ContactCount);
            values << QStringLiteral("vrtačka %1").arg(i) << QStringLiteral("vlastník %1").arg(owner) << owner;
        }
        insertRows(devices, values);
    }
    QSqlQuery attachments(db.connection());
    attachments.prepare(QStringLiteral("insert into contactattachments(contactid,filename,filedata) values ") +
                        placeholders(batch, 3));
    QVariantList values;
    for (int i = 1; i <= batch; ++i)
        values << i * 7 << QStringLiteral("smlouva.pdf") << QByteArray(4096, 'x');
    insertRows(attachments, values);
    db.reseed(QStringLiteral("contacts"), QStringLiteral("contactid"));
    transaction.commit();
}

void sortAndSearch(const QString& engine, const QString& suffix, Database& db, ContactsModel& model, QTableView& view)
{
    const QString statement = FilterFileKind::contacts().builtInDefault;
    const auto engineOwn = [&db](const QString& sql) {
        return EngineTimer::firstRows(db.connection(), sql, FirstRows);
    };
    openFirstPage(engine, QStringLiteral("open_default") + suffix, model, view, statement);
    compare(engine, QStringLiteral("default_order") + suffix, model, view, statement, engineOwn);
    model.setStatement(statement);
    compare(engine, QStringLiteral("sort_lastname") + suffix, model, view,
            model.statementSortedBy(QStringLiteral("lastname")), engineOwn);
    model.setStatement(statement);
    const QStringList words = SearchStatement::words(QStringLiteral("novák brno"));
    compare(engine, QStringLiteral("search_two_words") + suffix, model, view,
            SearchStatement::allWords(ContactSearch::source(model.resultFields()), words, db), engineOwn);
}

void run(const QString& engine, const ConnectionInfo& server, const QString& folder)
{
    Database db(QStringLiteral("bench-") + engine);
    const QString name = createDatabase(db, server, folder, "benchadr_");

    QElapsedTimer timer;
    timer.start();
    generate(db);
    figure(engine, QStringLiteral("generate_100000_contacts"), ms(timer) / 1000.0, "s");
    {
        ContactsModel model(db);
        QTableView view;
        showList(view, model);
        const double rssBefore = rssMegabytes();

        sortAndSearch(engine, QString(), db, model, view);
        model.setStatement(FilterFileKind::contacts().builtInDefault);
        model.fetchAll();
        figure(engine, QStringLiteral("open_default_rows"), model.rowCount(), "rows");
        figure(engine, QStringLiteral("rss_list_open"), rssMegabytes(), "MB");
        figure(engine, QStringLiteral("rss_list_open_growth"), rssMegabytes() - rssBefore, "MB");

        // The indexes the address book's order and title sort would read their first page from.
        for (const char* column : {"firm", "lastname"}) {
            const QString c = QString::fromLatin1(column);
            db.exec(QStringLiteral("create index contacts_%1 on contacts(%2)").arg(c, db.dialect().sortIndexKey(c)));
        }
        db.exec(QStringLiteral("create index contacts_firm_plain on contacts(firm)"));
        if (db.engine() != ConnectionInfo::Engine::SQLite)
            db.exec(QStringLiteral("analyze contacts"));
        sortAndSearch(engine, QStringLiteral("_indexed"), db, model, view);

        // 1,000 selected contacts, spread over the table, deleted as the address book does it.
        QList<qint64> selected;
        for (int i = 0; i < Deleted; ++i)
            selected << 1 + qint64(i) * (ContactCount / Deleted);
        model.clear();
        timer.restart();
        ContactRegister::remove(db, selected, [](int) { QCoreApplication::processEvents(); });
        figure(engine, QStringLiteral("delete_1000_selected"), ms(timer) / 1000.0, "s");
        timer.restart();
        db.dialect().compact(
            db, {QStringLiteral("contacts"), QStringLiteral("contactattachments"), QStringLiteral("devices")});
        figure(engine, QStringLiteral("compact_after_delete"), ms(timer) / 1000.0, "s");
        figure(engine, QStringLiteral("contacts_left"),
               db.scalar(QStringLiteral("select count(*) from contacts")).toDouble(), "rows");
        figure(engine, QStringLiteral("rss_end"), rssMegabytes(), "MB");
    }
    db.use(QString());
    db.dropDatabase(name);
}

} // namespace

int main(int argc, char** argv)
{
    return runOnEngines(argc, argv, run);
}
