/*
 * Drives the main window's loan list end to end under a fixed clock, a Czech locale and a fresh
 * program folder, using scripted dialogs and a recording shell so that no real window blocks. Each
 * test builds an Env, fills six known loans through the database, then acts only through window
 * actions, filter menu items, header clicks, keys and mouse events. It then checks the statement
 * the list runs, the ids in grid order, row colours, the status line, the dialogs that were shown
 * and the column layout that was persisted. Menu items are bound to line positions in the filter
 * file, so several tests rewrite that file while the window is open.
 */
#include "AppTestEnv.h"
#include "Clock.h"
#include "ColorSwatch.h"
#include "ColumnChooser.h"
#include "DataModule.h"
#include "DatabaseStartup.h"
#include "DayNumber.h"
#include "FindChild.h"
#include "GridLayoutStore.h"
#include "ListFilters.h"
#include "ListView.h"
#include "LoanCardDialog.h"
#include "LoansList.h"
#include "LoansModel.h"
#include "MainWindow.h"
#include "ScriptedDialogs.h"
#include "SettingsPages.h"
#include "Shell.h"
#include "TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Lines are "caption;statement" with an optional third field "default"; the blank line at index 2
// becomes a separator, and the heading-only line at index 5 yields a disabled item, so the menu
// has six entries whose data is the file line index.
const QByteArray testFilters = "nevrácené;select * from loans where returned<10 order by dateto asc;default\r\n"
                               "všechny;select * from loans order by id\r\n"
                               "\r\n"
                               "chybný;select * from nowhere\r\n"
                               "vrácené;select * from loans where returned>10 order by returned desc\r\n"
                               "jen nadpis\r\n";

// The main window on a fresh program folder at Monday 2 March 2026, 10:00, under a Czech locale.
struct Env : Clocked, AppTestEnv
{
    // The colour for returned loans is appended after any caller setup, so every Env shares it
    // while tests such as firstColumn can add other keys in front of it.
    explicit Env(const QByteArray& filters = testFilters, const QByteArray& setup = {})
    {
        // The returned colour differs from band 6 here, so the test can tell them apart.
        prepareSettings(setup + "[barvy]\r\nzapvracenes=65280\r\n", filters);
        // The window is built only after the settings and filter file exist, because start reads
        // both; ok records whether start succeeded so each test can verify it.
        window = std::make_unique<MainWindow>(dm);
        ok = window->start(nullptr);
        window->show();
    }
    ~Env() { window.reset(); }

    // Day numbers are fractional days, so one minute is 1.0/1440, as used for loan 3 below.
    double now() const { return DayNumber::fromDateTime(clock.now()); }
    ListView& list() { return window->loansList().view(); }
    LoansModel& model() { return *window->loansList().model(); }
    QTableView* grid() { return window->grid(); }

    // Six loans: overdue 2.5 days, due in exactly 7 days, in 7 days and a minute, in 200 days, returned, and
    // one without a due date. Loan 2 has an attachment, loans 2 and 4 have items.
    void fill()
    {
        // Each loan starts three days before now; the insert names "id" as its key column.
        auto loan = [&](const QString& customer, double dateto, double returned, const QString& note) {
            dm.db().insert(QStringLiteral("insert into loans(customer,dateto,returned,note,datefrom) "
                                          "values(:pcustomer,:pdateto,:preturned,:pnote,:pdatefrom)"),
                           {{QStringLiteral("pcustomer"), customer},
                            {QStringLiteral("pdateto"), dateto},
                            {QStringLiteral("preturned"), returned},
                            {QStringLiteral("pnote"), note},
                            {QStringLiteral("pdatefrom"), now() - 3}},
                           QStringLiteral("id"));
        };
        // A returned value of 1.0 counts as not returned, because the default filter keeps rows
        // with returned<10; loan 1 is due at 27.02.2026 22:00, which is 2.5 days before the clock.
        loan(QStringLiteral("Novák"), now() - 2.5, 1.0, QStringLiteral("1000 kusů"));
        loan(QStringLiteral("Dvořáková"), now() + 7, 1.0, QString());
        loan(QStringLiteral("O'Brien"), now() + 7 + 1.0 / 1440, 1.0, QString());
        loan(QStringLiteral("Svoboda"), now() + 200, 1.0, QStringLiteral("sleva 100%"));
        // Loan 5 has a real return time one day ago, so it is the only row that satisfies
        // returned>10 and the only one the default filter drops.
        loan(QStringLiteral("Černá"), now() - 10, now() - 1, QString());
        // A due date of 1.0 is treated as empty: the grid shows a blank cell and the status line
        // reports no due date, yet the row still gets band 0.
        loan(QStringLiteral("Beze data"), 1.0, 1.0, QString());
        // ownnumber mirrors the id, so the tests that switch the first column to ownnumber still
        // have matching values to look at.
        dm.db().exec(QStringLiteral("update loans set ownnumber=cast(id as text)"));
        dm.db().exec(QStringLiteral("insert into loanattachments(borrowedid,filename) values(2,'smlouva.pdf')"));
        dm.db().exec(QStringLiteral("insert into loanthings(borrowedid,description) values(2,'Vrtačka Makita')"));
        dm.db().exec(QStringLiteral("insert into loanthings(borrowedid,description) values(4,'vrtačka Bosch')"));
    }

    // Compares captions exactly and returns nullptr when nothing matches, so callers can tell that
    // an item is absent.
    QAction* filterItem(const QString& caption)
    {
        for (QAction* a : window->filtersMenu()->actions()) {
            if (a->text() == caption)
                return a;
        }
        return nullptr;
    }
    // Returns false instead of crashing when the caption is not in the menu, which lets a QVERIFY
    // around it report a missing item.
    bool applyFilter(const QString& caption)
    {
        QAction* item = filterItem(caption);
        if (!item)
            return false;
        item->trigger();
        return true;
    }
    // The action name must exist on the window; a wrong name dereferences whatever action()
    // returns.
    void trigger(const char* action) { window->action(QLatin1String(action))->trigger(); }

    // The ids shown, in the grid's order.
    QList<qint64> ids()
    {
        QList<qint64> result;
        // Reads ids straight from the model, so the order follows the statement's order by clause
        // and the grid's current sorting.
        for (int row = 0; row < model().rowCount(); ++row)
            result << model().idAt(row);
        return result;
    }
    // Reads the background of column 0 only; the tests assume a loan's colour is the same across
    // its whole row.
    QColor background(int row) { return model().index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(); }
    // indexOf gives -1 for a field that is not among the model's columns.
    int column(const QString& field) { return int(model().columns().indexOf(field)); }
    QString shown(int row, const QString& field) { return model().index(row, column(field)).data().toString(); }
    void clickTitle(const QString& field)
    {
        QHeaderView* header = grid()->horizontalHeader();
        const int logical = column(field);
        // Clicks the middle of the section's visible position, so the click still lands on the
        // right title after sections have been moved or resized.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2));
    }
    // Loads a fresh store from disk instead of asking the grid, so the checks prove the layout was
    // actually written and not just held in memory.
    QList<GridColumn> storedLayout()
    {
        GridLayoutStore store;
        store.load();
        return store.columns(QStringLiteral("zapujckyf"), QStringLiteral("zjvdbgrid"));
    }

    std::unique_ptr<MainWindow> window;
    bool ok = false;
};

QColor windowsColour(quint32 bgr)
{
    // Settings keep colours as BGR integers; the conversion is delegated so the expected colours
    // follow the same rule as the model.
    return LoanColours::toColor(bgr);
}

// A name that is not found gives a default-constructed GridColumn, which makes the following
// comparison fail instead of crashing.
GridColumn stored(const QList<GridColumn>& columns, const QString& name)
{
    for (const GridColumn& c : columns) {
        if (c.name == name)
            return c;
    }
    return {};
}

} // namespace

class TestLoansList : public QObject
{
    Q_OBJECT

private slots:
    void filterSortAndColours();
    void firstColumn_data();
    void firstColumn();
    void coloursFollowSettings();
    void statusLineAndDoubleClick();
    void deletion();
    void searches();
    void missingFilterFile();
    void refusedStatementThenGoodOne();
    void restoreKeepsRow();
    void editFilters();
    void columnLayout();
    void languageSwitch();
};

void TestLoansList::filterSortAndColours()
{
    Env env;
    QVERIFY(env.ok);
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.dm.globals().loansDefaultFilter,
             QStringLiteral("select * from loans where returned<10 order by dateto asc"));
    QCOMPARE(env.list().statement(), env.dm.globals().loansDefaultFilter);
    // One item per line in file order; a blank line parts them, a line without a statement cannot run.
    const QList<QAction*> items = env.window->filtersMenu()->actions();
    QCOMPARE(items.size(), 6);
    QVERIFY(items.at(2)->isSeparator());
    // Item 3 holds line index 3, the blank line at index 2 counted, which shows that items keep
    // file positions and not menu positions.
    QCOMPARE(items.at(3)->data().toInt(), 3);
    QVERIFY(!env.filterItem(QStringLiteral("jen nadpis"))->isEnabled());

    env.fill();
    QVERIFY(env.applyFilter(QStringLiteral("všechny")));
    QCOMPARE(env.ids(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(env.grid()->currentIndex().row(), 0);

    // Titles from the lexicon by field; "things" keeps its own.
    QCOMPARE(env.model().headerData(0, Qt::Horizontal).toString(), env.dm.lex(Lexicon::LoanNumberTitle));
    QCOMPARE(env.model().headerData(env.column("dateto"), Qt::Horizontal).toString(), env.dm.lex(Lexicon::DateToTitle));
    QCOMPARE(env.model().headerData(env.column("things"), Qt::Horizontal).toString(), QStringLiteral("věci"));

    const LoanColours defaults;
    // With rows in id order the bands follow the due dates: loan 1 overdue is band 0, loan 2 due
    // in exactly 7 days is band 1, loan 3 one minute later is band 2, loan 4 due in 200 days is
    // band 6, loan 5 takes the returned colour, and loan 6 without a due date gets band 0.
    const QList<QColor> expected{windowsColour(defaults.bands[0]),
                                 windowsColour(defaults.bands[1]),
                                 windowsColour(defaults.bands[2]),
                                 windowsColour(defaults.bands[6]),
                                 windowsColour(65280),
                                 windowsColour(defaults.bands[0])};
    for (int row = 0; row < 6; ++row)
        QCOMPARE(env.background(row), expected.at(row));
    // Empty dates are blank; real ones are shown.
    QCOMPARE(env.shown(0, "returned"), QString());
    QCOMPARE(env.shown(5, "dateto"), QString());
    // Dates are shown as day.month.year with seconds under the Czech locale; loan 5 was returned
    // at now - 1, which is 01.03.2026 10:00.
    QCOMPARE(env.shown(4, "returned"), QStringLiteral("01.03.2026 10:00:00"));
    QCOMPARE(env.shown(0, "dateto"), QStringLiteral("27.02.2026 22:00:00"));

    env.clickTitle(QStringLiteral("customer"));
    // The first click sorts ascending and replaces the statement's own order by id with an order
    // that uses the Czech collation.
    QVERIFY(env.list().statement().endsWith(QStringLiteral("order by customer collate vornik_cs asc")));
    QCOMPARE(env.ids(), (QList<qint64>{6, 5, 2, 1, 3, 4})); // Czech order: "Č" right after "B"
    env.clickTitle(QStringLiteral("customer"));
    // A second click on the same title flips the direction, rewriting only the order by clause of
    // the statement.
    QCOMPARE(env.list().statement(), QStringLiteral("select * from loans order by customer collate vornik_cs desc"));
    QCOMPARE(env.ids(), (QList<qint64>{4, 3, 1, 2, 5, 6}));
    QCOMPARE(env.background(4), windowsColour(65280)); // loan 5, returned

    // The default filter, sorted by the due date the other way round.
    env.trigger("zapobnovitdfiltra");
    // The default filter drops returned loan 5 and puts loan 6 first, since its due date of 1.0 is
    // the lowest.
    QCOMPARE(env.ids(), (QList<qint64>{6, 1, 2, 3, 4}));
    // The default statement already sorts ascending by dateto, so a single click on that title
    // goes straight to descending.
    env.clickTitle(QStringLiteral("dateto"));
    QCOMPARE(env.list().statement(), QStringLiteral("select * from loans where returned<10 order by dateto desc"));
    QCOMPARE(env.ids(), (QList<qint64>{4, 3, 2, 1, 6}));
    QCOMPARE(env.dialogs->shown.size(), 0);

    // Optional screenshot output: it runs only when the variable names a folder and asserts
    // nothing.
    if (qEnvironmentVariableIsSet("VORNIK_SCREENSHOTS")) {
        env.applyFilter(QStringLiteral("všechny"));
        env.list().positionOn(2);
        env.window->resize(1200, 420);
        QCoreApplication::processEvents();
        env.window->grab().save(qEnvironmentVariable("VORNIK_SCREENSHOTS") + QStringLiteral("/loanslist.png"));
    }
}

void TestLoansList::firstColumn_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("field");
    // Each row pairs extra settings lines with the field the first grid column is expected to
    // show: a prefix setting or the own-counter switch both bring up ownnumber.
    QTest::newRow("plain ids") << QByteArray() << "id";
    QTest::newRow("prefix") << QByteArray("ciselnaradale=Z-\r\n") << "ownnumber";
    QTest::newRow("own counter") << QByteArray("vlastnipocitadlochb=1\r\n") << "ownnumber";
}

void TestLoansList::firstColumn()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, field);
    Env env(testFilters, setup);
    env.fill();
    // Overwrites ownnumber with a prefixed value, so the first cell tells which field is
    // displayed: loan 1 shows "1" as id and "Z-1" as ownnumber.
    env.dm.db().exec(QStringLiteral("update loans set ownnumber='Z-' || cast(id as text)"));
    // Reopening the default filter rebuilds the columns under the settings given to this Env.
    env.trigger("zapobnovitdfiltra");
    QCOMPARE(env.model().columns().first(), field);
    QCOMPARE(env.model().headerData(0, Qt::Horizontal).toString(), env.dm.lex(Lexicon::LoanNumberTitle));
    // Row 1 is loan 1 under the default order 6, 1, 2, 3, 4.
    QCOMPARE(env.shown(1, field), field == QLatin1String("id") ? QStringLiteral("1") : QStringLiteral("Z-1"));
    // The action for editing a loan's own number is visible only when the first column is
    // ownnumber.
    QCOMPARE(env.window->action(QStringLiteral("upravitlvlcislozapa"))->isVisible(), field != QLatin1String("id"));
}

void TestLoansList::coloursFollowSettings()
{
    Env env;
    env.fill();
    env.trigger("zapobnovitdfiltra"); // 6, 1, 2, 3, 4
    SettingsPages& pages = env.window->settingsPages();
    // The spy proves the model announces the recolouring, so the grid repaints without the filter
    // being run again.
    QSignalSpy changed(&env.model(), &QAbstractItemModel::dataChanged);
    // Band 1 now ends at 6 days: the loan due in exactly 7 days moves to band 2.
    child<QSpinBox>(pages, "zapdnu1spine")->setValue(6);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(env.background(2), windowsColour(LoanColours().bands[2]));
    child<ColorSwatch>(pages, "zapnuladnus")->setBgr(0x00FF0000); // blue, as the settings file writes it
    // Rows 0 and 1 are loans 6 and 1, both in band 0, so both pick up the new colour at once, and
    // the window stores it as the current colours.
    QCOMPARE(env.background(0), QColor(Qt::blue));
    QCOMPARE(env.background(1), QColor(Qt::blue));
    QCOMPARE(env.window->currentColours().bands[0], 0x00FF0000u);
}

void TestLoansList::statusLineAndDoubleClick()
{
    Env env;
    env.fill();
    env.trigger("zapobnovitdfiltra"); // 6, 1, 2, 3, 4
    QAction* attachments = env.window->action(QStringLiteral("zapprilohya"));
    // The list opens on row 0, loan 6, whose empty due date gives the no-due-date text instead of
    // a remaining time.
    QCOMPARE(env.list().statusText(), env.dm.lex(Lexicon::NoDueDate)); // the loan without a due date
    env.grid()->setFocus();
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QCOMPARE(env.list().currentKey(), qint64(1));
    // Loan 1 is due 2.5 days before the clock, which the status line splits into -2 days and 12
    // hours.
    QCOMPARE(env.list().statusText(), env.dm.lex(Lexicon::OpenLoanRemaining) + QStringLiteral(" -2 ") +
                                          env.dm.lex(Lexicon::Days) + QStringLiteral(" 12 ") +
                                          env.dm.lex(Lexicon::Hours));
    // The attachments action carries a hasAttachments property that follows the current row; only
    // loan 2 has an attachment.
    QCOMPARE(attachments->property("hasAttachments").toBool(), false);
    QTest::keyClick(env.grid(), Qt::Key_Down);
    QCOMPARE(env.list().currentKey(), qint64(2));
    QCOMPARE(attachments->property("hasAttachments").toBool(), true);
    QVERIFY(env.list().statusText().contains(QStringLiteral(" 7 ")));
    QTest::keyClick(env.grid(), Qt::Key_Up);
    QCOMPARE(env.list().currentKey(), qint64(1));
    QCOMPARE(attachments->property("hasAttachments").toBool(), false);

    // A double click opens the loan under the mouse.
    LoanCardDialog card(env.dm, env.window.get());
    // The card dialog is handed to the window so the double click opens it; the zero timer runs
    // inside its modal loop, notes the loan id and closes it.
    env.window->setLoanCard(&card);
    qint64 opened = 0;
    QTimer::singleShot(0, &card, [&] {
        opened = card.loanId();
        card.reject();
    });
    const QRect row4 = env.grid()->visualRect(env.model().index(4, 1));
    // As the desktop delivers one: press, release, the double click, release.
    QTest::mouseClick(env.grid()->viewport(), Qt::LeftButton, {}, row4.center());
    // The events are sent in the order a desktop produces them so the grid does not treat the
    // second press as an extra single click.
    QTest::mouseDClick(env.grid()->viewport(), Qt::LeftButton, {}, row4.center());
    QTest::mouseRelease(env.grid()->viewport(), Qt::LeftButton, {}, row4.center());
    QCOMPARE(opened, qint64(4));
    // Clears the window's pointer before the local card goes out of scope at the end of the
    // function.
    env.window->setLoanCard(nullptr);

    // A click on a row refreshes the line for that row.
    const QRect row3 = env.grid()->visualRect(env.model().index(3, 1));
    QTest::mouseClick(env.grid()->viewport(), Qt::LeftButton, {}, row3.center());
    QCOMPARE(env.list().currentKey(), qint64(3));
}

void TestLoansList::deletion()
{
    Env env;
    env.fill();
    env.trigger("zapobnovitdfiltra"); // 6, 1, 2, 3, 4
    QVERIFY(env.list().positionOn(3));

    // Answers are consumed in order; No must leave the loan and the grid untouched.
    env.dialogs->answers << Dialogs::No;
    env.trigger("zaptrvaleodstranita");
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::Question));
    // The question ends with the id of the current loan.
    QCOMPARE(env.dialogs->shown.at(0).text, env.dm.lex(Lexicon::DeleteLoanQuestion) + QStringLiteral(" 3?"));
    QCOMPARE(env.ids(), (QList<qint64>{6, 1, 2, 3, 4}));

    env.dialogs->answers << Dialogs::Yes;
    env.trigger("zaptrvaleodstranita");
    QCOMPARE(env.ids(), (QList<qint64>{6, 1, 2, 4}));
    // After deletion the cursor moves to the row that now occupies the deleted row's position,
    // here loan 4.
    QCOMPARE(env.list().currentKey(), qint64(4)); // the row that took its place
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from loans where id=3")).toInt(), 0);

    // The highest id freed is given out again.
    QVERIFY(env.list().positionOn(6));
    env.dialogs->answers << Dialogs::Yes;
    env.trigger("zaptrvaleodstranita");
    // Deleting loan 6, the highest id, lets the next insert take id 6 again, because the new id
    // follows the largest id left, which is 5.
    QCOMPARE(env.dm.db().insert(QStringLiteral("insert into loans(customer) values('nová')"), {}, QStringLiteral("id")),
             qint64(6));

    // A user without the right neither sees the action nor deletes through it.
    env.dm.globals().userType = QStringLiteral("user");
    env.dialogs->shown.clear();
    env.list().deleteCurrent();
    QCOMPARE(env.dialogs->shown.size(), 0);
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from loans")).toInt(), 5);
}

void TestLoansList::searches()
{
    Env env;
    env.fill();
    env.trigger("zapobnovitdfiltra");
    // Each case lists the ids expected after the search; the found ids are sorted before
    // comparing, because search results need not keep grid order.
    struct Case
    {
        const char* action;
        QString typed;
        QList<qint64> ids; // sorted
    };
    const QList<Case> cases{
        {"podlezapujcekza", QStringLiteral("o'brien"), {3}},
        {"podlezapujcekza", QStringLiteral("100%"), {4}},                   // not the "1000" of loan 1
        {"podlezapujcekza", QStringLiteral("NOVÁK kusů"), {1}},             // both words, different columns
        {"podlezapujcekza", QStringLiteral("'; drop table loans; --"), {}}, // found literally: nothing
        {"podleveciza", QStringLiteral("VRTAČKA"), {2, 4}},
        {"podleveciza", QStringLiteral("vrtačka bosch"), {4}},
        {"podleveciza", QStringLiteral("x' or '1'='1"), {}},
        {"podleveciza", QStringLiteral("_"), {}},
    };
    for (const Case& c : cases) {
        env.dialogs->shown.clear();
        env.dialogs->inputs << c.typed;
        env.trigger(c.action);
        QCOMPARE(env.dialogs->shown.size(), 1);
        QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::SearchCaption));
        // The prompt text comes from a different lexicon entry for the items search than for the
        // loan search.
        QCOMPARE(env.dialogs->shown.at(0).text, env.dm.lex(qstrcmp(c.action, "podleveciza") == 0 ? 129 : 128));
        QList<qint64> found = env.ids();
        std::sort(found.begin(), found.end());
        QVERIFY2(found == c.ids, qPrintable(c.typed));
    }
    // The injection-like inputs must leave every loan in place.
    QCOMPARE(env.dm.db().scalar(QStringLiteral("select count(*) from loans")).toInt(), 6);

    // Cancelled or blank: the list stays as it is.
    const QString before = env.list().statement();
    // A cancelled prompt (no value) and a blank entry must both leave the statement as it was.
    env.dialogs->inputs << std::nullopt << QStringLiteral("   ");
    env.trigger("podlezapujcekza");
    env.trigger("podleveciza");
    QCOMPARE(env.list().statement(), before);
}

void TestLoansList::missingFilterFile()
{
    {
        // With an empty filter text the start is expected to warn once that the filter file is
        // missing, naming its full path in the caption, with only an OK button.
        Env env(QByteArray{});
        const QString path = env.folder.file(QStringLiteral("setup/filtryzapcs.txt"));
        QCOMPARE(env.dialogs->shown.size(), 1);
        QCOMPARE(env.dialogs->shown.at(0).caption, env.dm.lex(Lexicon::Error) + QStringLiteral(": ") + path);
        QCOMPARE(env.dialogs->shown.at(0).text, env.dm.lex(Lexicon::LoanFiltersMissing));
        QCOMPARE(env.dialogs->shown.at(0).icon, Dialogs::Icon::Warning);
        QCOMPARE(env.dialogs->shown.at(0).buttons, int(Dialogs::Ok));
        QVERIFY(env.window->filtersMenu()->actions().isEmpty());
        // Without a file the menu is empty, yet the list still opens the built-in default
        // statement.
        QCOMPARE(env.list().statement(), QStringLiteral("select * from loans where returned<10 order by dateto asc"));
        QVERIFY(env.list().model()->isOpen());

        // Asking to edit a missing file reports it in the status line and never calls the shell.
        env.trigger("upravitfiltryza");
        QCOMPARE(env.list().statusText(), env.dm.lex(Lexicon::LoanFiltersMissing) + QStringLiteral(": ") + path);
        QVERIFY(env.shell->edited.isEmpty());
    }

    // A file removed while the program runs: the item tells so by the file's name.
    Env running;
    // Removing the file after start leaves the items in place; picking one then reports the file
    // name only, and the list falls back to the default statement.
    QVERIFY(QFile::remove(running.folder.file(QStringLiteral("setup/filtryzapcs.txt"))));
    QVERIFY(running.applyFilter(QStringLiteral("všechny")));
    QCOMPARE(running.list().statusText(),
             running.dm.lex(Lexicon::LoanFiltersMissing) + QStringLiteral(": filtryzapcs.txt"));
    QCOMPARE(running.list().statement(), running.dm.globals().loansDefaultFilter);
}

void TestLoansList::refusedStatementThenGoodOne()
{
    Env env;
    env.fill();
    // A statement the database refuses shows an error that quotes it, leaves the model closed and
    // the list empty.
    QVERIFY(env.applyFilter(QStringLiteral("chybný")));
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown.at(0).icon, Dialogs::Icon::Error);
    QVERIFY(env.dialogs->shown.at(0).text.contains(QStringLiteral("nowhere")));
    QCOMPARE(env.model().rowCount(), 0);
    QVERIFY(!env.model().isOpen());
    // An empty list: the commands on the current loan do nothing.
    env.trigger("zaptrvaleodstranita");
    env.window->showLog();
    QCOMPARE(env.dialogs->shown.size(), 1);

    // A good statement after the refused one opens normally and raises no further dialog.
    QVERIFY(env.applyFilter(QStringLiteral("vrácené")));
    QCOMPARE(env.ids(), QList<qint64>{5});
    QCOMPARE(env.dialogs->shown.size(), 1);
    // A search after the refused statement still looks in every column of the loans.
    env.applyFilter(QStringLiteral("chybný"));
    // The search must still know the loans' columns even though the last statement failed, so the
    // note column is searched and loan 1 is found.
    env.dialogs->inputs << QStringLiteral("kusů");
    env.trigger("podlezapujcekza");
    QCOMPARE(env.ids(), QList<qint64>{1});
}

void TestLoansList::restoreKeepsRow()
{
    Env env;
    env.fill();
    env.applyFilter(QStringLiteral("všechny"));
    // Loan 4 is also in the default list, so restoring the default keeps it current and the status
    // line shows its remaining time.
    QVERIFY(env.list().positionOn(4));
    env.trigger("zapobnovitdfiltra");
    QCOMPARE(env.list().statement(), env.dm.globals().loansDefaultFilter);
    QCOMPARE(env.list().currentKey(), qint64(4));
    QVERIFY(env.list().statusText().startsWith(env.dm.lex(Lexicon::OpenLoanRemaining)));

    env.applyFilter(QStringLiteral("všechny"));
    // Loan 5 is returned and missing from the default list, so the cursor falls back to row 0.
    QVERIFY(env.list().positionOn(5)); // returned: not in the default list
    env.trigger("zapobnovitdfiltra");
    QCOMPARE(env.grid()->currentIndex().row(), 0);

    // "obnovit aktuální filtr" reads the rows again and stays on the loan.
    QVERIFY(env.list().positionOn(2));
    // Moving loan 2's due date 100 days back puts it just after loan 6, giving the order 6, 2, 1,
    // 3, 4.
    env.dm.db().exec(QStringLiteral("update loans set customer='Dvořáková-Malá', dateto=dateto-100 where id=2"));
    // The refresh reruns the current statement, keeps the same loan current and shows the changed
    // customer.
    env.trigger("zapobnovitafiltra");
    QCOMPARE(env.list().currentKey(), qint64(2));
    QCOMPARE(env.list().currentValue(QStringLiteral("customer")).toString(), QStringLiteral("Dvořáková-Malá"));
    QCOMPARE(env.ids(), (QList<qint64>{6, 2, 1, 3, 4}));
}

void TestLoansList::editFilters()
{
    Env env;
    env.fill();
    // The recording shell stands in for the editor: it appends a new filter line, so the test can
    // check that the menu is rebuilt after editing.
    env.shell->onEdit = [](const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("jen dvojka;select * from loans where id=2\r\n");
    };
    env.trigger("upravitfiltryza");
    QCOMPARE(env.shell->edited, QStringList{env.folder.file(QStringLiteral("setup/filtryzapcs.txt"))});
    QVERIFY(env.applyFilter(QStringLiteral("jen dvojka")));
    QCOMPARE(env.ids(), QList<qint64>{2});

    // A line removed while the program runs: each item runs the line now at its position.
    QFile file(env.folder.file(QStringLiteral("setup/filtryzapcs.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes the file back without its first line; every line moves up one position.
    file.write(testFilters.mid(testFilters.indexOf('\n') + 1));
    file.close();
    QVERIFY(env.applyFilter(QStringLiteral("nevrácené")));
    QCOMPARE(env.list().statement(), QStringLiteral("select * from loans order by id"));
}

void TestLoansList::columnLayout()
{
    Env env;
    env.fill();
    env.trigger("zapobnovitdfiltra");
    QTableView* grid = env.grid();
    QHeaderView* header = grid->horizontalHeader();
    const int note = env.column(QStringLiteral("note"));

    // The chooser refuses to hide every column and leaves the grid as it was.
    {
        // The chooser lists one entry per header section; with every entry unchecked, accept warns
        // that one column is required and ends rejected.
        ColumnChooser chooser(
            grid, env.dm.dialogs(),
            {env.dm.lex(Lexicon::ChooseColumns), env.dm.lex(Lexicon::Warning), env.dm.lex(Lexicon::OneColumnRequired)});
        QCOMPARE(chooser.windowTitle(), env.dm.lex(Lexicon::ChooseColumns));
        QCOMPARE(chooser.columns()->count(), header->count());
        for (int i = 0; i < chooser.columns()->count(); ++i)
            chooser.columns()->item(i)->setCheckState(Qt::Unchecked);
        chooser.accept();
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(env.dialogs->shown.last().text, env.dm.lex(Lexicon::OneColumnRequired));
        QCOMPARE(env.dialogs->shown.last().caption, env.dm.lex(Lexicon::Warning));
        // The refused choice changes nothing on the grid.
        QVERIFY(!header->isSectionHidden(0));
    }

    // Through the pop-up command: the note column hidden, stored at once.
    bool ran = false;
    // The chooser opens modally from the action, so a zero timer inside its loop is what finds it,
    // unchecks the note column and accepts.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<ColumnChooser*>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        ran = true;
        for (int i = 0; i < chooser->columns()->count(); ++i) {
            if (chooser->columns()->item(i)->text() == env.dm.lex(Lexicon::NoteTitle))
                chooser->columns()->item(i)->setCheckState(Qt::Unchecked);
        }
        chooser->accept();
    });
    env.list().chooseColumnsAction()->trigger();
    QVERIFY(ran);
    QVERIFY(header->isSectionHidden(note));
    // The hidden column is stored as soon as the chooser closes, not when the window closes.
    QCOMPARE(stored(env.storedLayout(), QStringLiteral("note")).visible, false);

    // Moves and resizes are written without waiting for the close.
    header->resizeSection(env.column(QStringLiteral("customer")), 233);
    QCOMPARE(stored(env.storedLayout(), QStringLiteral("customer")).width, 233);
    header->moveSection(header->visualIndex(env.column(QStringLiteral("customer"))), 0);
    QCOMPARE(env.storedLayout().first().name, QStringLiteral("customer"));

    // Another statement keeps the layout.
    env.applyFilter(QStringLiteral("všechny"));
    // Opening another statement rebuilds the model but keeps the widths, order and hidden columns.
    QCOMPARE(header->sectionSize(env.column(QStringLiteral("customer"))), 233);
    QVERIFY(header->isSectionHidden(note));

    // The widths action sets every column back to 100 pixels and stores the result, so the stored
    // and live widths agree.
    env.list().columnWidthsAction()->trigger();
    const QList<GridColumn> reset = env.storedLayout();
    QCOMPARE(stored(reset, QStringLiteral("customer")).width, header->sectionSize(env.column("customer")));
    QCOMPARE(stored(reset, QStringLiteral("customer")).width, 100); // every column back to 100 pixels
    QCOMPARE(stored(reset, QStringLiteral("datefrom")).width, 100);

    // The next start shows the same columns.
    env.window.reset();
    env.window = std::make_unique<MainWindow>(env.dm);
    QVERIFY(env.window->start(nullptr));
    env.window->show();
    QCOMPARE(env.grid()->horizontalHeader()->visualIndex(env.column(QStringLiteral("customer"))), 0);
    QVERIFY(env.grid()->horizontalHeader()->isSectionHidden(env.column(QStringLiteral("note"))));
}

void TestLoansList::languageSwitch()
{
    Env env;
    // Puts an English lexicon and an English filter file into the program folder; the filter file
    // uses bare LF line ends and marks its first line as default.
    QDir().mkpath(env.folder.file(QStringLiteral("setup/lng")));
    QVERIFY(QFile::copy(TestEnv::resourcesDir() + QStringLiteral("setup/lng/english.lng"),
                        env.folder.file(QStringLiteral("setup/lng/english.lng"))));
    env.folder.writeText(
        QStringLiteral("setup/filtryzapen.txt"),
        "all;select * from loans order by id desc;default\nopen;select * from loans where returned<10\n");
    const QString czech = env.model().headerData(0, Qt::Horizontal).toString();
    // Switching language must signal the header change so the visible titles are retitled in
    // place.
    QSignalSpy retitled(&env.model(), &QAbstractItemModel::headerDataChanged);
    QVERIFY(env.dm.language().setLanguage(QStringLiteral("en")));
    QVERIFY(!retitled.isEmpty());
    QCOMPARE(env.model().headerData(0, Qt::Horizontal).toString(), env.dm.lex(Lexicon::LoanNumberTitle));
    QVERIFY(env.dm.lex(Lexicon::LoanNumberTitle) != czech);
    // The menu and the default now come from the English file.
    QVERIFY(env.filterItem(QStringLiteral("open")));
    // The default filter is taken from the English file's line marked default.
    QCOMPARE(env.dm.globals().loansDefaultFilter, QStringLiteral("select * from loans order by id desc"));
    // The layout is kept by field names, not by the titles.
    env.list().saveLayout();
    QCOMPARE(env.storedLayout().first().name, QStringLiteral("id"));
}

QTEST_MAIN(TestLoansList)
#include "tst_loanslist.moc"
