/*
 * Builds SQL string literals and "contains" conditions: containsPattern() escapes a word for LIKE,
 * literal() turns text into the engine's string literal, and textContains() and contains() combine
 * the two with an escape clause.
 */
#include "LikeCondition.h"

#include <QRegularExpression>

namespace LikeCondition {

// Worked example: 50%_a! becomes %50!%!_a!!%.
QString containsPattern(const QString& word)
{
    QString pattern = QStringLiteral("%");
    for (const QChar c : word) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QChar(Escape))
            pattern += QChar(Escape);
        if (c != QChar(0)) // a NUL would cut the statement text short in the client libraries
            pattern += c;
    }
    return pattern + QLatin1Char('%');
}

// O'Brien gives 'O''Brien'; on PostgreSQL a\b gives E'a\\b'.
QString literal(const QString& text, ConnectionInfo::Engine engine)
{
    QString body = text;
    body.remove(QChar(0));
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (engine == ConnectionInfo::Engine::PostgreSQL) {
        // An E'' literal reads backslashes the same way whatever standard_conforming_strings says.
        body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        return QStringLiteral("E'") + body + QLatin1Char('\'');
    }
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

QString textContains(const QString& expression, const QString& word, ConnectionInfo::Engine engine)
{
    // The LIKE escaping comes first and the literal quoting second, so the escape characters added
    // there are quoted like any others.
    const QString pattern = literal(containsPattern(word), engine);
    const QString escape = literal(QString(QChar(Escape)), engine);
    if (engine == ConnectionInfo::Engine::PostgreSQL)
        return expression + QStringLiteral(" ilike ") + pattern + QStringLiteral(" escape ") + escape;
    // The connection's like() ignores letter case for every alphabet.
    return expression + QStringLiteral(" like ") + pattern + QStringLiteral(" escape ") + escape;
}

QString contains(const QString& column, const QString& word, ConnectionInfo::Engine engine)
{
    // The ::text cast lets numbers and dates be matched by their text form on PostgreSQL.
    if (engine == ConnectionInfo::Engine::PostgreSQL)
        return textContains(column + QStringLiteral("::text"), word, engine);
    return textContains(column, word, engine);
}

bool isPlainName(const QString& name)
{
    // Compiled once; the anchors make the whole name match, so "a b" and "1x" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace LikeCondition
