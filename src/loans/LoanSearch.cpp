/*
 * Builds the SQL text for the two loan-list searches. The word search hands everything to
 * SearchStatement over table loans. The item search first runs its own query on loanthings to
 * collect borrowedid values, then turns those keys into a statement on loans by id.
 */
#include "LoanSearch.h"

#include "Database.h"
#include "LikeCondition.h"
#include "LoanFields.h"

namespace LoanSearch {

SearchStatement::Source source(const QStringList& resultColumns)
{
    return {QStringLiteral("loans"), resultColumns, LoanFields::names(), QStringLiteral("dateto DESC")};
}

QString allWordsStatement(Database& db, const QStringList& words, const QStringList& columns)
{
    return SearchStatement::allWords(source(columns), words, db);
}

QString thingsStatement(const QStringList& words, ConnectionInfo::Engine engine)
{
    // No words gives an empty string, not a where clause with nothing to join.
    if (words.isEmpty())
        return {};
    QStringList terms;
    for (const QString& word : words)
        terms << LikeCondition::contains(QStringLiteral("description"), word, engine);
    // Each word adds one condition on description, joined by and; two words give "... where
    // <cond1> and <cond2>".
    return QStringLiteral("select borrowedid from loanthings where ") + terms.join(QStringLiteral(" and "));
}

QString byItemsStatement(Database& db, const QStringList& words)
{
    QSqlQuery query = db.exec(thingsStatement(words, db.engine()));
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return SearchStatement::keysIn(QStringLiteral("loans"), QStringLiteral("id"), ids);
}

} // namespace LoanSearch
