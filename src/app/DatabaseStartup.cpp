#include "DatabaseStartup.h"

#include "AppPaths.h"
#include "DataModule.h"
#include "Dialect.h"
#include "SchemaUpgrade.h"
#include "UdlFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace DatabaseStartup {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DatabaseStartup", text);
}

// The connection could not be made: say so, offer the embedded database, let the user edit the
// connection. The program ends afterwards in every case.
void connectionFailed(DataModule& dm, const QString& typeName, const QString& message, bool alreadyEmbedded)
{
    Dialogs& dialogs = dm.dialogs();
    dialogs.error(typeName, dm.lex(Lexicon::ConnectionFailed));
    dialogs.error(dm.lex(Lexicon::Error) + QStringLiteral(": ") + typeName, message);
    const QString udl = AppPaths::udlFile();
    if (!alreadyEmbedded && dialogs.ask(dm.lex(Lexicon::Error), dm.lex(Lexicon::UseLocalDatabaseQuestion))) {
        if (QFileInfo::exists(udl)) {
            QString error;
            if (UdlFile::write(udl, embeddedInitString(), &error)) {
                dialogs.information(dm.lex(Lexicon::Information), dm.lex(Lexicon::RestartToApply));
                return;
            }
            dialogs.error(dm.lex(Lexicon::Error), error);
        } else {
            dialogs.error(dm.lex(Lexicon::Error), dm.lex(Lexicon::LocalConnectionFailed));
        }
    }
    dialogs.editConnection(udl);
}

} // namespace

QString embeddedInitString()
{
    return QStringLiteral("Provider=SQLite;Data Source=;Initial Catalog=");
}

bool connect(DataModule& dm)
{
    Database& db = dm.db();
    db.close();
    const QString udl = AppPaths::udlFile();
    const QString initString = UdlFile::readConnectionString(udl);
    ConnectionInfo info;
    QString error;
    if (!QFileInfo::exists(udl)) {
        connectionFailed(dm, QStringLiteral("ConfigurationError"),
                         tr("Soubor s nastavením připojení %1 neexistuje.").arg(udl), false);
        return false;
    }
    if (initString.trimmed().isEmpty()) {
        connectionFailed(dm, QStringLiteral("ConfigurationError"),
                         tr("Soubor s nastavením připojení %1 neobsahuje žádné připojení.").arg(udl), false);
        return false;
    }
    if (!ConnectionInfo::parse(initString, &info, &error)) {
        connectionFailed(dm, QStringLiteral("ConfigurationError"), error, false);
        return false;
    }
    // Offering the built-in embedded connection makes sense unless that is the one that failed.
    const bool embedded = info.engine == ConnectionInfo::Engine::SQLite && info.dataSource.trimmed().isEmpty() &&
                          info.catalog.trimmed().isEmpty();
    try {
        db.open(info);
    } catch (const DbError& e) {
        // A server without the default database yet: connect to the server itself and create it below.
        bool recovered = false;
        if (info.catalog.compare(DefaultDatabase, Qt::CaseInsensitive) == 0) {
            ConnectionInfo server = info;
            server.catalog.clear();
            try {
                db.open(server);
                recovered = !db.databaseExists(DefaultDatabase);
                if (!recovered)
                    db.close();
            } catch (const DbError&) {
            }
        }
        if (!recovered) {
            connectionFailed(dm, e.typeName(), e.message(), embedded);
            return false;
        }
    }
    try {
        if (!db.databaseExists(DefaultDatabase) && !createDatabase(dm, DefaultDatabase)) {
            dm.dialogs().error(dm.lex(Lexicon::Error), dm.lex(Lexicon::DatabaseNotCreated));
            return false;
        }
        // Creating the default database moves the connection onto it; the database the file names is the one
        // to work in.
        const QString named = info.catalog.trimmed();
        if (named.isEmpty())
            db.use(DefaultDatabase);
        else if (db.currentDatabase().compare(named, Qt::CaseInsensitive) != 0)
            db.use(named);
        if (db.onMaintenanceDatabase())
            db.use(DefaultDatabase);
        // A database without its tables (made by hand, or by a start that was cut short) cannot serve: say so
        // rather than fail on every statement.
        if (!db.tableExists(QStringLiteral("users")) || !db.tableExists(QStringLiteral("loans"))) {
            dm.dialogs().error(dm.lex(Lexicon::Error),
                               tr("Databáze \"%1\" není úplná: chybí v ní tabulky programu. Zvolte jinou databázi "
                                  "v nastavení připojení nebo ji odstraňte, program ji pak vytvoří znovu.")
                                   .arg(db.currentDatabase()));
            dm.dialogs().editConnection(AppPaths::udlFile());
            return false;
        }
    } catch (const DbError& e) {
        dm.showError(e);
        return false;
    }
    return true;
}

void upgrade(DataModule& dm, bool repairIdentities)
{
    SchemaUpgrade::upgrade(dm.db());
    if (repairIdentities)
        SchemaUpgrade::repairIdentities(dm.db());
}

QString schemaScriptFile(DataModule& dm)
{
    return AppPaths::programFolder() + dm.db().dialect().schemaScriptName();
}

bool createDatabase(DataModule& dm, const QString& name)
{
    const QString script = schemaScriptFile(dm);
    if (!QFileInfo::exists(script)) {
        dm.dialogs().error(dm.lex(Lexicon::Error), dm.lex(Lexicon::SchemaMissing));
        return false;
    }
    try {
        dm.db().createDatabase(name, script);
        return true;
    } catch (const DbError& e) {
        dm.dialogs().error(dm.lex(Lexicon::Error), e.message());
        return false;
    }
}

void editConnection(DataModule& dm)
{
    dm.dialogs().editConnection(AppPaths::udlFile());
    dm.dialogs().information(dm.lex(Lexicon::Information), dm.lex(Lexicon::TakesEffectAfterRestart));
}

} // namespace DatabaseStartup
