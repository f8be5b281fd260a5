/*
 * Tests how GridLayout saves and restores a table view's column order, widths and visibility,
 * matched by column name through GridLayoutStore, inside a fresh TestProgramFolder for each test.
 * It also tests WindowPlacement's saving of window geometry and the maximised state, and
 * GridLayoutStore::isOnScreen. The helpers give each column a name distinct from its display
 * title, so any match found by restore comes from names. They read the header in visual order with
 * hidden columns marked, and they reload the store from disk to show what was written.
 */
#include "GridLayout.h"
#include "GridLayoutStore.h"
#include "TestEnv.h"
#include "WindowPlacement.h"

#include <QFile>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// A model whose columns carry their names under Qt::UserRole and (translatable) titles for display.
std::unique_ptr<QStandardItemModel> modelOf(const QStringList& names)
{
    // Every title "titulek N" differs from its column name, so a restore cannot match columns by
    // title.
    auto model = std::make_unique<QStandardItemModel>(3, int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        model->setHeaderData(i, Qt::Horizontal, names[i], Qt::UserRole);
        model->setHeaderData(i, Qt::Horizontal, QStringLiteral("titulek %1").arg(i), Qt::DisplayRole);
    }
    return model;
}

QStringList visualNames(const QTableView& view)
{
    QStringList names;
    const QHeaderView* header = view.horizontalHeader();
    // The loop runs over visual positions, and logicalIndex maps each one back to its model
    // column.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        names << GridLayout::columnName(view.model(), logical) +
                     (header->isSectionHidden(logical) ? QStringLiteral("(hidden)") : QString());
    }
    return names;
}

int widthOf(const QTableView& view, const QString& name)
{
    for (int logical = 0; logical < view.model()->columnCount(); ++logical) {
        // The match ignores case, so a stored "id" finds a column named "ID".
        if (GridLayout::columnName(view.model(), logical).compare(name, Qt::CaseInsensitive) == 0)
            return view.horizontalHeader()->sectionSize(logical);
    }
    // A result of -1 means no column has that name.
    return -1;
}

QStringList storedNames(const QString& window, const QString& grid)
{
    GridLayoutStore store;
    // A fresh store loaded from the file shows what save wrote, not what some other object holds
    // in memory.
    store.load();
    QStringList names;
    for (const GridColumn& c : store.columns(window, grid))
        names << c.name + (c.visible ? QString() : QStringLiteral("(hidden)"));
    return names;
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void columnsRoundTripByName();
    void queryModelFieldNames();
    void neverHidesEveryColumn();
    void damagedStoreLinesSkipped();
    void resetWidths();
    void titlesStayWhole();
    void windowPlacement();
    void isOnScreen_data();
    void isOnScreen();
};

void TestGridLayout::titlesStayWhole()
{
    TestProgramFolder folder;
    auto model = modelOf({"userpw", "lastname"});
    QTableView view;
    view.setModel(model.get());
    // The header is made to keep titles whole before any restore, so the check can act on restored
    // widths.
    GridLayout::keepTitlesWhole(&view);
    QHeaderView* header = view.horizontalHeader();
    // Widths stored while the titles were short ("heslo") are restored...
    header->resizeSection(0, 30);
    header->resizeSection(1, 400);
    QVERIFY(GridLayout::save(&view, "MainWindow", "usersdbgrid"));
    QTableView restored;
    restored.setModel(model.get());
    GridLayout::keepTitlesWhole(&restored);
    QVERIFY(GridLayout::restore(&restored, "MainWindow", "usersdbgrid"));
    // The 30-pixel width saved for column 0 is raised to at least the header's size hint.
    QVERIFY(restored.horizontalHeader()->sectionSize(0) >= restored.horizontalHeader()->sectionSizeHint(0));
    QCOMPARE(restored.horizontalHeader()->sectionSize(1), 400); // a wide column stays as it was
    // ...and a language switch that makes a title longer widens its column to show it whole.
    const int before = restored.horizontalHeader()->sectionSize(0);
    // Only the display title changes, while the name under UserRole stays userpw.
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("a much longer translated password title"));
    QVERIFY(restored.horizontalHeader()->sectionSize(0) > before);
    QVERIFY(restored.horizontalHeader()->sectionSize(0) >= restored.horizontalHeader()->sectionSizeHint(0));
}

void TestGridLayout::columnsRoundTripByName()
{
    TestProgramFolder folder;
    auto model = modelOf({"id", "customer", "dateto", "note"});
    QTableView view;
    view.setModel(model.get());
    QHeaderView* header = view.horizontalHeader();
    // After the move, the visual order is note, id, customer, dateto. The resizes and hiding below
    // use logical indexes, so customer gets 222 and dateto becomes hidden.
    header->moveSection(3, 0);
    header->resizeSection(1, 222);
    header->resizeSection(2, 77);
    header->setSectionHidden(2, true);
    QVERIFY(GridLayout::save(&view, "MainWindow", "zjvdbgrid"));
    QCOMPARE(storedNames("MainWindow", "zjvdbgrid"), (QStringList{"note", "id", "customer", "dateto(hidden)"}));

    // Another statement: other order, a column less, one more, a name in other case, titles translated.
    auto other = modelOf({"dateto", "extra", "customer", "ID"});
    QTableView second;
    second.setModel(other.get());
    QVERIFY(GridLayout::restore(&second, "MainWindow", "zjvdbgrid"));
    // ID takes the stored place of id despite the different case. dateto stays hidden, extra,
    // which was never stored, goes last, and the absent note is skipped.
    QCOMPARE(visualNames(second), (QStringList{"ID", "customer", "dateto(hidden)", "extra"}));
    QCOMPARE(widthOf(second, "customer"), 222);

    // Saving from it keeps what it could not show ("note") in its old place.
    second.horizontalHeader()->setSectionHidden(2, true); // customer hidden now: its width is kept
    QVERIFY(GridLayout::save(&second, "MainWindow", "zjvdbgrid"));
    // note keeps its first place although this view lacked it. The stored name becomes this
    // model's "ID", and extra is appended.
    QCOMPARE(storedNames("MainWindow", "zjvdbgrid"),
             (QStringList{"note", "ID", "customer(hidden)", "dateto(hidden)", "extra"}));

    auto again = modelOf({"id", "customer", "dateto", "note"});
    QTableView third;
    third.setModel(again.get());
    QVERIFY(GridLayout::restore(&third, "MainWindow", "zjvdbgrid"));
    QCOMPARE(visualNames(third), (QStringList{"note", "id", "customer(hidden)", "dateto(hidden)"}));
    // Logical column 1 is customer. Once shown again, it has the 222 width that was kept while it
    // was hidden.
    third.horizontalHeader()->showSection(1);
    QCOMPARE(widthOf(third, "customer"), 222);

    // Other grids and windows are not touched; an unknown grid restores nothing.
    QTableView untouched;
    untouched.setModel(again.get());
    // An unknown grid makes restore return false and leaves the view's default order unchanged.
    QVERIFY(!GridLayout::restore(&untouched, "MainWindow", "uzivateletable"));
    QCOMPARE(visualNames(untouched), (QStringList{"id", "customer", "dateto", "note"}));
}

void TestGridLayout::queryModelFieldNames()
{
    TestProgramFolder folder;
    {
        // A named connection lives in an inner block so that the model and database handle are
        // gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grids"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQueryModel model;
        model.setQuery(QSqlQuery(QStringLiteral("select 1 as id, 'x' as customer, 2 as returned"), db));
        // Replacing the titles does not change columnName, which still returns the query's field
        // names.
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("číslo zápůjčky"));
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("zákazník"));
        QCOMPARE(GridLayout::columnName(&model, 0), QStringLiteral("id"));
        QCOMPARE(GridLayout::columnName(&model, 2), QStringLiteral("returned"));
        QTableView view;
        view.setModel(&model);
        // The visual order becomes returned, id, customer, and customer is widened to 150.
        view.horizontalHeader()->moveSection(2, 0);
        view.horizontalHeader()->resizeSection(1, 150);
        QVERIFY(GridLayout::save(&view, "MainWindow", "zjvdbgrid"));

        QSqlQueryModel narrower;
        narrower.setQuery(QSqlQuery(QStringLiteral("select 'x' as customer, 3 as extra, 1 as id"), db));
        QTableView other;
        other.setModel(&narrower);
        QVERIFY(GridLayout::restore(&other, "MainWindow", "zjvdbgrid"));
        // returned is missing here. id and customer follow their stored order, and extra comes
        // last.
        QCOMPARE(visualNames(other), (QStringList{"id", "customer", "extra"}));
        QCOMPARE(widthOf(other, "customer"), 150);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("grids"));
}

void TestGridLayout::neverHidesEveryColumn()
{
    TestProgramFolder folder;
    GridLayoutStore store;
    // Both stored columns are marked hidden.
    store.setColumns("TForm1", "ezgrid", {{"a", 50, false}, {"b", 60, false}});
    QVERIFY(store.save(nullptr));
    auto model = modelOf({"a", "b"});
    QTableView view;
    view.setModel(model.get());
    QVERIFY(GridLayout::restore(&view, "TForm1", "ezgrid"));
    // Both columns stay visible after the restore, rather than leaving the grid with none shown.
    QCOMPARE(visualNames(view), (QStringList{"a", "b"}));
}

void TestGridLayout::damagedStoreLinesSkipped()
{
    TestProgramFolder folder;
    // count says 5 but column4 is absent. column0's name keeps its comma, column1 and column3 do
    // not parse, and column2's negative width is read as 0 with the column hidden.
    folder.writeText("grids.ini", "[TForm1.ezgrid]\ncount=5\ncolumn0=80,1,name, with comma\ncolumn1=abc\n"
                                  "column2=-5,0,hidden\ncolumn3=10,x,bad\n");
    GridLayoutStore store;
    QVERIFY(store.load());
    const QList<GridColumn> expected{{"name, with comma", 80, true}, {"hidden", 0, false}};
    QCOMPARE(store.columns("TForm1", "ezgrid"), expected);

    // Writing fewer columns than before leaves no stale ones behind.
    store.setColumns("TForm1", "ezgrid", {{"only", 10, true}});
    QVERIFY(store.save(nullptr));
    GridLayoutStore back;
    QVERIFY(back.load());
    QCOMPARE(back.columns("TForm1", "ezgrid"), (QList<GridColumn>{{"only", 10, true}}));
    QFile f(folder.file("grids.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file no longer contains column2 at all, not just its value.
    QVERIFY(!f.readAll().contains("column2"));
}

void TestGridLayout::resetWidths()
{
    TestProgramFolder folder;
    auto model = modelOf({"a", "b", "c"});
    // A 60-character text in column a makes its contents wider than the 20 pixels set below.
    model->setItem(0, 0, new QStandardItem(QString(60, QLatin1Char('W'))));
    QTableView view;
    view.setModel(model.get());
    view.horizontalHeader()->resizeSection(0, 20);
    view.horizontalHeader()->resizeSection(2, 70);
    view.horizontalHeader()->setSectionHidden(2, true);
    QVERIFY(GridLayout::save(&view, "MainWindow", "zjvdbgrid"));
    // Resetting both resizes the columns to their contents and saves them, so the stored width
    // matches the new width of a.
    QVERIFY(GridLayout::resetWidths(&view, "MainWindow", "zjvdbgrid"));
    QVERIFY(widthOf(view, "a") > 200); // fits its long text now
    GridLayoutStore store;
    store.load();
    const QList<GridColumn> stored = store.columns("MainWindow", "zjvdbgrid");
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored[0].width, widthOf(view, "a"));
    // The hidden column is stored with width 0.
    QCOMPARE(stored[2], (GridColumn{"c", 0, false})); // back to the default width when shown again
}

void TestGridLayout::windowPlacement()
{
    TestProgramFolder folder;
    QWidget window;
    window.setGeometry(100, 120, 400, 300);
    QVERIFY(WindowPlacement::save(&window, "LoanCardDialog"));
    QWidget again;
    QVERIFY(WindowPlacement::restore(&again, "LoanCardDialog"));
    QCOMPARE(again.geometry(), QRect(100, 120, 400, 300));
    QVERIFY(!again.isMaximized());

    // The test waits until the window is exposed, so the maximised state has taken effect before
    // saving.
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(WindowPlacement::save(&window, "MainWindow"));
    GridLayoutStore store;
    store.load();
    QVERIFY(store.placement("MainWindow"));
    // The stored rectangle is the normal geometry from before maximising, together with the
    // maximised flag.
    QCOMPARE(*store.placement("MainWindow"), (WindowGeometry{QRect(100, 120, 400, 300), true}));
    QWidget maximised;
    QVERIFY(WindowPlacement::restore(&maximised, "MainWindow"));
    // The maximised state is checked once the window is shown.
    maximised.show();
    QVERIFY(maximised.isMaximized());

    // A place on a screen that is gone is not restored; the window keeps its own.
    store.setPlacement("TForm1", {QRect(5000, 4000, 400, 300), false});
    QVERIFY(store.save(nullptr));
    QWidget lost;
    lost.setGeometry(10, 10, 200, 100);
    // A rectangle at 5000,4000 is not on the test machine's screens, so restore returns false and
    // the widget's geometry stays as set.
    QVERIFY(!WindowPlacement::restore(&lost, "TForm1"));
    QCOMPARE(lost.geometry(), QRect(10, 10, 200, 100));
    // A window name with no stored placement also returns false.
    QVERIFY(!WindowPlacement::restore(&lost, "Tprilohyzapujckaf")); // nothing stored
}

void TestGridLayout::isOnScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("twoScreens");
    QTest::addColumn<bool>("expected");
    QTest::newRow("inside") << QRect(10, 10, 400, 300) << false << true;
    QTest::newRow("on the second screen") << QRect(2000, 100, 400, 300) << true << true;
    QTest::newRow("second screen gone") << QRect(2000, 100, 400, 300) << false << false;
    // The rectangle runs from 1900 to 2300, reaching into both screens.
    QTest::newRow("across both screens") << QRect(1900, 100, 400, 300) << true << true;
    // Spanning -300 to 100, the rectangle still shows 100 pixels on the first screen.
    QTest::newRow("overlapping the left edge") << QRect(-300, 100, 400, 300) << false << true;
    // Without the second screen, only 20 pixels (1900 to 1920) remain visible, and the result is
    // expected false.
    QTest::newRow("only a sliver on the right") << QRect(1900, 100, 400, 300) << false << false;
    // The rectangle spans -290 to 10 vertically, so only 10 pixels of its height fall on any
    // screen.
    QTest::newRow("top above every screen") << QRect(100, -290, 400, 300) << true << false;
    QTest::newRow("empty") << QRect() << true << false;
}

void TestGridLayout::isOnScreen()
{
    QFETCH(QRect, window);
    QFETCH(bool, twoScreens);
    QFETCH(bool, expected);
    // The screens are given as arguments, so the result does not depend on the test machine. The
    // first screen is 1920x1080 at the origin, and the optional second is 1280x1024 directly to
    // its right.
    QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    if (twoScreens)
        screens << QRect(1920, 0, 1280, 1024);
    QCOMPARE(GridLayoutStore::isOnScreen(window, screens), expected);
}

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
