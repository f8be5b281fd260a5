/*
 * Turns parsed CSV records into new rows of the contacts or devices table. A target label picks a
 * fixed parameter list and a matching insert statement whose placeholders come in the same order,
 * so values can be bound by position. Each field is converted by its kind, with numbers and dates
 * read in the user's locale. run prepares the insert once and walks the records in batches, one
 * transaction per batch and one savepoint per line. It reports progress between batches and stops
 * at the first line that fails.
 */
#include "ImportEngine.h"

#include "Database.h"
#include "DayNumber.h"
#include "LocaleFormats.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace ImportEngine {

// Only these two exact labels are known. Anything else, including a label with different case,
// gives None; parameters is then empty and run imports nothing.
Target targetOf(const QString& label)
{
    if (label == QLatin1String("adresar"))
        return Target::Contacts;
    if (label == QLatin1String("ez"))
        return Target::Devices;
    return Target::None;
}

// The lists are built once as statics and returned by reference, so a caller may keep the
// reference. Their order must match insertStatement's placeholders one to one, because run binds
// parameter i to position i, not by name.
const QList<Parameter>& parameters(Target target)
{
    using K = Kind;
    static const QList<Parameter> none;
    // pico is the only Flag here. run never maps it, so every imported contact gets 0 in that
    // column.
    static const QList<Parameter> contacts = {
        {"pfirm", "firm", K::Text},         {"pfirstname", "firstname", K::Text}, {"plastname", "lastname", K::Text},
        {"pphone1", "phone1", K::Text},     {"pphone2", "phone2", K::Text},       {"pphone3", "phone3", K::Text},
        {"pemail", "email", K::Text},       {"pim", "im", K::Text},               {"pwww", "www", K::Text},
        {"pstreet", "street", K::Text},     {"pcity", "city", K::Text},           {"ppostcode", "postcode", K::Text},
        {"pid", "id", K::Text},             {"pvatid", "vatid", K::Text},         {"ppico", "pico", K::Flag},
        {"pnote", "note", K::Text},         {"pitem1", "item1", K::Text},         {"pitem2", "item2", K::Text},
        {"pitem3", "item3", K::Text},       {"pfee", "fee", K::Number},           {"pcountry", "country", K::Text},
    };
    // The date columns are stored as day numbers by convert. tariff and price are read with
    // parseNumber; everything else is trimmed text.
    static const QList<Parameter> devices = {
        {"pdevicename", "devicename", K::Text},
        {"pdevicetype", "devicetype", K::Text},
        {"pinvnumber", "invnumber", K::Text},
        {"pserialnumber", "serialnumber", K::Text},
        {"powner", "owner", K::Text},
        {"poperatorm", "operatorm", K::Text},
        {"ptechnician", "technician", K::Text},
        {"plocation", "location", K::Text},
        {"pworkroom", "workroom", K::Text},
        {"paccessory", "accessory", K::Text},
        {"pevidencedate", "evidencedate", K::Date},
        {"psaledate", "saledate", K::Date},
        {"psetupdate", "setupdate", K::Date},
        {"pwarrantydate", "warrantydate", K::Date},
        {"pdecommission", "decommission", K::Date},
        {"pnextdate", "nextdate", K::Date},
        {"pcategory", "category", K::Text},
        {"ptariff", "tariff", K::Number},
        {"pinternalnote", "internalnote", K::Text},
        {"pnote", "note", K::Text},
        {"pdefaultdate", "defaultdate", K::Date},
        {"pprice", "price", K::Number},
    };
    switch (target) {
    case Target::Contacts:
        return contacts;
    case Target::Devices:
        return devices;
    // None and any value outside the switch share the empty static list.
    case Target::None:
        break;
    }
    return none;
}

// Empty for None. run returns before prepare in that case, because the parameter list is empty.
QString insertStatement(Target target)
{
    switch (target) {
    case Target::Contacts:
        return QStringLiteral(
            "insert into contacts (firm,firstname,lastname,phone1,phone2,phone3,email,im,www,street,city,postcode,id,"
            "vatid,pico,note,item1,item2,item3,fee,country) \n"
            "values(:pfirm,:pfirstname,:plastname,:pphone1,:pphone2,:pphone3,:pemail,:pim,:pwww,:pstreet,:pcity,"
            ":ppostcode,:pid,:pvatid,:ppico,:pnote,:pitem1,:pitem2,:pitem3,:pfee,:pcountry)");
    case Target::Devices:
        return QStringLiteral(
            "insert into devices(devicename,devicetype,invnumber,serialnumber,owner,operatorm,technician,location,"
            "workroom,accessory,evidencedate,saledate,setupdate,warrantydate,decommission,nextdate,\n"
            "category,tariff,internalnote,note,defaultdate,price) values (:pdevicename,:pdevicetype,:pinvnumber,"
            ":pserialnumber,:powner,:poperatorm,:ptechnician,:plocation,\n"
            ":pworkroom,:paccessory,:pevidencedate,:psaledate,:psetupdate,:pwarrantydate,:pdecommission,:pnextdate,"
            ":pcategory,:ptariff,:pinternalnote,:pnote,:pdefaultdate,:pprice)");
    case Target::None:
        break;
    }
    return {};
}

// Worked example with a Czech locale. For "1 500,00" the blank is dropped, leaving "1500,00". It
// has one comma and no dot, so the comma is the decimal point, the text becomes "1500.00" and the
// result is 1500. For "1.234.567" the two dots both group, giving 1234567.
double parseNumber(const QString& text, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Blanks of any kind (the no-break space and the narrow one that Czech groups digits with) and a group
        // separator that is neither "." nor "," are dropped.
        if (c.isSpace() || c == QChar(0x202F) || c == QChar(0x2009) || c == QChar(0x00A0) || c == QChar(0x2007))
            continue;
        // Only a one-character group separator is dropped here. A locale that groups with "." or
        // "," is left to the decimal rule below.
        if (group.size() == 1 && c == group.at(0) && c != QLatin1Char('.') && c != QLatin1Char(','))
            continue;
        if (c == QChar(0x2212)) { // the minus sign a locale may write
            digits += QLatin1Char('-');
            continue;
        }
        digits += c;
    }
    // Both marks present: the later one is decimal, so "1,234.5" keeps the dot and drops the
    // comma. Only one kind present: it is decimal only if it occurs once, otherwise decimal stays
    // -1 and every such mark is dropped.
    const qsizetype lastDot = digits.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = digits.lastIndexOf(QLatin1Char(','));
    qsizetype decimal = -1;
    if (lastDot >= 0 && lastComma >= 0)
        decimal = qMax(lastDot, lastComma);
    else if (lastDot >= 0 && digits.count(QLatin1Char('.')) == 1)
        decimal = lastDot;
    else if (lastComma >= 0 && digits.count(QLatin1Char(',')) == 1)
        decimal = lastComma;
    QString plain;
    plain.reserve(digits.size());
    // The result keeps digits, signs and other characters as they are, and holds at most one ".",
    // at the chosen position.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (i == decimal)
                plain += QLatin1Char('.');
            continue;
        }
        plain += c;
    }
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale is. Text it cannot read,
    // and infinity or NaN, give 0.0, so "abc" imports as 0.
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && qIsFinite(value) ? value : 0.0;
}

// A null field pointer means the parameter is unmapped or the line is too short. Text then becomes
// an empty string, Number 0.0 and Date the empty day number. Flag is 0 whether or not a field is
// given.
QVariant convert(Kind kind, const QString* field, const QLocale& locale)
{
    switch (kind) {
    case Kind::Text:
        return field ? CsvReader::trimmed(*field) : QString(QLatin1String(""));
    case Kind::Number:
        return field ? parseNumber(CsvReader::trimmed(*field), locale) : 0.0;
    case Kind::Date: {
        if (!field)
            return DayNumber::Empty;
        const QString text = CsvReader::trimmed(*field);
        if (text.isEmpty())
            return DayNumber::Empty;
        // A date that parseDateTime cannot read becomes the empty day number instead of an error,
        // so a bad date never stops the import.
        const std::optional<QDateTime> read = LocaleFormats::parseDateTime(text, locale, nullptr);
        return read ? DayNumber::fromDateTime(*read) : DayNumber::Empty;
    }
    case Kind::Flag:
        return 0;
    }
    return {};
}

namespace {

// Used for the savepoint commands on the separate control query, so the prepared insert keeps its
// statement. On failure the database's error text is stored in error.
bool execPlain(QSqlQuery& query, const QString& sql, QString* error)
{
    if (query.exec(sql))
        return true;
    *error = DbError::textOf(query.lastError());
    return false;
}

} // namespace

// Returns an empty Result (nothing inserted, not failed) when the target has no parameters or
// first is outside the records.
Result run(Database& db, Target target, const QList<CsvReader::Record>& records, qsizetype first,
           const Mapping& mapping, const QLocale& locale, const Options& options)
{
    Result result;
    const QList<Parameter>& params = parameters(target);
    if (params.isEmpty() || first < 0 || first >= records.size())
        return result;
    // File column per parameter, computed once rather than per line. Unmapped parameters and the
    // Flag get -1.
    QList<int> indexes;
    for (const Parameter& p : params)
        indexes << (p.kind == Kind::Flag ? -1 : mapping.value(p.column, -1));

    QSqlDatabase connection = db.connection();
    QSqlQuery insert(connection);
    // A prepare failure is reported against the first line to import, one-based, before any
    // transaction is opened.
    if (!insert.prepare(insertStatement(target))) {
        result.failed = true;
        result.failedLine = first + 1;
        result.error = DbError::textOf(insert.lastError());
        return result;
    }
    QSqlQuery control(connection);
    // One savepoint name serves every line. It is released after each good insert, so at most one
    // is open at a time.
    const QString savepoint = QStringLiteral("savepoint vornik_import_line");
    const QString release = QStringLiteral("release savepoint vornik_import_line");
    const QString rollbackTo = QStringLiteral("rollback to savepoint vornik_import_line");

    qsizetype line = first;
    const qsizetype count = records.size();
    QElapsedTimer batchTime;
    while (line < count) {
        const qsizetype insertedBefore = result.inserted;
        try {
            Transaction transaction(db);
            batchTime.start();
            const qsizetype batchEnd = qMin(count, line + qMax(1, options.batchLines));
            for (; line < batchEnd; ++line) {
                const CsvReader::Record& record = records.at(line);
                QString error;
                if (!execPlain(control, savepoint, &error))
                    throw DbError(DbError::Kind::Statement, error);
                for (int i = 0; i < params.size(); ++i) {
                    const int index = indexes.at(i);
                    const QString* field = index >= 0 && index < record.size() ? &record.at(index) : nullptr;
                    insert.bindValue(i, convert(params.at(i).kind, field, locale));
                }
                if (!insert.exec()) {
                    result.failed = true;
                    result.failedLine = line + 1;
                    result.error = DbError::textOf(insert.lastError());
                    QString ignored;
                    execPlain(control, rollbackTo, &ignored);
                    execPlain(control, release, &ignored);
                    transaction.commit();
                    if (options.progress)
                        options.progress(line);
                    return result;
                }
                if (!execPlain(control, release, &error))
                    throw DbError(DbError::Kind::Statement, error);
                ++result.inserted;
                // A slow batch is committed early once the time limit passes. break skips the
                // loop's own ++line, so line is advanced here; the next batch then starts after
                // the line just inserted.
                if (batchTime.hasExpired(options.batchMilliseconds)) {
                    ++line;
                    break;
                }
            }
            transaction.commit();
        } catch (const DbError& e) {
            // The batch's own transaction failed (begin, savepoint, commit): none of its lines stay.
            result.failed = true;
            result.failedLine = line + 1;
            result.error = e.message();
            // The rolled-back transaction took this batch's lines with it, so the counter goes
            // back to its value before the batch.
            result.inserted = insertedBefore;
            return result;
        }
        // line now points just past the batch, so line - 1 is the last index done. For example, a
        // batch of records 0..4999 reports 4999.
        if (options.progress)
            options.progress(line - 1);
    }
    return result;
}

} // namespace ImportEngine
