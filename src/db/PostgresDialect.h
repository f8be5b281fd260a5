#pragma once

#include "Dialect.h"

// The shared server. Database names are always quoted as identifiers; the server's own database is
// "postgres", which stands where other servers have "master".
class PostgresDialect : public Dialect
{
public:
    ConnectionInfo::Engine engine() const override { return ConnectionInfo::Engine::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString maintenanceDatabase() const override { return QStringLiteral("postgres"); }
    void configure(QSqlDatabase& db, const ConnectionInfo& info, const QString& database) const override;
    void prepareConnection(Database& db) const override;
    void prepareSession(const QSqlDatabase& session) const override;
    // An index entry is limited to about 2.7 kB, so the index holds the text's first 400 characters and the
    // whole text only orders what they leave equal.
    QString textOrder(const QString& field, const QString& direction) const override
    {
        return QStringLiteral("left(%1, 400) collate \"cs-x-icu\" %2, %1 collate \"cs-x-icu\" %2")
            .arg(field, direction);
    }
    QString sortIndexKey(const QString& column) const override
    {
        return QStringLiteral("(left(%1, 400)) collate \"cs-x-icu\"").arg(column);
    }
    QStringList databases(Database& db) const override;
    bool tableExists(Database& db, const QString& table) const override;
    bool columnExists(Database& db, const QString& column, const QString& table) const override;
    void createDatabase(Database& db, const QString& name, const QString& script,
                        const QStringList& afterScript) const override;
    void dropDatabase(Database& db, const QString& name) const override;
    void copyDatabase(Database& db, const QString& from, const QString& to) const override;
    void runScript(Database& db, const QString& script) const override;
    QString serverVersion(Database& db) const override;
    qint64 identityCounter(Database& db, const QString& table, const QString& column) const override;
    void reseed(Database& db, const QString& table, const QString& column) const override;
    void compact(Database& db, const QStringList& tables) const override;
    QString databaseFolder(Database& db) const override;
    QString schemaScriptName() const override { return QStringLiteral("vornik.pg.sql"); }

    static QString quoteIdentifier(const QString& name);

private:
    // A new database under a temporary name (the clause completes its "create database"), and the rename to
    // its real name when the work on it succeeded -- or its removal, with DbError, when it did not.
    static QString startBuilding(Database& db, const QString& name, const QString& clause);
    static void finishBuilding(Database& db, const QString& building, const QString& name, QString failure);
};
