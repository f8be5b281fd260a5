#include "PostgresDialect.h"

#include "PostgresCopy.h"

#include "Database.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Table and column names the program passes itself; anything else is refused rather than pasted.
QString checkedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(DbError::Kind::InvalidName,
                      QCoreApplication::translate("Database", "Neplatný název \"%1\".").arg(name));
    return name;
}

QString sequenceOf(const QString& table, const QString& column)
{
    return QStringLiteral("pg_get_serial_sequence('%1','%2')").arg(checkedName(table), checkedName(column));
}

} // namespace

QString PostgresDialect::quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void PostgresDialect::configure(QSqlDatabase& db, const ConnectionInfo& info, const QString& database) const
{
    db.setHostName(info.dataSource.isEmpty() ? QStringLiteral("localhost") : info.dataSource);
    db.setPort(info.port > 0 ? info.port : 5432);
    db.setUserName(info.user);
    db.setPassword(info.password);
    db.setDatabaseName(database.isEmpty() ? maintenanceDatabase() : database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
}

void PostgresDialect::prepareConnection(Database& db) const
{
    prepareSession(db.connection());
}

void PostgresDialect::prepareSession(const QSqlDatabase& session) const
{
    QSqlQuery q(session);
    if (!q.exec(QStringLiteral("set client_min_messages to warning")))
        throw DbError(DbError::Kind::Connection, DbError::textOf(q.lastError()));
    // A list reads its first page through a cursor planned for the whole result, whose cost sets off the
    // server's compiling of the statement's expressions: a second's work before the first row, for a statement
    // that then reads a few hundred rows. The program's statements are all of that kind. (Servers before 11 have
    // no such compiling and no setting for it.)
    if (!q.exec(
            QStringLiteral("select set_config('jit', 'off', false) where current_setting('jit', true) is not null")))
        throw DbError(DbError::Kind::Connection, DbError::textOf(q.lastError()));
    // The server's ICU collations come with the server; without ICU a title click could not sort in Czech order.
    if (!q.exec(QStringLiteral("select 1 from pg_collation where collname='cs-x-icu'")))
        throw DbError(DbError::Kind::Connection, DbError::textOf(q.lastError()));
    if (!q.next())
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Databázový server nemá české řazení textu (kolace "
                                                              "\"cs-x-icu\"); je potřeba server s podporou ICU."));
}

QStringList PostgresDialect::databases(Database& db) const
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("select datname from pg_database where not datistemplate"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool PostgresDialect::tableExists(Database& db, const QString& table) const
{
    return db
        .exec(QStringLiteral("select 1 from information_schema.tables "
                             "where table_schema=current_schema() and table_name=:pname"),
              {{QStringLiteral("pname"), table}})
        .next();
}

bool PostgresDialect::columnExists(Database& db, const QString& column, const QString& table) const
{
    return db
        .exec(QStringLiteral("select 1 from information_schema.columns "
                             "where table_schema=current_schema() and table_name=:ptablename "
                             "and column_name=:pname"),
              {{QStringLiteral("pname"), column}, {QStringLiteral("ptablename"), table}})
        .next();
}

void PostgresDialect::createDatabase(Database& db, const QString& name, const QString& script,
                                     const QStringList& afterScript) const
{
    const QString building = startBuilding(db, name, QString());
    // The script runs on a connection of its own, in one transaction; on failure the new database goes.
    const QString connectionName = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase conn = QSqlDatabase::cloneDatabase(db.connection(), connectionName);
        conn.setDatabaseName(building);
        if (!conn.open()) {
            failure = conn.lastError().text();
        } else {
            QSqlQuery q(conn);
            auto run = [&](const QString& sql) {
                if (failure.isEmpty() && !q.exec(sql))
                    failure = DbError::textOf(q.lastError());
            };
            run(QStringLiteral("begin"));
            run(script);
            for (const QString& statement : afterScript)
                run(statement);
            if (failure.isEmpty())
                run(QStringLiteral("commit"));
            else
                q.exec(QStringLiteral("rollback"));
            q.finish();
            conn.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    finishBuilding(db, building, name, failure);
}

QString PostgresDialect::startBuilding(Database& db, const QString& name, const QString& clause)
{
    // The database is built under a name of its own and takes its real name only once it is complete: work
    // killed half-way leaves no database under the name a later start or copy would use. Such half-made
    // databases of earlier attempts go first (one in use by another workstation's attempt just stays).
    const QString prefix = name + QStringLiteral("__part_");
    QSqlQuery left = db.exec(QStringLiteral("select datname from pg_database where left(datname, :plength) = :pprefix"),
                             {{QStringLiteral("plength"), int(prefix.size())}, {QStringLiteral("pprefix"), prefix}});
    QStringList stale;
    while (left.next())
        stale << left.value(0).toString();
    for (const QString& old : stale) {
        try {
            db.exec(QStringLiteral("drop database if exists ") + quoteIdentifier(old));
        } catch (const DbError&) {
        }
    }
    const QString building = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    db.exec(QStringLiteral("create database ") + quoteIdentifier(building) + clause);
    return building;
}

void PostgresDialect::finishBuilding(Database& db, const QString& building, const QString& name, QString failure)
{
    if (failure.isEmpty()) {
        try {
            db.exec(QStringLiteral("alter database ") + quoteIdentifier(building) + QStringLiteral(" rename to ") +
                    quoteIdentifier(name));
        } catch (const DbError& e) {
            failure = e.message(); // another workstation made it meanwhile, say
        }
    }
    if (!failure.isEmpty()) {
        try {
            db.exec(QStringLiteral("drop database if exists ") + quoteIdentifier(building));
        } catch (const DbError&) {
        }
        throw DbError(DbError::Kind::Statement, failure);
    }
}

void PostgresDialect::copyDatabase(Database& db, const QString& from, const QString& to) const
{
    // An empty database (not one from the server's template, which may hold objects of its own) restored from
    // a dump of the one in use.
    const QString building = startBuilding(db, to, QStringLiteral(" template template0"));
    QString failure;
    try {
        PostgresCopy::dumpInto(db.info(), from, building);
    } catch (const DbError& e) {
        failure = e.message();
    }
    finishBuilding(db, building, to, failure);
}

void PostgresDialect::dropDatabase(Database& db, const QString& name) const
{
    db.exec(QStringLiteral("drop database ") + quoteIdentifier(name));
}

void PostgresDialect::runScript(Database& db, const QString& script) const
{
    Transaction transaction(db);
    db.exec(script);
    transaction.commit();
}

QString PostgresDialect::serverVersion(Database& db) const
{
    return db.scalar(QStringLiteral("select version()")).toString();
}

qint64 PostgresDialect::identityCounter(Database& db, const QString& table, const QString& column) const
{
    const QString sequence = db.scalar(QStringLiteral("select ") + sequenceOf(table, column)).toString();
    if (sequence.isEmpty())
        return -1;
    // The name comes from the server for a table name we checked, so it can stand in the statement.
    QSqlQuery q = db.exec(QStringLiteral("select last_value, is_called from ") + sequence);
    if (!q.next())
        return -1;
    const qint64 last = q.value(0).toLongLong();
    return q.value(1).toBool() ? last : last - 1;
}

void PostgresDialect::reseed(Database& db, const QString& table, const QString& column) const
{
    db.exec(QStringLiteral("select setval(%1, coalesce(max(%2),0)+1, false) from %3")
                .arg(sequenceOf(table, column), checkedName(column), checkedName(table)));
}

void PostgresDialect::compact(Database& db, const QStringList& tables) const
{
    QStringList names;
    for (const QString& table : tables)
        names << checkedName(table);
    // A plain vacuum: the tables stay readable and writable for the other workstations meanwhile.
    db.exec(QStringLiteral("vacuum ") + names.join(QLatin1Char(',')));
}

QString PostgresDialect::databaseFolder(Database& db) const
{
    try {
        const QString dir =
            db.scalar(QStringLiteral("select setting from pg_settings where name='data_directory'")).toString();
        return dir.isEmpty() ? QString() : dir + QLatin1Char('/');
    } catch (const DbError&) {
        return {};
    }
}
