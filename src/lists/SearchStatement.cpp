#include "SearchStatement.h"

#include "Database.h"
#include "LikeCondition.h"
#include "SearchIndex.h"
#include "ShownDays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace SearchStatement {

namespace {

using Engine = ConnectionInfo::Engine;

QStringList usableColumns(const Source& source)
{
    QStringList usable;
    for (const QString& column : source.columns) {
        if (LikeCondition::isPlainName(column) && !usable.contains(column))
            usable << column;
    }
    return usable.isEmpty() ? source.defaultColumns : usable;
}

// "(c1 like '%w%' or c2 like ...)" for each word, a column of dates or numbers only for a word its shown text can
// hold.
QStringList wordGroups(const Source& source, const QStringList& columns, const QStringList& words, Engine engine)
{
    QStringList groups;
    for (const QString& word : words) {
        QStringList terms;
        for (const QString& column : columns) {
            const SearchIndex::Kind kind = SearchIndex::kindOf(source.table, column);
            if (kind == SearchIndex::Kind::Text)
                terms << LikeCondition::contains(column, word, engine);
            else if (SearchIndex::canOccurIn(word, kind))
                terms << LikeCondition::textContains(SearchIndex::shownText(column, kind, engine), word, engine);
        }
        if (terms.isEmpty())
            terms << QStringLiteral("1=0");
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return groups;
}

// A phrase of the trigram tokenizer's query language: the word's characters and nothing else.
QString phrase(const QString& word)
{
    QString quoted = word;
    quoted.remove(QChar(0));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The trigram index finds words of three characters and more; shorter ones are compared with every row's texts.
bool isShort(const QString& word)
{
    return word.toUcs4().size() < 3;
}

// Whether a word holds a character the server's indexed form of the text replaces or brings in.
bool changedForIndex(const QString& word)
{
    for (const QChar c : word) {
        if (QStringView(u".,:\u01C0\u01C1\u01C2").contains(c))
            return true;
    }
    return false;
}

// The keys of the rows whose indexed text holds every word (each of three characters and more). A word cannot
// hold a space, so it never runs from one column's text into the next: the text holds the word exactly when one
// of the row's columns does.
QString keysHoldingWords(const SearchIndex::Table& table, const QStringList& words, Engine engine)
{
    const QString companion = SearchIndex::companionOf(table);
    QStringList conditions;
    if (engine == Engine::SQLite) {
        // A phrase of the word's trigrams, letter case folded.
        QStringList phrases;
        for (const QString& word : words)
            phrases << phrase(word);
        conditions << companion + QStringLiteral(" match ") +
                          LikeCondition::literal(phrases.join(QStringLiteral(" AND ")), engine);
    } else {
        // The server keeps the texts in lower case; the pattern is brought to it the same way (as ilike would
        // do), and the index reads the texts' punctuation as letters.
        for (const QString& word : words) {
            const QString pattern =
                QStringLiteral("lower(%1)").arg(LikeCondition::literal(LikeCondition::containsPattern(word), engine));
            const QString escape =
                QStringLiteral(" escape ") + LikeCondition::literal(QString(QChar(LikeCondition::Escape)), engine);
            conditions << QStringLiteral("vornik_trgmtext(body) like vornik_trgmtext(%1)").arg(pattern) + escape;
            // The indexed form stands for the text itself unless the word holds what that form changes.
            if (changedForIndex(word))
                conditions << QStringLiteral("body like ") + pattern + escape;
        }
    }
    const QString key = engine == Engine::SQLite ? QStringLiteral("rowid") : table.key;
    return QStringLiteral("select ") + key + QStringLiteral(" from ") + companion + QStringLiteral(" where ") +
           conditions.join(QStringLiteral(" and "));
}

// The most runs of days a word is looked for in, for all date columns together: beyond them the statement
// would grow past what the engines parse, and the dates' texts are compared instead.
constexpr int MostDayTerms = 240;

// The runs of days that show the word, or nothing when they are too many to be written out (or no window).
std::optional<QList<ShownDays::Run>> runsFor(const SearchIndex::Table& table, const QString& word,
                                             const ShownDays::Window& window)
{
    int columns = 0;
    for (const SearchIndex::Column& column : table.columns)
        columns += column.kind == SearchIndex::Kind::Day ? 1 : 0;
    if (window.isEmpty() || columns == 0)
        return std::nullopt;
    return ShownDays::runsHolding(word, window, MostDayTerms / columns);
}

// "c>=first and c<end" for each run of days.
QStringList runTerms(const QString& column, const QList<ShownDays::Run>& runs)
{
    QStringList terms;
    for (const ShownDays::Run& run : runs)
        terms << QStringLiteral("%1>=%2 and %1<%3").arg(column).arg(run.first).arg(run.end);
    return terms;
}

// A word of three characters and more that a date can hold ("3.2025", "2025"): in the indexed text of the row
// (its other columns, the times of its dates), or in a date column, a day of the window by its runs of days
// (through the column's index), any other day by its shown text.
QString dayWordCondition(const SearchIndex::Table& table, const QString& word, const ShownDays::Window& window,
                         Engine engine, const QString& key)
{
    QStringList terms{key + QStringLiteral(" in (") + keysHoldingWords(table, {word}, engine) + QLatin1Char(')')};
    const auto runs = runsFor(table, word, window);
    const QString start = QString::number(window.start), end = QString::number(window.end);
    for (const SearchIndex::Column& column : table.columns) {
        if (column.kind != SearchIndex::Kind::Day)
            continue;
        const QString& c = column.name;
        const QString shown =
            LikeCondition::textContains(SearchIndex::shownText(c, SearchIndex::Kind::Day, engine), word, engine);
        if (!runs) {
            terms << shown;
            continue;
        }
        terms << runTerms(c, *runs) << QStringLiteral("%1>=10 and %1<%2 and %3").arg(c, start, shown)
              << QStringLiteral("%1>=%2 and %3").arg(c, end, shown);
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The words by the way they are looked for: through the index together, each a date can hold on its own, or
// (shorter than three characters) in the columns' texts.
struct SortedWords
{
    QStringList indexed, dayWords, shortWords;
};

SortedWords sorted(const QStringList& words)
{
    SortedWords sorted;
    for (const QString& word : words) {
        if (isShort(word))
            sorted.shortWords << word;
        else if (ShownDays::canHold(word))
            sorted.dayWords << word;
        else
            sorted.indexed << word;
    }
    return sorted;
}

// The conditions of the words through the index: the words of three characters and more that no date holds,
// found in the index together, and each word a date can hold on its own. Shorter words are left to the caller.
QStringList indexedConditions(const SearchIndex::Table& table, const SortedWords& words,
                              const ShownDays::Window& window, Engine engine, Use use)
{
    // A "+" keeps the engine from fetching the rows by their keys: it reads the list in its order instead.
    const QString key = use == Use::IndexInOrder && engine == Engine::SQLite ? QLatin1Char('+') + table.key : table.key;
    QStringList conditions;
    for (const QString& word : words.dayWords)
        conditions << dayWordCondition(table, word, window, engine, key);
    if (words.indexed.isEmpty())
        return conditions;
    const QString keys = keysHoldingWords(table, words.indexed, engine);
    // The server's planner walks the list in its order and looks each row up in the index's table as soon as it
    // expects enough rows for a page; for a few thousand rows, fetching the keys first and then their rows is
    // several times quicker. An array of the keys makes it do that.
    if (engine == Engine::PostgreSQL && use == Use::Index)
        conditions.prepend(key + QStringLiteral(" = any(array(") + keys + QStringLiteral("))"));
    else
        conditions.prepend(key + QStringLiteral(" in (") + keys + QLatin1Char(')'));
    return conditions;
}

// The rows the server's planner expects the statement to give.
double expectedRows(Database& db, const QString& select)
{
    const QVariant plan = db.scalar(QStringLiteral("explain (format json) ") + select);
    return QJsonDocument::fromJson(plan.toString().toUtf8())
        .array()
        .at(0)
        .toObject()
        .value(QStringLiteral("Plan"))
        .toObject()
        .value(QStringLiteral("Plan Rows"))
        .toDouble();
}

// Whether the words find so many rows that reading the list in its order finds the first page sooner than
// fetching each row and sorting them all. SQLite counts: the words the index finds together, the days of the
// first word a date can hold column by column. The server's planner weighs the dates itself; the rows of the
// words its index finds are what it expects.
bool findsManyRows(Database& db, const SearchIndex::Table& table, const SortedWords& words,
                   const ShownDays::Window& window)
{
    constexpr int Many = 10000;
    if (db.engine() != Engine::SQLite)
        return !words.indexed.isEmpty() &&
               expectedRows(db, keysHoldingWords(table, words.indexed, db.engine())) >= Many;
    auto rows = [&db](const QString& select) {
        // One arg() for both: the statement may hold "%1" in its patterns.
        return db.scalar(QStringLiteral("select count(*) from (%1 limit %2)").arg(select, QString::number(Many)))
            .toInt();
    };
    // The dates of the first word a date can hold; without runs they are compared by text, a scan, which reads
    // the list in its order best.
    const auto runs = words.dayWords.isEmpty() ? std::nullopt : runsFor(table, words.dayWords.first(), window);
    if (runs) {
        int found = 0;
        for (const SearchIndex::Column& column : table.columns) {
            if (column.kind != SearchIndex::Kind::Day || runs->isEmpty() || found >= Many)
                continue;
            found += rows(QStringLiteral("select 1 from %1 where %2")
                              .arg(table.name, runTerms(column.name, *runs).join(QStringLiteral(" or "))));
        }
        if (found < Many)
            return false;
    }
    if (words.indexed.isEmpty())
        return !words.dayWords.isEmpty();
    return rows(keysHoldingWords(table, words.indexed, Engine::SQLite)) >= Many;
}

} // namespace

QStringList words(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return trimmed.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString allWords(const Source& source, const QStringList& words, Engine engine, Use use, const ShownDays::Window& days)
{
    if (words.isEmpty())
        return {};
    const QStringList columns = usableColumns(source);
    const SearchIndex::Table* table = use != Use::Scan ? SearchIndex::find(source.table) : nullptr;
    QSet<QString> indexed;
    if (table) {
        for (const SearchIndex::Column& column : table->columns)
            indexed.insert(column.name);
    }
    const QSet<QString> wanted(columns.begin(), columns.end());

    QString sql = QStringLiteral("select * from ") + source.table + QStringLiteral(" where ");
    if (table && wanted.size() && indexed.contains(wanted)) {
        const SortedWords sortedWords = sorted(words);
        QStringList conditions = indexedConditions(*table, sortedWords, days, engine, use);
        // The index holds every column; a list that shows fewer checks the ones it shows, all words. Short words
        // are compared with the texts of the columns.
        conditions << wordGroups(source, columns, wanted != indexed ? words : sortedWords.shortWords, engine);
        sql += conditions.join(QStringLiteral(" AND "));
    } else {
        sql += wordGroups(source, columns, words, engine).join(QStringLiteral(" AND "));
    }
    if (!source.order.isEmpty())
        sql += QStringLiteral(" order by ") + source.order;
    return sql;
}

QString allWords(const Source& source, const QStringList& words, Database& db)
{
    const SearchIndex::Table* table = SearchIndex::find(source.table);
    Use use = Use::Scan;
    ShownDays::Window days;
    try {
        if (table && !words.isEmpty() && SearchIndex::exists(db, *table)) {
            days = SearchIndex::daysOf(db, *table);
            use = findsManyRows(db, *table, sorted(words), days) ? Use::IndexInOrder : Use::Index;
        }
    } catch (const DbError&) {
        // The way is only a choice of speed: a failed look at the index leaves the scan, which finds the same
        // rows (and reports a lost connection itself when it runs).
        use = Use::Scan;
    }
    return allWords(source, words, db.engine(), use, days);
}

QString keysIn(const QString& table, const QString& keyColumn, const QList<qint64>& keys)
{
    QStringList list;
    QSet<qint64> seen;
    for (const qint64 key : keys) {
        if (!seen.contains(key)) {
            seen.insert(key);
            list << QString::number(key);
        }
    }
    if (list.isEmpty())
        return QStringLiteral("select * from ") + table + QStringLiteral(" where ") + keyColumn + QStringLiteral("<0");
    return QStringLiteral("select * from ") + table + QStringLiteral(" where ") + keyColumn + QStringLiteral(" in (") +
           list.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace SearchStatement
