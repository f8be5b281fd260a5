/*
 * Maps a loan row to and from LoanRecord through the LoanFields table, so load, save and the
 * new-loan insert all read and write the same columns by name. setValue and valueOf pick the
 * member by name and convert by its type; itemsSummary builds the list's items text and LoanLog
 * formats the loan's change-log lines.
 */
#include "LoanRecord.h"

#include "Clock.h"
#include "Database.h"
#include "LoanFields.h"
#include "LocaleFormats.h"

#include <QSqlRecord>
#include <QStringList>

bool LoanRecord::load(Database& db, qint64 id, LoanRecord* record)
{
    QSqlQuery q = db.exec(QStringLiteral("select * from loans where id=:pid"), {{QStringLiteral("pid"), id}});
    if (!q.next())
        return false;
    const QSqlRecord row = q.record();
    // Filled aside and copied out only after every field is read.
    LoanRecord loan;
    for (const LoanFields::Field& field : LoanFields::all())
        setValue(loan, QLatin1String(field.name), row.value(QLatin1String(field.name)));
    *record = loan;
    return true;
}

void LoanRecord::setValue(LoanRecord& record, const QString& name, const QVariant& value)
{
    const LoanFields::Field* field = LoanFields::find(name);
    if (!field)
        return;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                record.*member = value.toString();
            else if constexpr (std::is_same_v<T, double>)
                record.*member = value.toDouble();
            else
                record.*member = T(value.toLongLong());
        },
        field->member);
}

QVariant LoanRecord::valueOf(const LoanRecord& record, const QString& name)
{
    const LoanFields::Field* field = LoanFields::find(name);
    if (!field)
        return {};
    return std::visit(
        [&](auto member) -> QVariant {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                const QString& text = record.*member;
                const QString value = field->saving == LoanFields::Saving::Trimmed ? text.trimmed() : text;
                // A null QString becomes "", so the column is written as an empty text rather than
                // NULL; a Trimmed note "  x " is written as "x".
                return value.isNull() ? QStringLiteral("") : value;
            } else {
                return QVariant::fromValue(record.*member);
            }
        },
        field->member);
}

void LoanRecord::save(Database& db, const LoanRecord& record)
{
    QStringList assignments;
    Database::Params params;
    for (const LoanFields::Field& field : LoanFields::all()) {
        // Skips `id` and `counter`; the id only selects the row through :pid.
        if (field.saving == LoanFields::Saving::Never)
            continue;
        const QString name = QLatin1String(field.name);
        assignments << name + QStringLiteral("=:p") + name;
        params.insert(QStringLiteral("p") + name, valueOf(record, name));
    }
    params.insert(QStringLiteral("pid"), record.id);
    db.exec(QStringLiteral("update loans set ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" where id=:pid"),
            params);
}

QString LoanRecord::itemsSummary(Database& db, qint64 id)
{
    QStringList descriptions;
    QSqlQuery q = db.exec(QStringLiteral("select description from loanthings where borrowedid=:pid order by id"),
                          {{QStringLiteral("pid"), id}});
    while (q.next())
        descriptions << q.value(0).toString();
    // Items "Drill" and "Saw" give "Drill + Saw"; a loan without items gives "".
    return descriptions.join(QStringLiteral(" + ")).trimmed();
}

namespace LoanLog {

QString entry(const QString& word, const QString& user)
{
    const Clock& clock = Clock::instance();
    const QDateTime now = clock.now();
    const QLocale locale = clock.locale();
    return locale.toString(now, LocaleFormats::dateTime(locale)) + QStringLiteral(": ") + word + QLatin1Char(' ') +
           user;
}

QString append(const QString& log, const QString& line)
{
    if (log.isEmpty())
        return line;
    // A log "a" with the line "b" gives a, a newline, then b; a log already ending in a newline
    // gets no second one.
    return log.endsWith(QLatin1Char('\n')) ? log + line : log + QLatin1Char('\n') + line;
}

} // namespace LoanLog
