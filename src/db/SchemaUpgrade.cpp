#include "SchemaUpgrade.h"

#include "Database.h"
#include "Dialect.h"
#include "SearchIndex.h"

#include <QStringList>
#include <functional>

namespace SchemaUpgrade {

namespace {

struct Step
{
    int number;
    std::function<void(Database&)> run;
    bool inTransaction = true; // false for work an engine refuses inside one (it then must be safe to repeat)
};

// Databases of the first versions differ in which of these columns they have, so the step looks first.
void addLaterLoanColumns(Database& db)
{
    struct Column
    {
        const char* name;
        const char* definition;
    };
    static const Column columns[] = {
        {"loanlog", "text"},
        {"counter", "integer default 0 not null"},
        {"ownnumber", "varchar(4000)"},
        {"things", "varchar(4000)"},
    };
    for (const Column& column : columns) {
        const QString name = QString::fromLatin1(column.name);
        if (!db.columnExists(name, QStringLiteral("loans")))
            db.exec(QStringLiteral("alter table loans add %1 %2").arg(name, QString::fromLatin1(column.definition)));
    }
}

// The default list is ordered by the due date (a table of the very first versions may lack it).
void indexDueDate(Database& db)
{
    if (db.columnExists(QStringLiteral("dateto"), QStringLiteral("loans")))
        db.exec(QStringLiteral("create index if not exists loans_dateto on loans(dateto)"));
}

// Filter statements compare dates with getdate(); the embedded engine registers it on each connection.
void addGetdate(Database& db)
{
    if (db.engine() == ConnectionInfo::Engine::PostgreSQL)
        db.exec(QStringLiteral("create or replace function getdate() returns double precision language sql stable "
                               "as $$ select extract(epoch from localtimestamp)::double precision / 86400.0 + "
                               "25569 $$"));
}

// A title click on any column of the loans, devices and contacts lists reads its first page from an index in that
// order, whatever the size of the table. The columns that have one already are left out (the return date's leads
// loans_returned_dateto).
void indexSortedColumns(Database& db)
{
    struct Sorted
    {
        const char* table;
        QList<const char*> columns;
    };
    static const Sorted lists[] = {
        {"loans",
         {"datefrom", "customer", "things", "advance", "price", "statusbefore", "statusafter", "accessories", "person1",
          "person2", "note", "ownnumber"}},
        {"devices",
         {"devicename", "devicetype", "invnumber", "serialnumber", "owner", "location", "workroom", "accessory",
          "evidencedate", "saledate", "setupdate", "warrantydate", "decommission", "category", "intervaldays", "note",
          "price"}},
        {"contacts",
         {"firm", "firstname", "lastname", "phone1", "phone2", "email", "www", "street", "city", "postcode", "id",
          "vatid", "note", "fee", "country", "contacttype"}},
    };
    for (const Sorted& list : lists) {
        const QString table = QString::fromLatin1(list.table);
        for (const char* name : list.columns) {
            const QString column = QString::fromLatin1(name);
            if (!db.columnExists(column, table))
                continue;
            const bool text = SearchIndex::kindOf(table, column) == SearchIndex::Kind::Text;
            db.exec(QStringLiteral("create index if not exists %1_%2 on %1(%3)")
                        .arg(table, column, text ? db.dialect().sortIndexKey(column) : column));
        }
    }
    // The address book's default filter orders by the firm as it is written, without a collation.
    if (db.columnExists(QStringLiteral("firm"), QStringLiteral("contacts")))
        db.exec(QStringLiteral("create index if not exists contacts_firm_plain on contacts(firm)"));
}

// Searches in all columns read the rows that hold their words from a trigram index of the rows' shown texts.
void indexShownTexts(Database& db)
{
    SearchIndex::createFunctions(db);
    for (const char* table : {"loans", "devices", "contacts"}) {
        const SearchIndex::Table* description = SearchIndex::find(QString::fromLatin1(table));
        if (SearchIndex::exists(db, *description) || !SearchIndex::hasColumns(db, *description))
            continue; // a table made by hand without all the columns is searched by a scan
        if (!SearchIndex::create(db, *description))
            return; // the server cannot give one; searches scan
    }
}

// Removed attachments give their space back at once, page by page, instead of by rewriting the whole file:
// the embedded database keeps its free pages apart (a vacuum rewrites an older file once to that end).
void incrementalVacuum(Database& db)
{
    if (db.engine() != ConnectionInfo::Engine::SQLite)
        return;
    if (db.scalar(QStringLiteral("pragma auto_vacuum")).toInt() == 2)
        return;
    db.exec(QStringLiteral("pragma auto_vacuum=incremental"));
    db.exec(QStringLiteral("vacuum"));
}

// The server keeps attached files as they are instead of trying to compress them (most are compressed already):
// storing is quicker, and a file is read back in slices without unpacking all that comes before each.
void storeAttachmentsUncompressed(Database& db)
{
    if (db.engine() != ConnectionInfo::Engine::PostgreSQL)
        return;
    for (const char* table : {"loanattachments", "devicesattachments", "contactattachments"}) {
        const QString name = QString::fromLatin1(table);
        if (db.columnExists(QStringLiteral("filedata"), name))
            db.exec(QStringLiteral("alter table %1 alter column filedata set storage external").arg(name));
    }
}

// The server's search functions in their quicker form (the same results, so the index built on them stays).
void quickerSearchFunctions(Database& db)
{
    if (db.engine() == ConnectionInfo::Engine::PostgreSQL &&
        db.scalar(QStringLiteral("select count(*) from pg_proc where proname='vornik_trgmtext'")).toInt() > 0)
        SearchIndex::createFunctions(db);
}

// A search finds a date through the date columns' own indexes and the rest through the index of the rows' texts,
// which no longer holds the dates (only their times of day): the index of earlier versions makes way for one of
// that form, under a new name, so that a program of an earlier version scans rather than miss the dates. Every
// date column has an index for it.
void findDatesByTheirColumns(Database& db)
{
    if (db.columnExists(QStringLiteral("defaultdate"), QStringLiteral("devices")))
        db.exec(QStringLiteral("create index if not exists devices_defaultdate on devices(defaultdate)"));
    SearchIndex::createFunctions(db);
    for (const char* table : {"loans", "devices", "contacts"}) {
        const SearchIndex::Table* description = SearchIndex::find(QString::fromLatin1(table));
        if (!SearchIndex::dropEarlierForm(db, *description) || SearchIndex::exists(db, *description) ||
            !SearchIndex::hasColumns(db, *description))
            continue; // a table made by hand without all the columns is searched by a scan
        if (!SearchIndex::create(db, *description))
            return; // the server no longer gives one; searches scan
    }
}

const QList<Step>& steps()
{
    static const QList<Step> list = {
        {1, addLaterLoanColumns},          {2, indexDueDate},           {3, addGetdate},
        {4, indexSortedColumns},           {5, indexShownTexts},        {6, incrementalVacuum, false},
        {7, storeAttachmentsUncompressed}, {8, quickerSearchFunctions}, {9, findDatesByTheirColumns},
    };
    return list;
}

} // namespace

int latestVersion()
{
    return steps().last().number;
}

int version(Database& db)
{
    if (!db.tableExists(QStringLiteral("schemaversion")))
        return 0;
    return db.scalar(QStringLiteral("select max(version) from schemaversion")).toInt();
}

void upgrade(Database& db)
{
    const int from = version(db);
    if (from >= latestVersion())
        return;
    if (!db.tableExists(QStringLiteral("schemaversion"))) {
        Transaction transaction(db);
        db.exec(QStringLiteral("create table schemaversion (version integer not null)"));
        db.exec(QStringLiteral("insert into schemaversion (version) values (0)"));
        transaction.commit();
    }
    for (const Step& step : steps()) {
        if (step.number <= from)
            continue;
        if (!step.inTransaction)
            step.run(db);
        Transaction transaction(db);
        if (step.inTransaction)
            step.run(db);
        db.exec(QStringLiteral("update schemaversion set version=:pversion"),
                {{QStringLiteral("pversion"), step.number}});
        transaction.commit();
    }
}

void repairIdentities(Database& db)
{
    const int version = db.serverVersion();
    if (version == 2012 || version == 2014 || version == 2016 || version > 2016) {
        db.repairIdentity(QStringLiteral("loans"), QStringLiteral("id"));
        db.repairIdentity(QStringLiteral("devices"), QStringLiteral("devicenumber"));
        db.repairIdentity(QStringLiteral("contacts"), QStringLiteral("contactid"));
    }
}

} // namespace SchemaUpgrade
