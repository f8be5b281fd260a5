#include "Database.h"
#include "Dialect.h"
#include "ListQueryModel.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

struct Fixture : TestDatabase
{
    using TestDatabase::TestDatabase;

    void customers(const QStringList& names)
    {
        Transaction transaction(db);
        for (const QString& customer : names)
            db.exec(QStringLiteral("insert into loans(customer) values(:pcustomer)"),
                    {{QStringLiteral("pcustomer"), customer}});
        transaction.commit();
    }
    void loans(int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("zákazník %1").arg(i);
        customers(names);
    }
    // The states of the other sessions on this database (PostgreSQL).
    QStringList otherSessionStates()
    {
        return column(QStringLiteral("select coalesce(state,'') from pg_stat_activity "
                                     "where datname=current_database() and pid<>pg_backend_pid()"));
    }
    // Ends every session on this database from a connection of its own: to the program it looks like a
    // restart of the server.
    void dropSessions()
    {
        Database other(TestEnv::uniqueDatabaseName(QStringLiteral("other")));
        other.open(info());
        other.exec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                  "where datname=current_database() and pid<>pg_backend_pid()"));
    }
};

QStringList texts(ListQueryModel& model, const QString& field)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.value(row, field).toString();
    return values;
}

// QSKIP ends only the function it stands in, so it stands in the test itself.
#define NEEDS_POSTGRES()                                                                                               \
    if (!TestEnv::engines().contains(QStringLiteral("pg")))                                                            \
    QSKIP("needs a PostgreSQL server (VORNIK_TEST_PG)")

} // namespace

class TestListQueryModel : public QObject
{
    Q_OBJECT

private slots:
    void czechTitleSort_data() { TestDatabase::addEngineRows(); }
    void czechTitleSort();
    void anotherConnectionWrites_data() { TestDatabase::addEngineRows(); }
    void anotherConnectionWrites();
    void valuesKeepTheirKind_data() { TestDatabase::addEngineRows(); }
    void valuesKeepTheirKind();
    void everyRowOnce_data() { TestDatabase::addEngineRows(); }
    void everyRowOnce();
    void noTransactionLeftOpen();
    void reopensDroppedSession();
};

// A title click sorts text in Czech alphabetical order without regard to case, both ways, on both engines.
void TestListQueryModel::czechTitleSort()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.customers({"Svoboda", "ŽIŽKA", "adámek jiří", "Novák", "Chalupa", "Čermák", "cibulka", "Hrubý"});
    ListQueryModel model(f.db);
    QVERIFY(model.setStatement(QStringLiteral("select * from loans order by id")));
    QVERIFY(model.isTextField(QStringLiteral("customer")));
    QVERIFY(!model.isTextField(QStringLiteral("id")));
    QVERIFY(!model.statementSortedBy(QStringLiteral("id")).contains(QLatin1String("collate")));

    const QStringList czech{"adámek jiří", "cibulka", "Čermák", "Hrubý", "Chalupa", "Novák", "Svoboda", "ŽIŽKA"};
    QVERIFY2(model.setStatement(model.statementSortedBy(QStringLiteral("customer"))), qPrintable(model.errorString()));
    QVERIFY(model.statement().endsWith(QLatin1String(" asc")));
    QCOMPARE(texts(model, QStringLiteral("customer")), czech);

    QVERIFY2(model.setStatement(model.statementSortedBy(QStringLiteral("customer"))), qPrintable(model.errorString()));
    QVERIFY(model.statement().endsWith(QLatin1String(" desc")));
    QStringList reversed(czech.rbegin(), czech.rend());
    QCOMPARE(texts(model, QStringLiteral("customer")), reversed);
}

// Numbers, texts with Czech letters, empty values and bytes come out of the compact rows as they went in, in
// the first page, in blocks of the snapshot and when every row is read.
void TestListQueryModel::valuesKeepTheirKind()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.db.exec(QStringLiteral("insert into loans(id, customer, price, note) values (1, 'Žluťoučký kůň', 12.5, null)"));
    f.db.exec(QStringLiteral("insert into loanattachments(borrowedid, filename, filedata) values (1, 'a', :pdata)"),
              {{QStringLiteral("pdata"), QByteArray("\0\x01\xff'", 4)}});
    ListQueryModel model(f.db);
    model.setFetchSize(1);
    QVERIFY(model.setStatement(QStringLiteral("select l.id, customer, price, note, filedata, 'x' as word from loans l "
                                              "join loanattachments a on a.borrowedid=l.id union all "
                                              "select 2, '', -0.25, 'ň', null, null order by 1")));
    model.fetchAll();
    QCOMPARE(model.rowCount(), 2);
    const QVariant id = model.value(0, QStringLiteral("id"));
    QVERIFY(id.typeId() == QMetaType::LongLong && id.toLongLong() == 1);
    QCOMPARE(model.value(0, QStringLiteral("customer")).toString(), QStringLiteral("Žluťoučký kůň"));
    QCOMPARE(model.value(0, QStringLiteral("price")).toDouble(), 12.5);
    QVERIFY(model.value(0, QStringLiteral("note")).isNull());
    QCOMPARE(model.value(0, QStringLiteral("filedata")).toByteArray(), QByteArray("\0\x01\xff'", 4));
    QCOMPARE(model.value(1, QStringLiteral("price")).toDouble(), -0.25);
    QCOMPARE(model.value(1, QStringLiteral("note")).toString(), QStringLiteral("ň"));
    QVERIFY(model.isTextField(QStringLiteral("customer")) && model.isTextField(QStringLiteral("word")));
    QVERIFY(!model.isTextField(QStringLiteral("price")) && !model.isTextField(QStringLiteral("id")));

    // Reading every row gives the same values, of the same types (the server sends them in binary form then).
    QList<QVariant> prices;
    int rowsRead = 0;
    QVERIFY(model.forEachRow([&](const RowBlock& rows) {
        for (int row = 0; row < rows.rowCount(); ++row, ++rowsRead) {
            prices << rows.value(row, 2);
            for (const QString& field : {"id", "customer", "price", "note", "filedata", "word"}) {
                const QVariant read = rows.value(row, model.fieldIndex(field));
                const QVariant shown = model.value(rowsRead, field);
                if (read != shown || read.typeId() != shown.typeId())
                    return false;
            }
        }
        return true;
    }));
    QCOMPARE(prices, (QList<QVariant>{12.5, -0.25}));
}

// Reading every row goes through the result once, in order, in blocks, and can stop early; a refused
// statement says why.
void TestListQueryModel::everyRowOnce()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.loans(10000);
    ListQueryModel model(f.db);
    QVERIFY(model.setStatement(QStringLiteral("select * from loans order by id desc")));
    qint64 expected = 10000;
    int blocks = 0;
    QVERIFY(model.forEachRow([&](const RowBlock& rows) {
        ++blocks;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.value(row, 0).toLongLong() != expected--)
                return false;
        }
        return true;
    }));
    QCOMPARE(expected, qint64(0));
    QVERIFY(blocks > 1);
    QCOMPARE(model.rowCount(), 256); // the list itself is left as it was

    int seen = 0;
    QVERIFY(model.forEachRow([&seen](const RowBlock& rows) {
        seen += rows.rowCount();
        return false;
    }));
    QVERIFY(seen > 0 && seen < 10000);

    QVERIFY(model.setStatement(QStringLiteral("select * from loans")));
    f.db.exec(QStringLiteral("drop index if exists loans_customer"));
    f.db.exec(QStringLiteral("alter table loans rename to loans_gone"));
    QVERIFY(!model.forEachRow([](const RowBlock&) { return true; }));
    QVERIFY2(model.errorString().contains(QLatin1String("loans")), qPrintable(model.errorString()));
}

// Another workstation's connection writes while the list is partly read, and again once the list has counted
// its rows.
void TestListQueryModel::anotherConnectionWrites()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.loans(300);
    ListQueryModel model(f.db);
    model.setFetchSize(50);
    QVERIFY(model.setStatement(QStringLiteral("select * from loans order by id")));
    QCOMPARE(model.rowCount(), 50);

    const QString name = TestEnv::uniqueDatabaseName(QStringLiteral("writer"));
    {
        QSqlDatabase writer = QSqlDatabase::cloneDatabase(f.db.connection(), name);
        if (engine == QLatin1String("sqlite"))
            writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
        QVERIFY(writer.open());
        f.db.dialect().prepareSession(writer); // the loans' sort indexes use the program's collation
        auto write = [&writer](const QString& customer) {
            if (!writer.transaction())
                return writer.lastError().text();
            QSqlQuery insert(writer);
            if (!insert.exec(QStringLiteral("insert into loans(customer) values('%1')").arg(customer)))
                return insert.lastError().text();
            return writer.commit() ? QString() : writer.lastError().text();
        };
        QCOMPARE(write(QStringLiteral("first")), QString());
        model.fetchAll();
        QCOMPARE(model.value(120, QStringLiteral("id")).toInt(), 121);
        QCOMPARE(write(QStringLiteral("second")), QString());
        writer.close();
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(model.refresh());
    model.fetchAll();
    QCOMPARE(model.rowCount(), 302);
    QCOMPARE(model.value(301, QStringLiteral("customer")).toString(), QStringLiteral("second"));
}

// A long list read in part leaves its session idle, not idle in a transaction.
void TestListQueryModel::noTransactionLeftOpen()
{
    NEEDS_POSTGRES();
    Fixture f(QStringLiteral("pg"));
    f.loans(300);
    ListQueryModel model(f.db);
    model.setFetchSize(50);
    QVERIFY(model.setStatement(QStringLiteral("select * from loans order by id")));
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(f.otherSessionStates(), QStringList{QStringLiteral("idle")});
    model.fetchAll();
    QCOMPARE(model.value(170, QStringLiteral("id")).toInt(), 171);
    QCOMPARE(f.otherSessionStates(), QStringList{QStringLiteral("idle")});
}

// After the server dropped every session, the list and the program's statements work again at once.
void TestListQueryModel::reopensDroppedSession()
{
    NEEDS_POSTGRES();
    Fixture f(QStringLiteral("pg"));
    f.loans(300);
    ListQueryModel model(f.db);
    model.setFetchSize(50);
    QSignalSpy failed(&model, &ListQueryModel::fetchFailed);
    QVERIFY(model.setStatement(QStringLiteral("select * from loans order by id")));
    model.fetchAll();
    QCOMPARE(model.value(10, QStringLiteral("id")).toInt(), 11);

    f.dropSessions();
    QCOMPARE(model.value(250, QStringLiteral("id")).toInt(), 251); // a block not read before the drop
    f.dropSessions();
    QVERIFY2(model.refresh(), qPrintable(model.errorString()));
    model.fetchAll();
    QCOMPARE(model.rowCount(), 300);
    f.dropSessions();
    QVERIFY2(model.setStatement(QStringLiteral("select * from loans where id>100 order by id")),
             qPrintable(model.errorString()));
    QCOMPARE(model.value(0, QStringLiteral("id")).toInt(), 101);
    QVERIFY(f.db.isOpen());
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 0);
}

QTEST_GUILESS_MAIN(TestListQueryModel)
#include "tst_listquerymodel.moc"
