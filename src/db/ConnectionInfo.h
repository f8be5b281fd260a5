#pragma once

#include <QString>

// What an init string of the connection file says: the engine ("Provider"), where the server or the
// database files are ("Data Source", "Port"), the database ("Initial Catalog") and the login.
struct ConnectionInfo
{
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    Engine engine = Engine::SQLite;
    QString dataSource; // PostgreSQL: host name; SQLite: folder of the database files (empty: program folder)
    int port = 0;       // 0: the engine's default
    QString catalog;    // the database; empty: none named
    QString user;
    QString password;

    // Reads an init string such as "Provider=PostgreSQL;Data Source=127.0.0.1;Port=5432;Initial Catalog=x".
    // "Database" names the catalog too. The data source may carry the port as "host:port", "host,port" or
    // "[v6 address]:port"; an IPv6 address alone ("::1") is a host. Returns false with a readable text in
    // *error for an unknown or missing provider and for a port outside 1..65535.
    static bool parse(const QString& initString, ConnectionInfo* info, QString* error);
    // Values are quoted as OLE DB quotes them where they would not read back the same otherwise. A value
    // with a line break cannot be kept in the connection file; UdlFile::write refuses such a string.
    QString toInitString() const;
    // The catalog an init string names ("Initial Catalog" or "Database"), whatever its provider; empty when
    // it names none.
    static QString catalogOf(const QString& initString);
    QString engineName() const
    {
        return engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    }
};
