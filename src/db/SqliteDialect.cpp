#include "SqliteDialect.h"

#include "LikePattern.h"

#include "AppPaths.h"
#include "Clock.h"
#include "Database.h"
#include "DayNumber.h"
#include "WalCheckpointer.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>
#include <unistd.h>

namespace {

sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString textArg(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char16_t*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    return text ? QString::fromUtf16(text, bytes / 2) : QString();
}

void deletePattern(void* pattern)
{
    delete static_cast<LikePattern*>(pattern);
}

// SQL LIKE with "%" and "_", an optional escape character, and letter case ignored for every alphabet. The
// pattern is compiled once per statement (SQLite keeps it with the constant argument) and reused on every
// row.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc == 3) {
        // Mostly one ASCII byte, read without making a string of it for every row.
        const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        const int eBytes = sqlite3_value_bytes(argv[2]);
        if (eBytes == 1 && uchar(e[0]) < 0x80) {
            escape = QLatin1Char(e[0]);
        } else {
            const QString wide = textArg(argv[2]);
            if (wide.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = wide.at(0);
        }
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern || pattern->escape() != escape) {
        pattern = new LikePattern(textArg(argv[0]), escape);
        sqlite3_set_auxdata(context, 0, pattern, deletePattern);
        // SQLite may drop the data at once (a pattern that is not constant); it is then gone, read it again.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            const LikePattern once(textArg(argv[0]), escape);
            sqlite3_result_int(context, once.matches(textArg(argv[1])) ? 1 : 0);
            return;
        }
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int bytes = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context, pattern->matchesUtf8(text ? text : "", bytes) ? 1 : 0);
}

void caseFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const bool upper = sqlite3_user_data(context) != nullptr;
    const QString text = textArg(argv[0]);
    const QString result = upper ? text.toUpper() : text.toLower();
    sqlite3_result_text16(context, result.utf16(), int(result.size() * 2), SQLITE_TRANSIENT);
}

// getdate(): the current local date and time as a day number, as filter statements compare dates with it.
void getdateFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, DayNumber::fromDateTime(Clock::instance().now()));
}

// Czech alphabetical order without regard to letter case ("ch" after "h", "č" after "c"). ICU breaks ties
// between spellings that differ only in case, so the order stays total and repeatable.
int czechCompare(void* collator, int leftBytes, const void* left, int rightBytes, const void* right)
{
    const QStringView a(static_cast<const char16_t*>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t*>(right), rightBytes / 2);
    return static_cast<const QCollator*>(collator)->compare(a, b);
}

void deleteCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

void execNative(sqlite3* handle, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
        sqlite3_free(message);
        throw DbError(DbError::Kind::Statement, text);
    }
}

// Runs a script and further statements in one transaction on a native handle.
void runInTransaction(sqlite3* handle, const QString& script, const QStringList& afterScript)
{
    execNative(handle, QStringLiteral("begin"));
    try {
        execNative(handle, script);
        for (const QString& statement : afterScript)
            execNative(handle, statement);
        execNative(handle, QStringLiteral("commit"));
    } catch (const DbError&) {
        sqlite3_exec(handle, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

QString SqliteDialect::folderOf(const ConnectionInfo& info)
{
    if (info.dataSource.trimmed().isEmpty())
        return AppPaths::programFolder();
    QFileInfo fi(QDir(AppPaths::programFolder()), info.dataSource.trimmed());
    return AppPaths::withSlash(fi.absoluteFilePath());
}

QString SqliteDialect::fileOf(const ConnectionInfo& info, const QString& database)
{
    return folderOf(info) + database + QStringLiteral(".sqlite");
}

void SqliteDialect::configure(QSqlDatabase& db, const ConnectionInfo& info, const QString& database) const
{
    const QString folder = folderOf(info);
    if (!QFileInfo(folder).isDir())
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Složka s databázemi %1 neexistuje.").arg(folder));
    if (database.isEmpty()) {
        db.setDatabaseName(QStringLiteral(":memory:"));
    } else {
        const QString file = fileOf(info, database);
        // Opening a missing file would silently make an empty database; a missing database is an error.
        if (!QFileInfo::exists(file))
            throw DbError(
                DbError::Kind::Connection,
                QCoreApplication::translate("Database", "Databáze \"%1\" neexistuje (%2).").arg(database, file));
        db.setDatabaseName(file);
    }
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

void SqliteDialect::registerFunctions(const QSqlDatabase& db)
{
    sqlite3* handle = nativeHandle(db);
    if (!handle)
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Spojení s databází SQLite není otevřené."));
    registerFunctions(handle);
}

void SqliteDialect::registerFunctions(sqlite3* handle)
{
    auto check = [handle](int rc, const char* what) {
        if (rc != SQLITE_OK)
            throw DbError(DbError::Kind::Connection,
                          QCoreApplication::translate("Database", "Funkci %1 nelze v databázi zaregistrovat: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(handle))));
    };
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    check(sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr),
          "like");
    check(sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr),
          "like");
    check(sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, caseFunction, nullptr, nullptr, nullptr),
          "lower");
    check(sqlite3_create_function_v2(handle, "getdate", 0, SQLITE_UTF8, nullptr, getdateFunction, nullptr, nullptr,
                                     nullptr),
          "getdate");
    static int upperTag = 1;
    check(sqlite3_create_function_v2(handle, "upper", 1, flags, &upperTag, caseFunction, nullptr, nullptr, nullptr),
          "upper");

    auto* collator = new QCollator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    const int rc =
        sqlite3_create_collation_v2(handle, "vornik_cs", SQLITE_UTF16_ALIGNED, collator, czechCompare, deleteCollator);
    if (rc != SQLITE_OK)
        delete collator; // unlike its other calls, SQLite leaves the data of a failed registration to the caller
    check(rc, "vornik_cs");
}

SqliteDialect::SqliteDialect() = default;

SqliteDialect::~SqliteDialect() = default;

void SqliteDialect::prepareConnection(Database& db) const
{
    releaseConnection(db);
    const QSqlDatabase session = db.connection();
    prepareSession(session);
    if (session.databaseName() != QLatin1String(":memory:"))
        m_checkpointer = std::make_unique<WalCheckpointer>(nativeHandle(session), session.databaseName());
}

void SqliteDialect::finishBackgroundWork() const
{
    if (m_checkpointer)
        m_checkpointer->waitUntilIdle();
}

void SqliteDialect::releaseConnection(Database& db) const
{
    if (!m_checkpointer)
        return;
    m_checkpointer->detach(nativeHandle(db.connection()));
    m_checkpointer.reset();
}

void SqliteDialect::prepareSession(const QSqlDatabase& session) const
{
    registerFunctions(session);
    // Write-ahead logging: a list that is partly read keeps no lock that would make another program's write
    // wait. The mode stays with the file, which the stock sqlite3 tool reads as before.
    QSqlQuery mode(session);
    if (!mode.exec(QStringLiteral("pragma journal_mode=wal")) || !mode.next())
        throw DbError(DbError::Kind::Connection, DbError::textOf(mode.lastError()));
    const QString journal = mode.value(0).toString();
    if (journal != QLatin1String("wal") && journal != QLatin1String("memory"))
        qWarning("SQLite keeps journal mode %s instead of write-ahead logging", qPrintable(journal));
}

QStringList SqliteDialect::databases(Database& db) const
{
    QStringList names;
    const QDir dir(folderOf(db.info()));
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files))
        names << fi.completeBaseName();
    return names;
}

bool SqliteDialect::tableExists(Database& db, const QString& table) const
{
    return db
        .exec(QStringLiteral("select 1 from sqlite_master where type='table' and name=:pname"),
              {{QStringLiteral("pname"), table}})
        .next();
}

bool SqliteDialect::columnExists(Database& db, const QString& column, const QString& table) const
{
    return db
        .exec(QStringLiteral("select 1 from pragma_table_info(:ptablename) where name=:pname"),
              {{QStringLiteral("pname"), column}, {QStringLiteral("ptablename"), table}})
        .next();
}

void SqliteDialect::createDatabase(Database& db, const QString& name, const QString& script,
                                   const QStringList& afterScript) const
{
    // Built under a temporary name and renamed when complete, so a failure leaves no database behind.
    const QString target = fileOf(db.info(), name);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    const QString connectionName = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        conn.setDatabaseName(part);
        if (!conn.open()) {
            failure = conn.lastError().text();
        } else {
            try {
                runInTransaction(nativeHandle(conn), script, afterScript);
            } catch (const DbError& e) {
                failure = e.message();
            }
            conn.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (failure.isEmpty() && !QFile::rename(part, target))
        failure = QCoreApplication::translate("Database", "Soubor databáze %1 nelze vytvořit.").arg(target);
    if (!failure.isEmpty()) {
        QFile::remove(part);
        throw DbError(DbError::Kind::Statement, failure);
    }
}

void SqliteDialect::dropDatabase(Database& db, const QString& name) const
{
    const QString file = fileOf(db.info(), name);
    if (!QFile::exists(file))
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Databáze \"%1\" neexistuje.").arg(name));
    if (!QFile::remove(file))
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Soubor databáze %1 nelze odstranit.").arg(file));
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

void SqliteDialect::copyDatabase(Database& db, const QString& from, const QString& to) const
{
    // An online copy of the file as one consistent snapshot, written beside the target and renamed when
    // complete (a rename never replaces a database that appeared meanwhile).
    if (from != db.currentDatabase())
        throw DbError(
            DbError::Kind::Statement,
            QCoreApplication::translate("Database", "Kopírovat lze jen databázi, se kterou program pracuje."));
    const QString target = fileOf(db.info(), to);
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    try {
        db.exec(QStringLiteral("vacuum into :ppath"), {{QStringLiteral("ppath"), part}});
        // The engine writes the copy without waiting for the disk; it is there before it gets its name.
        QFile written(part);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            throw DbError(DbError::Kind::Statement,
                          QCoreApplication::translate("Database", "Soubor databáze %1 nelze vytvořit.").arg(target));
    } catch (const DbError&) {
        QFile::remove(part);
        throw;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Soubor databáze %1 nelze vytvořit.").arg(target));
    }
}

void SqliteDialect::runScript(Database& db, const QString& script) const
{
    runInTransaction(nativeHandle(db.connection()), script, {});
}

QString SqliteDialect::serverVersion(Database&) const
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

qint64 SqliteDialect::identityCounter(Database&, const QString&, const QString&) const
{
    return -1; // an integer primary key always continues after the highest key in use
}

void SqliteDialect::reseed(Database&, const QString&, const QString&) const {}

void SqliteDialect::compact(Database& db, const QStringList&) const
{
    db.exec(QStringLiteral("vacuum"));
}

QString SqliteDialect::databaseFolder(Database& db) const
{
    return folderOf(db.info());
}
