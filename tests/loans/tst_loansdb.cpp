/*
 * Tests loan searches, item searches, loan deletion and the filter files the program ships,
 * against a real database for each engine that TestEnv::engines lists. Each search row shares one
 * filled fixture per engine. searchFixture builds it the first time it is asked for and keeps it
 * in m_fixtures until cleanupTestCase, so the search rows check that they leave the row counts
 * unchanged. The deletion and filter tests build a fresh fixture for each row, because they drop
 * tables or remove rows. statementText checks the generated SQL text without running it.
 */
#include "DayNumber.h"
#include "FilterFile.h"
#include "Lexicon.h"
#include "LikeCondition.h"
#include "LoanDeletion.h"
#include "LoanFields.h"
#include "LoanSearch.h"
#include "LoansFixture.h"
#include "ScriptedDialogs.h"
#include "SearchIndex.h"
#include "TitleSort.h"

#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// Takes the list by value, so sorting here never reorders the caller's list. An empty list gives
// an empty string, which matches the rows that expect no hits.
QString idText(QList<qint64> ids, bool sorted)
{
    if (sorted)
        std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestLoansDb : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { m_fixtures.clear(); }

    void statementText();
    void searchLoans_data();
    void searchLoans();
    void searchThings_data();
    void searchThings();
    void deleteWithReseed_data() { enginesData(); }
    void deleteWithReseed();
    void failedDeletionLeavesAll_data() { enginesData(); }
    void failedDeletionLeavesAll();
    void deletionAction_data() { enginesData(); }
    void deletionAction();
    void shippedFilterFiles_data() { enginesData(); }
    void shippedFilterFiles();

private:
    // One filled database per engine, shared by the search cases.
    LoansFixture& searchFixture(const QString& engine);
    // Keyed by engine name. The fixtures live until cleanupTestCase clears the map.
    std::map<QString, std::unique_ptr<LoansFixture>> m_fixtures;
};

LoansFixture& TestLoansDb::searchFixture(const QString& engine)
{
    // operator[] inserts a null pointer on first use, so a null here means this engine's fixture
    // has not been built yet.
    auto& f = m_fixtures[engine];
    if (f)
        return *f;
    f = std::make_unique<LoansFixture>(engine);
    // Loan n is due on day base + n, so a later id is due later. A statement sorted newest due
    // date first therefore lists ids in descending order, except loan 7, which is moved below to
    // the earliest due date.
    const double base = 45000;
    auto loan = [&](int n, const QString& customer, const QString& column, const QString& text) {
        QVariantMap v{{QStringLiteral("customer"), customer}, {QStringLiteral("dateto"), base + n}};
        if (!column.isEmpty())
            v.insert(column, text);
        // Each loan must receive id n, so that the expected id lists can name rows by number.
        QCOMPARE(f->loan(v), qint64(n));
    };
    // The texts carry characters that are special to LIKE patterns, SQL string literals and the
    // index's query language: apostrophe, percent, underscore, bracket, '!', backslash and U+01C0.
    // Each search row looks for one of them.
    loan(1, "Novák Jan", "note", "O'Brien přijde");
    loan(2, "NOVÁK Petr", "note", "100% sleva");
    loan(3, "Dvořák", "accessories", "[x] kufr, a_b kód");
    loan(4, "Svoboda", "note", "100 kusů axb x 7\u01C08");
    loan(5, "Černá", "note", "wow! C:\\temp\\x, od 5.4.2023");
    loan(6, "novák Eva", "things", "vrtačka");
    // Dates at the edges: no date at all (past the last day there is), and a moment before midnight, which shows
    // as the day it belongs to with the time 24:00:00.
    loan(7, "Hraniční", "returned", "2958466.5");
    f->db.exec("update loans set dateto=45000.99999999999 where id=7");
    f->db.exec("update loans set things='vrtačka Bosch' where id=1");
    // Dates and numbers the grid shows as "16.3.2023" (day 45001), "12,5" and "1250".
    f->db.exec("update loans set price=12.5 where id=2");
    f->db.exec("update loans set price=1250 where id=4");
    // The half day shows as the time 12:00:00, which the "time of a date" row finds.
    f->db.exec("update loans set returned=45010.5 where id=5");
    // A date long after the others: 1.2.2150.
    f->db.exec("update loans set returned=91344 where id=3");
    // Loan 1 gets two items. A search needs all its words within one item, so "vrtačka kufr" finds
    // no loan.
    f->thing(1, "Vrtačka Bosch");
    f->thing(1, "Kufr");
    f->thing(2, "vrtačka Makita");
    f->thing(3, "Bruska 100%");
    f->thing(4, "Bruska 1000 W");
    f->thing(6, "vrtačka Bosch");
    return *f;
}

void TestLoansDb::statementText()
{
    using SearchStatement::Use;
    const QStringList words{"A", "1"};
    // "bad name" names no loan field and adds no condition to the statement below.
    const auto source = LoanSearch::source({"id", "customer", "bad name"});
    // A number column is looked at only for a word its shown text can hold.
    QCOMPARE(SearchStatement::allWords(source, words, ConnectionInfo::Engine::SQLite, Use::Scan),
             QStringLiteral("select * from loans where (customer like '%A%' escape '!') AND (coalesce(cast(id as "
                            "text),'') like '%1%' escape '!' or customer like '%1%' escape '!') order by dateto DESC"));
    // When no column can hold the word, the condition is 1=0, which matches no row.
    QCOMPARE(
        SearchStatement::allWords(LoanSearch::source({"id"}), {"x"}, ConnectionInfo::Engine::PostgreSQL, Use::Scan),
        QStringLiteral("select * from loans where (1=0) order by dateto DESC"));
    // Every word must appear in the same description, so the words are joined by and.
    QCOMPARE(LoanSearch::thingsStatement({"a", "b"}, ConnectionInfo::Engine::SQLite),
             QStringLiteral("select borrowedid from loanthings where description like '%a%' escape '!' and "
                            "description like '%b%' escape '!'"));
    // With no words there is no statement, so the result is an empty string.
    QCOMPARE(SearchStatement::allWords(source, {}, ConnectionInfo::Engine::SQLite, Use::Index), QString());
    // The trigram index finds words of three characters, shorter ones are looked for in the rows' texts; a
    // quote stays inside its phrase.
    QCOMPARE(
        SearchStatement::allWords(LoanSearch::source({"id", "customer"}), {"ab", "x\"y'z"},
                                  ConnectionInfo::Engine::SQLite, Use::Index),
        QStringLiteral("select * from loans where id in (select rowid from loans_texts where loans_texts "
                       "match '\"x\"\"y''z\"') AND (customer like '%ab%' escape '!') AND (customer like '%x\"y''z%' "
                       "escape '!') order by dateto DESC"));
    // Runs of spaces at either end are dropped, but a double space inside the text leaves one
    // empty word.
    QCOMPARE(SearchStatement::words("  a  b "), (QStringList{"a", "", "b"}));
    QCOMPARE(SearchStatement::words("   "), QStringList());
    // '!', '%' and '_' are each escaped with '!', and the result is wrapped in '%' so the text is
    // found anywhere.
    QCOMPARE(LikeCondition::containsPattern("1!0%_"), QStringLiteral("%1!!0!%!_%"));
    // The apostrophe is doubled. SQLite keeps the backslash as it is, while PostgreSQL gets an E''
    // literal with the backslash doubled.
    QCOMPARE(LikeCondition::literal("O'B\\", ConnectionInfo::Engine::SQLite), QStringLiteral("'O''B\\'"));
    QCOMPARE(LikeCondition::literal("O'B\\", ConnectionInfo::Engine::PostgreSQL), QStringLiteral("E'O''B\\\\'"));
}

void TestLoansDb::searchLoans_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ids"); // in the statement's order: newest due date first

    // Each case becomes one data row for each engine. Loan 7 comes last whenever it matches,
    // because its due date is the earliest.
    const QList<std::pair<const char*, std::pair<QString, QString>>> cases{
        {"lower case", {"novák", "6,2,1"}},
        {"upper case", {"NOVÁK", "6,2,1"}},
        {"mixed case", {"čERNÁ", "5"}},
        {"two words in different columns", {"novák vrtačka", "6,1"}},
        {"two spaces add an empty word", {"novák  vrtačka", "6,1"}},
        {"both words needed", {"novák bosch", "1"}},
        {"apostrophe", {"O'Brien", "1"}},
        {"percent sign", {"100%", "2"}},
        {"underscore", {"a_b", "3"}},
        {"bracket", {"[x]", "3"}},
        {"escape character", {"wow!", "5"}},
        {"backslash", {"C:\\temp", "5"}},
        {"backslash before apostrophe", {"\\'", ""}},
        {"statement breaker", {"'; drop table loans; --", ""}},
        {"quote of the index's query language", {"\"novák", ""}},
        {"short word", {"ák", "6,3,2,1"}},
        {"short and long word", {"ák bosch", "1"}},
        {"date as shown", {"16.3.2023", "1"}},
        {"date with leading zeros", {"16.03.2023", "1"}},
        {"month and year", {"3.2023", "6,5,4,3,2,1,7"}},
        {"time of a date", {"12:00:00", "5"}},
        {"a row with a date past the last day", {"hraniční", "7"}},
        {"date and time of a moment before midnight", {"15.3.2023 24:00:00", "7"}},
        {"date in a text", {"5.4.2023", "5"}},
        {"date of a far year", {"1.2.2150", "3"}},
        {"month of a far year", {"2.2150", "3"}},
        {"part of a date a day of every month holds", {"1.2", "3"}},
        {"dotted word no date holds", {"2023.", ""}},
        {"stored day number is not shown", {"45001", ""}},
        {"decimal comma", {"12,5", "2"}},
        {"whole number without decimals", {"1250", "4"}},
        {"letters never in a number", {"12,5x", ""}},
        {"a dot is not the letter the index writes for it", {"7.8", ""}},
        {"that letter itself", {"7\u01C08", "4"}},
    };
    // The row name holds both the engine and the case, so a failure names both.
    for (const QString& engine : TestEnv::engines()) {
        for (const auto& [name, c] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << c.first << c.second;
    }
}

void TestLoansDb::searchLoans()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QFETCH(QString, ids);
    LoansFixture& f = searchFixture(engine);
    const QStringList words = SearchStatement::words(text);
    const auto all = LoanSearch::source(LoanFields::names());
    const auto shown = LoanSearch::source({"customer", "dateto", "price", "returned", "things", "note", "accessories"});
    // The trigram table must exist in the shared fixture, because the Index and IndexInOrder uses
    // below depend on it.
    QVERIFY(SearchIndex::exists(f.db, *SearchIndex::find("loans")));
    // The same rows by a scan and through the index, for every column and for the ones a list shows.
    // Dates through the runs of days of the loans' window, or of part of it, or by their texts alone.
    const ShownDays::Window window = SearchIndex::daysOf(f.db, *SearchIndex::find("loans"));
    // From 15.3.2023; the date in 2150 stretches it to the end of the two centuries the runs are counted in.
    QCOMPARE(window.start, 45000);
    QCOMPARE(window.end, ShownDays::century().end);
    // There are 2 column sets, 3 uses and 3 windows (the whole window, a three-day slice and an
    // empty window), so 18 statements run. Each one must return the same ids in the same order.
    for (const auto& source : {all, shown}) {
        for (const auto use :
             {SearchStatement::Use::Scan, SearchStatement::Use::Index, SearchStatement::Use::IndexInOrder}) {
            for (const ShownDays::Window& days :
                 {window, ShownDays::Window{window.start + 2, window.start + 5}, ShownDays::Window{}}) {
                const QString sql = SearchStatement::allWords(source, words, f.db.engine(), use, days);
                QCOMPARE(idText(f.ids(sql), false), ids);
            }
        }
    }
    // allWordsStatement is the entry point the program calls, and it chooses between scan and
    // index by itself.
    const QString sql = LoanSearch::allWordsStatement(f.db, words, LoanFields::names());
    // Words of three characters and more are looked for through the index, shorter ones in the rows.
    if (std::any_of(words.begin(), words.end(), [](const QString& word) { return word.size() >= 3; }))
        QVERIFY(sql.contains("loans_texts"));
    QCOMPARE(idText(f.ids(sql), false), ids);
    // The searches have left the shared fixture with its 7 loans.
    QCOMPARE(f.count("select count(*) from loans"), 7);
    // A title click on the search result keeps the search and changes only the order.
    QCOMPARE(idText(f.ids(sortedStatement(sql, "id")), false), idText(f.ids(sql), true));
}

void TestLoansDb::searchThings_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ids");

    const QList<std::pair<const char*, std::pair<QString, QString>>> cases{
        {"one word, any case", {"VRTAČKA", "1,2,6"}},
        {"two words in one item", {"vrtačka bosch", "1,6"}},
        {"words in different items", {"vrtačka kufr", ""}},
        {"percent sign", {"100%", "3"}},
        {"apostrophe", {"O'Brien", ""}},
        {"statement breaker", {"'; drop table loanthings; --", ""}},
    };
    for (const QString& engine : TestEnv::engines()) {
        for (const auto& [name, c] : cases)
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << c.first << c.second;
    }
}

void TestLoansDb::searchThings()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QFETCH(QString, ids);
    LoansFixture& f = searchFixture(engine);
    // Takes the database, because it looks up the matching items before it builds the loans
    // statement.
    const QString sql = LoanSearch::byItemsStatement(f.db, SearchStatement::words(text));
    // Sorted, because these rows do not check the order of the hits.
    QCOMPARE(idText(f.ids(sql), true), ids);
    if (ids.isEmpty())
        QCOMPARE(sql, QStringLiteral("select * from loans where id<0"));
    QCOMPARE(f.count("select count(*) from loanthings"), 6);
}

void TestLoansDb::deleteWithReseed()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    // Three loans, each with one item and one attachment.
    for (int i = 1; i <= 3; ++i) {
        const qint64 id = f.loan({{"customer", QString("c%1").arg(i)}});
        f.thing(id, "věc");
        f.attachment(id, "a.pdf");
    }
    // Removing a loan also removes its items and attachments.
    LoanDeletion::remove(f.db, 3);
    QCOMPARE(idText(f.ids("select id from loans"), true), QStringLiteral("1,2"));
    QCOMPARE(idText(f.ids("select borrowedid from loanthings"), true), QStringLiteral("1,2"));
    QCOMPARE(idText(f.ids("select borrowedid from loanattachments"), true), QStringLiteral("1,2"));
    QCOMPARE(f.loan({{"customer", "nová"}}), qint64(3)); // the freed top id is given out again

    // Once every loan is gone, both child tables are empty and the next new loan starts again at
    // id 1.
    for (qint64 id : {1, 2, 3})
        LoanDeletion::remove(f.db, id);
    QCOMPARE(f.count("select count(*) from loanthings") + f.count("select count(*) from loanattachments"), 0);
    QCOMPARE(f.loan({{"customer", "první"}}), qint64(1));
}

void TestLoansDb::failedDeletionLeavesAll()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    const qint64 id = f.loan({{"customer", "c"}});
    f.thing(id, "věc");
    f.db.exec("drop table loanattachments"); // the third step fails
    // A DbError is thrown. The loan and its item are still there, so the steps that came before
    // the failing one were undone.
    QVERIFY_THROWS_EXCEPTION(DbError, LoanDeletion::remove(f.db, id));
    QCOMPARE(f.count("select count(*) from loans"), 1);
    QCOMPARE(f.count("select count(*) from loanthings"), 1);
}

void TestLoansDb::deletionAction()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    const Lexicon lexicon;
    // ScriptedDialogs answers each dialog from the answers queue in order and records every dialog
    // it shows in shown.
    ScriptedDialogs dialogs;
    const qint64 id = f.loan({{"customer", "c"}, {"ownnumber", "Z-7"}});

    // A No answer deletes nothing, returns false and shows exactly one question.
    dialogs.answers.enqueue(Dialogs::No);
    QVERIFY(!LoanDeletion::deleteCurrent(f.db, dialogs, lexicon, id, "Z-7"));
    QCOMPARE(f.count("select count(*) from loans"), 1);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).caption, QStringLiteral("otázka"));
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("Opravdu trvale vymazat zápůjčku s evidenčním číslem: Z-7?"));
    QCOMPARE(dialogs.shown.at(0).icon, Dialogs::Icon::Information);
    QCOMPARE(dialogs.shown.at(0).buttons, Dialogs::Yes | Dialogs::No);

    // With the items table gone, a Yes answer makes the deletion fail. deleteCurrent shows an
    // error dialog instead of throwing, returns false and keeps the loan.
    f.db.exec("drop table loanthings");
    dialogs.answers.enqueue(Dialogs::Yes);
    QVERIFY(!LoanDeletion::deleteCurrent(f.db, dialogs, lexicon, id, "Z-7"));
    QCOMPARE(dialogs.shown.last().caption, QStringLiteral("chyba"));
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Error);
    QVERIFY(dialogs.shown.last().text.startsWith(QStringLiteral("Chyba během odstraňování záznamu.: ")));
    QCOMPARE(f.count("select count(*) from loans"), 1);

    // Once the table is back, the same call succeeds and the loan is gone.
    f.db.exec("create table loanthings (id integer primary key, borrowedid integer, description text)");
    dialogs.answers.enqueue(Dialogs::Yes);
    QVERIFY(LoanDeletion::deleteCurrent(f.db, dialogs, lexicon, id, "Z-7"));
    QCOMPARE(f.count("select count(*) from loans"), 0);
}

// The filter files the program ships: every line runs on the engine, the first line is each list's default, the
// two languages offer the same statements, and the filters by today's date pick the right rows.
void TestLoansDb::shippedFilterFiles()
{
    QFETCH(QString, engine);
    LoansFixture f(engine);
    // Two days either side of the edges, so a server counting "today" in another time zone agrees.
    const double today = DayNumber::fromDate(QDate::currentDate());
    // Only these ids are compared with the filter lines' results. The loan due in 20 days and the
    // returned loan must not appear on those lines.
    const qint64 overdue = f.loan({{"dateto", today - 2}});
    const qint64 soon = f.loan({{"dateto", today + 3}});
    f.loan({{"dateto", today + 20}});
    f.loan({{"dateto", today - 5}, {"returned", today - 1}});
    const qint64 noDate = f.loan({{"customer", "bez data"}});
    // Inserts a device and returns its new devicenumber.
    auto device = [&](double nextdate, int active) {
        return f.db.insert("insert into devices(devicename,nextdate,active) values('d',:pnextdate,:pactive)",
                           {{"pnextdate", nextdate}, {"pactive", active}}, "devicenumber");
    };
    const qint64 serviceOverdue = device(today - 2, 1);
    const qint64 serviceSoon = device(today + 10, 1);
    device(today + 60, 1);
    // An inactive device that is overdue must not appear in the line that picks overdue devices.
    device(today - 2, 0);
    f.db.exec("insert into contacts(firm,pico) values('Černá listina s.r.o.',1)");

    struct Shipped
    {
        const char* baseName;
        FilterFileKind kind;
        QMap<int, QList<qint64>> expected; // line -> the ids (first column) it selects, in order
    };
    const Shipped shipped[] = {
        {"filtryzap", FilterFileKind::loans(), {{2, {overdue}}, {3, {soon}}, {4, {noDate}}}},
        {"filtryzar", FilterFileKind::devices(), {{2, {serviceOverdue}}, {3, {serviceSoon}}}},
        {"filtryadr", FilterFileKind::contacts(), {{1, {1}}}},
    };
    for (const Shipped& s : shipped) {
        QStringList statements;
        for (const char* language : {"cs", "en"}) {
            const QString name = QLatin1String(s.baseName) + QLatin1String(language) + QStringLiteral(".txt");
            FilterFile file;
            QVERIFY2(file.load(TestEnv::resourcesDir() + QStringLiteral("setup/") + name), qPrintable(name));
            QVERIFY2(file.count() >= 4, qPrintable(name));
            // defaultLine must choose the first line for this kind of list.
            QCOMPARE(file.defaultLine(s.kind), 0);
            QStringList these;
            for (int i = 0; i < file.count(); ++i) {
                const auto sql = file.statementAt(i);
                // Every line must yield a statement and a non-empty caption. The message names the
                // file and the line.
                QVERIFY2(sql && !file.lines().at(i).caption().isEmpty(), qPrintable(name + QString::number(i)));
                these << *sql;
                // A DbError is caught, so the failure report names the file and the engine's
                // message.
                try {
                    const QList<qint64> ids = f.ids(*sql);
                    if (s.expected.contains(i))
                        QCOMPARE(ids, s.expected.value(i));
                } catch (const DbError& e) {
                    QFAIL(qPrintable(name + QStringLiteral(": ") + e.message()));
                }
            }
            // The first language's statements become the reference, and the second language must
            // match them exactly, in the same order.
            if (statements.isEmpty())
                statements = these;
            else
                QCOMPARE(these, statements);
        }
    }
}

QTEST_GUILESS_MAIN(TestLoansDb)
#include "tst_loansdb.moc"
