#include "SearchStatement.h"

#include "Database.h"
#include "LikeCondition.h"
#include "SearchIndex.h"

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

// The words the trigram index finds by itself: those of three characters and more.
QStringList indexedPhrases(const QStringList& words)
{
    QStringList phrases;
    for (const QString& word : words) {
        if (word.toUcs4().size() >= 3)
            phrases << phrase(word);
    }
    return phrases;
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

// The keys of the rows whose whole text holds every word. A word cannot hold a space, so it never runs from one
// column's text into the next: a row's text holds the word exactly when one of its columns does.
QString keysHoldingWords(const SearchIndex::Table& table, const QStringList& words, Engine engine)
{
    const QString companion = SearchIndex::companionOf(table);
    QStringList conditions;
    if (engine == Engine::SQLite) {
        // The index finds a word of three characters and more as a phrase of its trigrams, letter case folded;
        // shorter words are looked for in the texts of the rows it gives (or of every row).
        const QStringList phrases = indexedPhrases(words);
        if (!phrases.isEmpty())
            conditions << companion + QStringLiteral(" match ") +
                              LikeCondition::literal(phrases.join(QStringLiteral(" AND ")), engine);
        for (const QString& word : words) {
            if (word.toUcs4().size() < 3)
                conditions << LikeCondition::textContains(QStringLiteral("body"), word, engine);
        }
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

// Whether the index finds so many rows for the words that reading the list in its order finds the first page
// sooner than fetching each row and sorting them all (SQLite; the server's planner weighs this itself).
bool findsManyRows(Database& db, const SearchIndex::Table& table, const QStringList& words)
{
    constexpr int Many = 10000;
    const QStringList phrases = indexedPhrases(words);
    if (db.engine() != Engine::SQLite || phrases.isEmpty())
        return false;
    const QString companion = SearchIndex::companionOf(table);
    const QVariant found =
        db.scalar(QStringLiteral("select count(*) from (select 1 from %1 where %1 match %2 limit %3)")
                      .arg(companion, LikeCondition::literal(phrases.join(QStringLiteral(" AND ")), Engine::SQLite))
                      .arg(Many));
    return found.toInt() >= Many;
}

} // namespace

QStringList words(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return trimmed.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString allWords(const Source& source, const QStringList& words, Engine engine, Use use)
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
        // A "+" keeps the engine from fetching the rows by their keys: it reads the list in its order instead.
        const QString key =
            use == Use::IndexInOrder && engine == Engine::SQLite ? QLatin1Char('+') + table->key : table->key;
        sql += key + QStringLiteral(" in (") + keysHoldingWords(*table, words, engine) + QLatin1Char(')');
        // The index holds every column; a list that shows fewer checks the ones it shows.
        if (wanted != indexed)
            sql += QStringLiteral(" AND ") + wordGroups(source, columns, words, engine).join(QStringLiteral(" AND "));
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
    try {
        if (table && !words.isEmpty() && SearchIndex::exists(db, *table))
            use = findsManyRows(db, *table, words) ? Use::IndexInOrder : Use::Index;
    } catch (const DbError&) {
        // The way is only a choice of speed: a failed look at the index leaves the scan, which finds the same
        // rows (and reports a lost connection itself when it runs).
    }
    return allWords(source, words, db.engine(), use);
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
