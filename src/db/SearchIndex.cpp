#include "SearchIndex.h"

#include "Database.h"

#include <QSqlQuery>

#include <QStringList>

namespace SearchIndex {

namespace {

using K = Kind;

const QList<Table>& tables()
{
    static const QList<Table> list = {
        {QStringLiteral("loans"),
         QStringLiteral("id"),
         {{"id", K::Integer},         {"datefrom", K::Day},      {"dateto", K::Day},       {"customer", K::Text},
          {"customerid", K::Integer}, {"things", K::Text},       {"advance", K::Number},   {"price", K::Number},
          {"returned", K::Day},       {"statusbefore", K::Text}, {"statusafter", K::Text}, {"accessories", K::Text},
          {"person1", K::Text},       {"person2", K::Text},      {"note", K::Text},        {"mileage0", K::Number},
          {"mileage", K::Number},     {"counter", K::Integer},   {"ownnumber", K::Text},   {"loanlog", K::Text}}},
        {QStringLiteral("devices"),
         QStringLiteral("devicenumber"),
         {{"devicenumber", K::Integer}, {"active", K::Integer},    {"devicename", K::Text},
          {"devicetype", K::Text},      {"invnumber", K::Text},    {"serialnumber", K::Text},
          {"owner", K::Text},           {"ownerid", K::Integer},   {"operatorm", K::Text},
          {"technician", K::Text},      {"location", K::Text},     {"workroom", K::Text},
          {"accessory", K::Text},       {"evidencedate", K::Day},  {"saledate", K::Day},
          {"setupdate", K::Day},        {"warrantydate", K::Day},  {"decommission", K::Day},
          {"nextdate", K::Day},         {"alertdays", K::Integer}, {"category", K::Text},
          {"intervaldays", K::Integer}, {"tariff", K::Number},     {"internalnote", K::Text},
          {"internallog", K::Text},     {"note", K::Text},         {"defaultdate", K::Day},
          {"price", K::Number}}},
        {QStringLiteral("contacts"),
         QStringLiteral("contactid"),
         {{"contactid", K::Integer}, {"firm", K::Text},    {"firstname", K::Text},  {"lastname", K::Text},
          {"phone1", K::Text},       {"phone2", K::Text},  {"phone3", K::Text},     {"email", K::Text},
          {"im", K::Text},           {"www", K::Text},     {"street", K::Text},     {"city", K::Text},
          {"postcode", K::Text},     {"id", K::Text},      {"vatid", K::Text},      {"pico", K::Integer},
          {"note", K::Text},         {"item1", K::Text},   {"item2", K::Text},      {"item3", K::Text},
          {"fee", K::Number},        {"country", K::Text}, {"contacttype", K::Text}}},
    };
    return list;
}

bool isPostgres(ConnectionInfo::Engine engine)
{
    return engine == ConnectionInfo::Engine::PostgreSQL;
}

// A day number's time of day on SQLite ("9:05:00"), '' for a whole day or no date; as the server writes it: the
// seconds of the fraction, rounded.
QString sqliteTimeText(const QString& c)
{
    const QString seconds = QStringLiteral("cast(round((%1-cast(%1 as integer))*86400) as integer)").arg(c);
    return QStringLiteral("case when %1>=10 and %1<2958466 and %1<>cast(%1 as integer) then (%2/3600)||':'||"
                          "substr('0'||(%2 % 3600 / 60),-2)||':'||substr('0'||(%2 % 60),-2) else '' end")
        .arg(c, seconds);
}

// A day number's date on SQLite: day and month with and without leading zeros, then the time when there is one.
// The date is that of the whole day, however near midnight the time.
QString sqliteDayText(const QString& c)
{
    const QString jd = QStringLiteral("cast(%1 as integer)+2415018.5").arg(c);
    return QStringLiteral("coalesce(case when %1>=10 and %1<2958466 then cast(strftime('%d',%2) as integer)||'.'||"
                          "cast(strftime('%m',%2) as integer)||'.'||strftime('%Y %d.%m.%Y',%2)||"
                          "case when %1<>cast(%1 as integer) then ' '||%3 else '' end end,'')")
        .arg(c, jd, sqliteTimeText(c));
}

// The row's text in the index: every column's shown text, of a date only its time of day (the dates themselves
// are found through their columns, see ShownDays); a space between two.
QString bodyOf(const Table& table, ConnectionInfo::Engine engine, const QString& prefix)
{
    QStringList parts;
    for (const Column& column : table.columns) {
        if (column.kind != Kind::Day)
            parts << shownText(column.name, column.kind, engine, prefix);
        else if (isPostgres(engine))
            parts << QStringLiteral("vornik_timetext(%1)").arg(prefix + column.name);
        else
            parts << sqliteTimeText(prefix + column.name);
    }
    return parts.join(QStringLiteral("||' '||"));
}

bool onlyCharacters(const QString& word, QStringView allowed)
{
    for (const QChar c : word) {
        if (!c.isDigit() && !allowed.contains(c))
            return false;
    }
    return true;
}

} // namespace

const Table* find(const QString& table)
{
    for (const Table& t : tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

Kind kindOf(const QString& table, const QString& column)
{
    if (const Table* t = find(table)) {
        for (const Column& c : t->columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.kind;
        }
    }
    return Kind::Text;
}

QString companionOf(const Table& table)
{
    return table.name + QStringLiteral("_texts");
}

QString shownText(const QString& column, Kind kind, ConnectionInfo::Engine engine, const QString& prefix)
{
    const QString c = prefix + column;
    switch (kind) {
    case Kind::Text:
        return isPostgres(engine) ? QStringLiteral("coalesce(%1::text,'')").arg(c)
                                  : QStringLiteral("coalesce(%1,'')").arg(c);
    case Kind::Integer:
        return isPostgres(engine) ? QStringLiteral("coalesce(%1::text,'')").arg(c)
                                  : QStringLiteral("coalesce(cast(%1 as text),'')").arg(c);
    case Kind::Number:
        return isPostgres(engine) ? QStringLiteral("vornik_numtext(%1)").arg(c)
                                  : QStringLiteral("coalesce(case when %1=cast(%1 as integer) then "
                                                   "cast(cast(%1 as integer) as text) else "
                                                   "replace(cast(%1 as text),'.',',') end,'')")
                                        .arg(c);
    case Kind::Day:
        return isPostgres(engine) ? QStringLiteral("vornik_daytext(%1)").arg(c) : sqliteDayText(c);
    }
    return c;
}

bool canOccurIn(const QString& word, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return true;
    case Kind::Integer:
        return onlyCharacters(word, u"-");
    case Kind::Number:
        return onlyCharacters(word, u"-+,eE");
    case Kind::Day:
        return onlyCharacters(word, u".:");
    }
    return true;
}

void createFunctions(Database& db)
{
    if (!isPostgres(db.engine()))
        return;
    // Plain expressions, so the planner folds them into the statements that call them.
    const QString day = QStringLiteral("(date '1899-12-30' + floor(d)::int)");
    const QString seconds = QStringLiteral("round((d - floor(d)) * 86400)::int");
    db.exec(QStringLiteral(
                "create or replace function vornik_daytext(d double precision) returns text language sql immutable "
                "parallel safe as $$ select case when d >= 10 and d < 2958466 then "
                "extract(day from %1)::int::text || '.' || extract(month from %1)::int::text || '.' || "
                "extract(year from %1)::int::text || ' ' || lpad(extract(day from %1)::int::text, 2, '0') || '.' || "
                "lpad(extract(month from %1)::int::text, 2, '0') || '.' || extract(year from %1)::int::text || "
                "case when d <> floor(d) then ' ' || (%2 / 3600)::text || ':' || lpad((%2 % 3600 / 60)::text, 2, "
                "'0') || ':' || lpad((%2 % 60)::text, 2, '0') else '' end else '' end $$")
                .arg(day, seconds));
    db.exec(QStringLiteral("create or replace function vornik_timetext(d double precision) returns text language "
                           "sql immutable parallel safe as $$ select case when d >= 10 and d < 2958466 and d <> "
                           "floor(d) then (%1 / 3600)::text || ':' || lpad((%1 % 3600 / 60)::text, 2, '0') || ':' || "
                           "lpad((%1 % 60)::text, 2, '0') else '' end $$")
                .arg(seconds));
    db.exec(QStringLiteral(
        "create or replace function vornik_numtext(v double precision) returns text language sql immutable "
        "parallel safe as $$ select case when v is null then '' when v = trunc(v) and abs(v) < 1e15 then "
        "(v::bigint)::text else replace(v::text, '.', ',') end $$"));
    // pg_trgm takes only letters and digits into its trigrams: the punctuation of dates, times and numbers
    // becomes letters no text of ours holds, so "3.2025" is one word to the index, not "3" and "2025". Three
    // replace() calls, not one translate(): a search rechecks thousands of texts, and translate() compares each
    // character with the list one at a time (several times slower on the server).
    db.exec(
        QStringLiteral("create or replace function vornik_trgmtext(t text) returns text language sql immutable "
                       "parallel safe as $$ select replace(replace(replace(t, '.', '%1'), ',', '%2'), ':', '%3') $$")
            .arg(QString(QChar(0x01C0)), QString(QChar(0x01C1)), QString(QChar(0x01C2))));
}

bool create(Database& db, const Table& table)
{
    const QString companion = companionOf(table);
    const QString key = table.key;
    const ConnectionInfo::Engine engine = db.engine();
    const QString newBody = bodyOf(table, engine, QStringLiteral("new."));
    if (!isPostgres(engine)) {
        db.exec(QStringLiteral("create virtual table %1 using fts5(body, tokenize='trigram')").arg(companion));
        db.exec(QStringLiteral("insert into %1(rowid, body) select %2, %3 from %4")
                    .arg(companion, key, bodyOf(table, engine, {}), table.name));
        db.exec(QStringLiteral("create trigger %1_insert after insert on %2 begin "
                               "insert into %1(rowid, body) values (new.%3, %4); end")
                    .arg(companion, table.name, key, newBody));
        db.exec(QStringLiteral("create trigger %1_update after update on %2 begin delete from %1 where rowid=old.%3; "
                               "insert into %1(rowid, body) values (new.%3, %4); end")
                    .arg(companion, table.name, key, newBody));
        db.exec(QStringLiteral("create trigger %1_delete after delete on %2 begin "
                               "delete from %1 where rowid=old.%3; end")
                    .arg(companion, table.name, key));
        return true;
    }

    // pg_trgm ships with the server, but loading it may be refused (an old server, a user without the right):
    // the search then scans, and nothing of the attempt stays.
    db.exec(QStringLiteral("savepoint vornik_search_index"));
    try {
        db.exec(QStringLiteral("create extension if not exists pg_trgm"));
        // The text is kept in lower case, so a search compares it with a plain like, not the slower ilike.
        db.exec(QStringLiteral("create table %1 (%2 integer primary key, body text not null)").arg(companion, key));
        db.exec(QStringLiteral("insert into %1 (%2, body) select %2, lower(%3) from %4")
                    .arg(companion, key, bodyOf(table, engine, {}), table.name));
        db.exec(QStringLiteral("set local maintenance_work_mem = '256MB'"));
        db.exec(
            QStringLiteral("create index %1_body on %1 using gin (vornik_trgmtext(body) gin_trgm_ops)").arg(companion));
        db.exec(QStringLiteral("create or replace function %1_sync() returns trigger language plpgsql as $$ begin "
                               "if tg_op <> 'INSERT' then delete from %1 where %2 = old.%2; end if; "
                               "if tg_op <> 'DELETE' then insert into %1 (%2, body) values (new.%2, lower(%3)); "
                               "end if; return null; end $$")
                    .arg(companion, key, newBody));
        db.exec(QStringLiteral("create trigger %1_sync after insert or update or delete on %2 for each row "
                               "execute function %1_sync()")
                    .arg(companion, table.name));
    } catch (const DbError&) {
        db.exec(QStringLiteral("rollback to savepoint vornik_search_index"));
        db.exec(QStringLiteral("release savepoint vornik_search_index"));
        return false;
    }
    db.exec(QStringLiteral("release savepoint vornik_search_index"));
    return true;
}

bool dropEarlierForm(Database& db, const Table& table)
{
    // The companion of earlier versions held the dates' texts too; a program of such a version that finds it
    // gone searches by a scan, which finds what it should.
    const QString companion = table.name + QStringLiteral("_search");
    if (!db.tableExists(companion))
        return false;
    if (isPostgres(db.engine())) {
        db.exec(QStringLiteral("drop trigger if exists %1_sync on %2").arg(companion, table.name));
        db.exec(QStringLiteral("drop function if exists %1_sync()").arg(companion));
    } else {
        for (const char* change : {"insert", "update", "delete"})
            db.exec(QStringLiteral("drop trigger if exists %1_%2").arg(companion, QLatin1String(change)));
    }
    db.exec(QStringLiteral("drop table %1").arg(companion));
    return true;
}

ShownDays::Window daysOf(Database& db, const Table& table)
{
    // Each column's first and last date through its index (a column without one is read whole).
    QStringList ends;
    for (const Column& column : table.columns) {
        if (column.kind != Kind::Day)
            continue;
        const QString from = QStringLiteral(" from %1 where %2>=10 and %2<2958466)").arg(table.name, column.name);
        ends << QStringLiteral("(select min(%1)").arg(column.name) + from
             << QStringLiteral("(select max(%1)").arg(column.name) + from;
    }
    if (ends.isEmpty())
        return {};
    QSqlQuery query = db.exec(QStringLiteral("select ") + ends.join(QLatin1Char(',')));
    if (!query.next())
        return {};
    double first = qInf(), last = -qInf();
    for (int i = 0; i < ends.size(); ++i) {
        if (query.isNull(i))
            continue;
        const double day = query.value(i).toDouble();
        first = qMin(first, day);
        last = qMax(last, day);
    }
    return first <= last ? ShownDays::between(first, last) : ShownDays::Window{};
}

bool hasColumns(Database& db, const Table& table)
{
    if (!db.tableExists(table.name))
        return false;
    for (const Column& column : table.columns) {
        if (!db.columnExists(column.name, table.name))
            return false;
    }
    return true;
}

bool exists(Database& db, const Table& table)
{
    return db.tableExists(companionOf(table));
}

} // namespace SearchIndex
