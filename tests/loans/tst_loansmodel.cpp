/*
 * Tests LoansModel, a paged list model over a loans query, on each engine: it reads a first page
 * and then all the remaining rows in one step, reads rows in any order, keeps reading while the
 * program runs its own transactions, handles a statement the database refuses, and produces cell
 * texts, colours and headers. fill adds n loans that follow a known pattern, so row r holds loan r
 * + 1 under order by id. The Czech FixedClock installed around each function fixes both today and
 * the number and time formats. The count of QSqlDatabase connections taken before a model exists
 * must match again after the model is cleared or destroyed.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "Lexicon.h"
#include "LoanFields.h"
#include "LoansFixture.h"
#include "LoansModel.h"
#include "LocaleFormats.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTableView>
#include <QtTest>

namespace {

const QDateTime now(QDate(2024, 3, 10), QTime(12, 0));

// Loans 1..n, due one day apart starting today; every tenth one returned.
void fill(LoansFixture& f, int n)
{
    // All inserts share one transaction, and commit makes them permanent. Without commit, the
    // Transaction's destructor rolls back, which keepsReadingWhileProgramWorks relies on.
    Transaction transaction(f.db);
    const double today = DayNumber::fromDateTime(now);
    for (int i = 1; i <= n; ++i) {
        // Loan i is due i days after now, at noon. Every tenth loan was returned a day before now,
        // and price i + 0.5 makes loan 3 show "3,5".
        f.loan({{"customer", QString("zákazník %1").arg(i)},
                {"dateto", today + i},
                {"returned", i % 10 == 0 ? today - 1 : DayNumber::Empty},
                {"datefrom", DayNumber::Empty},
                {"price", i + 0.5},
                {"advance", 1000},
                {"ownnumber", QString("Z-%1").arg(i)}});
    }
    transaction.commit();
}

} // namespace

class TestLoansModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void fetchesInChunks_data() { enginesData(); }
    void fetchesInChunks();
    void keepsReadingWhileProgramWorks_data() { enginesData(); }
    void keepsReadingWhileProgramWorks();
    void refusedStatement_data() { enginesData(); }
    void refusedStatement();
    void cells_data() { enginesData(); }
    void cells();
    void viewFetchesAsItScrolls_data() { enginesData(); }
    void viewFetchesAsItScrolls();
    void readsAnyRow_data();
    void readsAnyRow();

private:
    FixedClock m_clock{now, QLocale(QLocale::Czech)};
};

void TestLoansModel::fetchesInChunks()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    fill(f, 250);
    const int connections = int(QSqlDatabase::connectionNames().size());
    {
        LoansModel model(f.db);
        model.setFetchSize(100);
        QVERIFY(model.setStatement("select * from loans order by id"));
        QCOMPARE(model.rowCount(), 100); // the first page, before the rows are counted
        QVERIFY(model.canFetchMore());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The 150 rows left after the first page arrive together, announced by a single
        // rowsInserted.
        model.fetchMore();
        QCOMPARE(model.rowCount(), 250); // every row of the statement, in one step
        QCOMPARE(inserted.size(), 1);
        QVERIFY(!model.canFetchMore());
        // findRow returns the zero-based row, so id 240 sits at row 239.
        QCOMPARE(model.findRow("id", 240), 239);
        QCOMPARE(model.idAt(249), 250);
        QCOMPARE(model.findRow("id", 999), -1);

        // refresh runs the statement again and goes back to one page of 100 rows.
        QVERIFY(model.refresh());
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(model.findRow("id", 240), 239); // counts the rows first
        model.clear();                           // before maintenance: no rows and no session of the list's own
        QCOMPARE(model.rowCount(), 0);
        // clear gives back every connection the model held.
        QCOMPARE(int(QSqlDatabase::connectionNames().size()), connections);
        // The model can open a statement again after clear. Its connection ends when the model is
        // destroyed at the closing brace.
        QVERIFY(model.setStatement("select * from loans order by id"));
    }
    // The list's own session ends with the model, so the database can be dropped.
    QCOMPARE(int(QSqlDatabase::connectionNames().size()), connections);
}

void TestLoansModel::readsAnyRow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("firstId");
    QTest::addColumn<qint64>("lastId");
    for (const QString& e : TestEnv::engines()) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(e + QLatin1Char(' ') + name)) << e;
        };
        // Descending ids: the first row holds 2000, the last row holds 1, and the step is -1.
        row("own order") << "select * from loans order by id desc" << 2000 << qint64(2000) << qint64(1);
        // The statement's own limit and trailing semicolon must keep working while the model reads
        // it in blocks.
        row("own limit, semicolon") << "select * from loans order by id limit 1500;" << 1500 << qint64(1)
                                    << qint64(1500);
        // A trailing line comment must not swallow anything the model adds after the statement.
        row("comment at the end") << "select id, customer from loans where id>1000 order by id -- newest\n"
                                  << 1000 << qint64(1001) << qint64(2000);
        // Only even ids are selected, so the step between rows is 2.
        row("with") << "with l as (select * from loans where id % 2 = 0) select * from l order by id" << 1000
                    << qint64(2) << qint64(2000);
    }
}

// Blocks far apart, forwards and backwards, more of them than the list keeps: every row comes back right.
void TestLoansModel::readsAnyRow()
{
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(qint64, firstId);
    QFETCH(qint64, lastId);
    LoansFixture f(engine);
    fill(f, 2000);
    LoansModel model(f.db);
    // Blocks of 10 rows, so that the reads below need many separate blocks.
    model.setFetchSize(10);
    QSignalSpy failed(&model, &ListQueryModel::fetchFailed);
    QVERIFY2(model.setStatement(sql), qPrintable(model.errorString()));
    model.fetchAll();
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.idAt(rows - 1), lastId);
    QCOMPARE(model.idAt(0), firstId);
    // Worked examples: the with clause gives (2000 - 2) / 999 = 2, and the own-order row gives (1
    // - 2000) / 1999 = -1. qMax keeps the divisor at least 1.
    const qint64 step = (lastId - firstId) / qMax(1, rows - 1);
    // A walk backwards from the last row, then every seventh row forwards, so the blocks requested
    // lie far apart in both directions.
    for (int row = rows - 1; row >= 0; --row)
        QCOMPARE(model.idAt(row), firstId + row * step);
    for (int row = 0; row < rows; row += 7)
        QCOMPARE(model.idAt(row), firstId + row * step);
    QCOMPARE(model.data(model.index(rows - 1, 0)).toString(), QString::number(lastId));
    // Delivers any queued fetchFailed signal before the spy is counted.
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 0);
}

// The program runs its own statements and transactions while the list is only partly read.
void TestLoansModel::keepsReadingWhileProgramWorks()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    fill(f, 300);
    LoansModel model(f.db);
    model.setFetchSize(50);
    QSignalSpy failed(&model, &ListQueryModel::fetchFailed);
    QVERIFY(model.setStatement("select * from loans order by id"));
    // Runs on the program's connection while the model has read only its first 50 rows.
    QCOMPARE(f.count("select count(*) from loanattachments where borrowedid=1"), 0);
    {
        Transaction transaction(f.db);
        f.db.exec("update loans set note='x' where id=1");
        transaction.commit();
    }
    {
        Transaction transaction(f.db);
        f.db.exec("update loans set note='y' where id=2");
    } // rolled back
    // After a committed transaction and a rolled-back one, the model must still read all 300 rows
    // without a failure.
    model.fetchAll();
    QCOMPARE(failed.size(), 0);
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(model.idAt(299), 300);
}

void TestLoansModel::refusedStatement()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    fill(f, 5);
    LoansModel model(f.db);
    QVERIFY(model.setStatement("select * from loans"));
    QCOMPARE(model.rowCount(), 5);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // An unknown column makes setStatement return false and set an error text.
    QVERIFY(!model.setStatement("select * from loans where nosuchcolumn=1"));
    QVERIFY(!model.errorString().isEmpty());
    // The model is closed and has no rows, but it keeps the statement text and its 14 columns, and
    // it resets once.
    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.canFetchMore());
    QCOMPARE(model.statement(), QStringLiteral("select * from loans where nosuchcolumn=1"));
    QCOMPARE(model.columnCount(), 14); // the grid keeps its columns
    QCOMPARE(reset.size(), 1);

    // A valid statement afterwards clears the error text.
    QVERIFY(model.setStatement("select * from loans where id>2"));
    QVERIFY(model.errorString().isEmpty());
    QCOMPARE(model.rowCount(), 3);
}

void TestLoansModel::cells()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    fill(f, 10);
    const Lexicon lexicon;
    LoansModel model(f.db);
    // Checks the model's consistency for as long as the tester lives.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLexicon(&lexicon);
    QVERIFY(model.setStatement("select * from loans order by id"));

    // The columns follow the grid's field list, whatever the statement selects.
    const QStringList fields = LoanFields::gridColumns();
    QCOMPARE(model.columnCount(), fields.size());
    auto col = [&](const QString& field) { return int(fields.indexOf(field)); };
    auto cell = [&](int row, const QString& field, int role = Qt::DisplayRole) {
        return model.data(model.index(row, col(field)), role);
    };
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("číslo zápůjčky"));
    QCOMPARE(model.headerData(col("dateto"), Qt::Horizontal).toString(), QStringLiteral("zapůjčeno do"));
    QCOMPARE(model.headerData(col("things"), Qt::Horizontal).toString(), QStringLiteral("věci"));
    QCOMPARE(model.headerData(col("note"), Qt::Horizontal, ListQueryModel::FieldNameRole).toString(),
             QStringLiteral("note"));

    // Row 2 is loan 3: due in 3 days (band 1), not returned, no start date.
    const QDateTime due = DayNumber::toDateTime(DayNumber::fromDateTime(now) + 3);
    const QLocale cs(QLocale::Czech);
    QCOMPARE(cell(2, "dateto").toString(),
             due.toString(QStringLiteral("dd.MM.yyyy")) + ' ' + cs.toString(due.time(), LocaleFormats::longTime(cs)));
    QVERIFY(cell(2, "dateto").toString().endsWith(QStringLiteral("12:00:00")));
    // An Empty day shows as empty text, while RawValueRole still gives the stored Empty value.
    QCOMPARE(cell(2, "datefrom").toString(), QString());
    QCOMPARE(cell(2, "returned").toString(), QString());
    QCOMPARE(cell(2, "returned", ListQueryModel::RawValueRole).toDouble(), DayNumber::Empty);
    // The Czech locale gives a decimal comma, and a whole number shows without decimals.
    QCOMPARE(cell(2, "price").toString(), QStringLiteral("3,5"));
    QCOMPARE(cell(2, "advance").toString(), QStringLiteral("1000"));
    QCOMPARE(cell(2, "customer").toString(), QStringLiteral("zákazník 3"));
    QCOMPARE(cell(2, "note", ListQueryModel::FieldNameRole).toString(), QStringLiteral("note"));

    const LoanColours colours;
    QCOMPARE(cell(2, "customer", Qt::BackgroundRole).value<QBrush>().color(), LoanColours::toColor(colours.bands[1]));
    // Row 7 is loan 8, due in 8 days, which falls in band 2 because 7 < 8 ≤ 14.
    QCOMPARE(cell(7, "note", Qt::BackgroundRole).value<QBrush>().color(), LoanColours::toColor(colours.bands[2]));
    LoanColours changed;
    changed.returned = 0x00FF00; // green in the settings file's byte order
    model.setColours(changed);
    // Row 9 is loan 10, a returned loan, so it takes the returned colour, with black text.
    QCOMPARE(cell(9, "customer", Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0xFF, 0));
    QCOMPARE(cell(9, "customer", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));

    // Column 0 now shows ownnumber, while its header text stays the same.
    model.setFirstColumnField("ownnumber");
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Z-3"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("číslo zápůjčky"));

    // A statement without some of the grid's fields: those cells are empty and the rows have no band.
    QVERIFY(model.setStatement("select id, customer from loans order by id"));
    QCOMPARE(model.data(model.index(2, col("customer"))).toString(), QStringLiteral("zákazník 3"));
    QCOMPARE(model.data(model.index(2, col("price"))).toString(), QString());
    // Without a due date the row has no band and is painted white.
    QCOMPARE(model.rowColour(2), QColor(Qt::white));
    // resultFields lists only the columns the statement itself returned.
    QCOMPARE(model.resultFields(), (QStringList{"id", "customer"}));
}

void TestLoansModel::viewFetchesAsItScrolls()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    fill(f, 2000);
    LoansModel model(f.db);
    model.setFetchSize(100);
    QVERIFY(model.setStatement("select * from loans order by id"));
    // Only the first page is loaded when the view attaches.
    QCOMPARE(model.rowCount(), 100);
    QTableView view;
    view.resize(800, 400);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Counted right after the first page, without scrolling: the scroll bar covers the whole list.
    QTRY_COMPARE(model.rowCount(), 2000);
    // The view scrolls one item per step, so the maximum is the row count minus one page.
    QCOMPARE(view.verticalScrollBar()->maximum(), 2000 - view.verticalScrollBar()->pageStep());

    view.setFocus();
    // Ctrl+End moves to the last row and scrolls until that row is at the bottom of the viewport.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.currentIndex().row(), 1999);
    QCOMPARE(view.rowAt(view.viewport()->height() - 1), 1999);
    QCOMPARE(model.data(model.index(1999, 0)).toString(), QStringLiteral("2000"));
    QCOMPARE(model.data(model.index(1999, int(model.columns().indexOf("customer")))).toString(),
             QStringLiteral("zákazník 2000"));

    // Row r holds id r + 1, so the top row 1234 shows loan 1235.
    view.verticalScrollBar()->setValue(1234); // a drag of the scroll bar
    QCOMPARE(view.rowAt(0), 1234);
    QCOMPARE(model.idAt(view.rowAt(0)), 1235);

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(model.idAt(0), 1);
}

// QTEST_MAIN rather than the GUI-less variant, because viewFetchesAsItScrolls shows a QTableView,
// which needs a QApplication.
QTEST_MAIN(TestLoansModel)
#include "tst_loansmodel.moc"
