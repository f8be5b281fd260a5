#pragma once

#include "Dialect.h"

#include <memory>

class WalCheckpointer;

// The embedded engine: a "server" is a folder, each database a file name + ".sqlite" in it, and the
// server's own database an in-memory one.
class SqliteDialect : public Dialect
{
public:
    SqliteDialect();
    ~SqliteDialect() override;
    ConnectionInfo::Engine engine() const override { return ConnectionInfo::Engine::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString maintenanceDatabase() const override { return QStringLiteral("master"); }
    void configure(QSqlDatabase& db, const ConnectionInfo& info, const QString& database) const override;
    void prepareConnection(Database& db) const override;
    void releaseConnection(Database& db) const override;
    void finishBackgroundWork() const override;
    void prepareSession(const QSqlDatabase& session) const override;
    QString textOrder(const QString& field, const QString& direction) const override
    {
        return field + QStringLiteral(" collate vornik_cs ") + direction;
    }
    // Other tools can read such an index, but need the program's collation to change the table's rows.
    QString sortIndexKey(const QString& column) const override { return column + QStringLiteral(" collate vornik_cs"); }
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
    QString schemaScriptName() const override { return QStringLiteral("vornik.sql"); }

    static QString folderOf(const ConnectionInfo& info);
    static QString fileOf(const ConnectionInfo& info, const QString& database);
    // Registers the Unicode-aware like(), lower() and upper(), getdate() (now as a day number) and the Czech
    // collation; throws DbError when SQLite refuses one of them.
    static void registerFunctions(const QSqlDatabase& db);
    static void registerFunctions(struct sqlite3* handle);

private:
    // The program's connection's checkpoints, off the interface thread; none on the in-memory database.
    mutable std::unique_ptr<WalCheckpointer> m_checkpointer;
};
