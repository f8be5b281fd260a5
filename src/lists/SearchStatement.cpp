#include "SearchStatement.h"

#include "LikeCondition.h"

#include <QSet>

namespace SearchStatement {

QStringList words(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return trimmed.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString allWords(const Source& source, const QStringList& words, ConnectionInfo::Engine engine)
{
    if (words.isEmpty())
        return {};
    QStringList usable;
    for (const QString& column : source.columns) {
        if (LikeCondition::isPlainName(column) && !usable.contains(column))
            usable << column;
    }
    if (usable.isEmpty())
        usable = source.defaultColumns;

    QStringList groups;
    for (const QString& word : words) {
        QStringList terms;
        for (const QString& column : usable)
            terms << LikeCondition::contains(column, word, engine);
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    QString sql = QStringLiteral("select * from ") + source.table + QStringLiteral(" where ") +
                  groups.join(QStringLiteral(" AND "));
    if (!source.order.isEmpty())
        sql += QStringLiteral(" order by ") + source.order;
    return sql;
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
