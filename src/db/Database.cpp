/*
 * Wraps one named Qt SQL connection together with an engine Dialect, and every statement, database
 * switch and transaction goes through it. reopen() is the single place the connection is opened,
 * and m_current records which database it is on; an empty m_current means no target, so nothing is
 * restored. A dropped session is detected when a statement fails: connectionLost() probes it, and
 * mendLostConnection() and restoreIfLost() open it again, throttled to one attempt a second.
 * Transaction raises m_transactions, which stops any such mending while statements of an open
 * transaction would be lost with the old session.
 */
#include "Database.h"
#include "SchemaUpgrade.h"

#include "Dialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringDecoder>

namespace {

// An empty name and "master" (in any letter case) both mean the server's own database, so reopen()
// and the name checks treat them alike.
bool isMasterName(const QString& name)
{
    return name.isEmpty() || name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
}

} // namespace

Database::Database(const QString& connectionName) : m_name(connectionName) {}

Database::~Database()
{
    // The connection is closed and released before its registration is removed, so the dialect's
    // release step still sees a live connection.
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

// const_cast lets a const query mend the connection; isOpen() stays const for callers while
// restoreIfLost() changes m_current and the timer.
bool Database::isOpen() const
{
    // Asking is where a window finds out; a dropped connection is mended here rather than in every window.
    const_cast<Database*>(this)->restoreIfLost();
    return QSqlDatabase::contains(m_name) && connection().isOpen();
}

void Database::restoreIfLost()
{
    // Nothing is restored inside a transaction, after close() (empty m_current), before open() (no
    // dialect), or when the connection is still open.
    if (m_transactions > 0 || m_current.isEmpty() || !m_dialect || !QSqlDatabase::contains(m_name) ||
        connection().isOpen())
        return;
    constexpr int RetryAfterMs = 1000;
    // Throttle: a failed attempt at 0 ms makes a call at 500 ms return at once, and a call at 1200
    // ms tries again.
    if (m_lastRestore.isValid() && !m_lastRestore.hasExpired(RetryAfterMs))
        return;
    m_lastRestore.start();
    const QString database = m_current;
    try {
        // The maintenance database is reached by an empty target, because reopen() maps the empty
        // name to it but refuses it by name through isValidName() only when it is not "master".
        reopen(database == m_dialect->maintenanceDatabase() ? QString() : database);
        // After a success the throttle is cleared, so the next loss is mended at once.
        m_lastRestore.invalidate();
    } catch (const DbError&) {
        // reopen() clears m_current before opening; putting it back keeps later calls aimed at the
        // same database instead of giving up.
        m_current = database; // still the database to come back to
    }
}

bool Database::mendLostConnection()
{
    if (m_transactions > 0 || !connectionLost())
        return false;
    // The timer is cleared so a recent failed attempt does not suppress this one.
    m_lastRestore.invalidate();
    restoreIfLost();
    return connection().isOpen();
}

bool Database::connectionLost()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return true;
    // A closed handle is not enough to detect a server-side drop; a trivial statement reveals it.
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select 1")))
        return false;
    // After a failed probe the handle is closed, so restoreIfLost() sees a closed connection and
    // opens it again.
    m_dialect->releaseConnection(*this);
    db.close();
    return true;
}

void Database::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = connection();
        if (m_dialect)
            m_dialect->releaseConnection(*this);
        db.close();
    }
    // Clearing m_current turns off automatic restoring until the next open().
    m_current.clear();
}

void Database::open(const ConnectionInfo& info)
{
    close();
    // A connection with this name may have been added under another engine's driver; removing it
    // lets addDatabase() register the new driver.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_info = info;
    m_dialect = Dialect::create(info.engine);
    if (!QSqlDatabase::isDriverAvailable(m_dialect->driverName())) {
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Ovladač databáze %1 není nainstalován.")
                          .arg(m_dialect->driverName()));
    }
    QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    reopen(info.catalog);
}

void Database::reopen(const QString& database)
{
    // Example: "Master" or "" gives an empty target, which configure() turns into the server's own
    // database.
    const QString target = isMasterName(database) ? QString() : database;
    if (!target.isEmpty() && !isValidName(target)) {
        throw DbError(DbError::Kind::InvalidName,
                      QCoreApplication::translate("Database",
                                                  "Neplatný název databáze \"%1\". Název smí obsahovat jen písmena, "
                                                  "číslice, \"_\" a \"-\" a musí začínat písmenem.")
                          .arg(database));
    }
    QSqlDatabase db = connection();
    m_dialect->releaseConnection(*this);
    db.close();
    m_current.clear();
    m_dialect->configure(db, m_info, target);
    if (!db.open()) {
        throw DbError(DbError::Kind::Connection, DbError::textOf(db.lastError()));
    }
    // With an empty target, m_current holds the dialect's maintenance name, which
    // onMaintenanceDatabase() compares against.
    m_current = target.isEmpty() ? m_dialect->maintenanceDatabase() : target;
    try {
        m_dialect->prepareConnection(*this);
    } catch (const DbError&) {
        // A connection whose per-session preparation failed is not left open half-ready.
        db.close();
        m_current.clear();
        throw;
    }
}

QSqlQuery Database::exec(const QString& sql, const Params& params)
{
    if (!isOpen())
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Spojení s databází není otevřené."));
    QSqlQuery query(connection());
    if (run(query, sql, params))
        return query;
    const QString error = DbError::textOf(query.lastError());
    // mendLostConnection() is false when the probe still succeeds (a real statement error) or when
    // reopening failed (a connection error); inside a transaction it is always false, so nothing
    // is retried there.
    if (!mendLostConnection()) {
        if (isOpen())
            throw DbError(DbError::Kind::Statement, error);
        throw DbError(DbError::Kind::Connection,
                      QCoreApplication::translate("Database", "Spojení s databází se přerušilo: %1").arg(error));
    }
    // Runs exactly once more on the reopened connection; a second failure is reported as a
    // statement error.
    QSqlQuery again(connection());
    if (!run(again, sql, params))
        throw DbError(DbError::Kind::Statement, DbError::textOf(again.lastError()));
    return again;
}

bool Database::run(QSqlQuery& query, const QString& sql, const Params& params)
{
    // Forward-only results avoid buffering rows that callers read once.
    query.setForwardOnly(true);
    if (params.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

qint64 Database::insert(const QString& sql, const Params& params, const QString& idColumn)
{
    // Both engines hand back the key of this very insert, whatever other connections insert meanwhile.
    QSqlQuery query = exec(sql + QStringLiteral(" returning ") + idColumn, params);
    if (!query.next())
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Databáze nevrátila číslo nového záznamu."));
    return query.value(0).toLongLong();
}

void Database::execCommand(const QString& sql, const Params& params)
{
    // If exec() throws, the Transaction destructor rolls back.
    Transaction transaction(*this);
    exec(sql, params);
    transaction.commit();
}

bool Database::databaseExists(const QString& name)
{
    return m_dialect->databases(*this).contains(name, Qt::CaseSensitive);
}

bool Database::tableExists(const QString& name)
{
    return m_dialect->tableExists(*this, name);
}

bool Database::columnExists(const QString& column, const QString& table)
{
    return m_dialect->columnExists(*this, column, table);
}

void Database::use(const QString& name)
{
    const QString previous = m_current;
    try {
        reopen(name);
    } catch (const DbError&) {
        // Stay usable on the database we were on.
        if (!previous.isEmpty() && previous != name) {
            try {
                reopen(previous == m_dialect->maintenanceDatabase() ? QString() : previous);
            } catch (const DbError&) {
            }
        }
        throw;
    }
}

bool Database::onMaintenanceDatabase() const
{
    return m_dialect && m_current == m_dialect->maintenanceDatabase();
}

namespace {

// A name the user typed for a new database: refused unless it is plain and no database of ours uses it.
void checkNameForm(const QString& name)
{
    if (!Database::isValidName(name) || isMasterName(name)) {
        throw DbError(DbError::Kind::InvalidName,
                      QCoreApplication::translate("Database",
                                                  "Neplatný název databáze \"%1\". Název smí obsahovat jen písmena, "
                                                  "číslice, \"_\" a \"-\" a musí začínat písmenem.")
                          .arg(name));
    }
}

void checkNewName(Database& db, const QString& name)
{
    checkNameForm(name);
    if (db.databaseExists(name))
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Databáze \"%1\" již existuje.").arg(name));
}

} // namespace

void Database::copyDatabase(const QString& name)
{
    // The copy source is m_current, so being on no database or on the server's own one is refused.
    if (m_current.isEmpty() || onMaintenanceDatabase())
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Program nepracuje s žádnou databází."));
    checkNewName(*this, name);
    m_dialect->copyDatabase(*this, m_current, name);
}

void Database::createDatabase(const QString& name, const QString& scriptFile)
{
    // The name's form is checked before the file is read; whether the name is taken is checked
    // only after the script proved readable.
    checkNameForm(name);
    QFile file(scriptFile);
    if (!file.exists())
        throw DbError(DbError::Kind::Schema, QCoreApplication::translate("Database", "Schéma neexistuje."));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Schema, file.errorString());
    QStringDecoder decoder(QStringConverter::Utf8);
    QString script = decoder.decode(file.readAll());
    // The decoder is strict: any byte sequence that is not UTF-8 rejects the whole script.
    if (decoder.hasError())
        throw DbError(DbError::Kind::Schema,
                      QCoreApplication::translate("Database", "Schéma %1 není v kódování UTF-8.").arg(scriptFile));
    // A leading byte-order mark is dropped so that it does not reach the first statement.
    if (script.startsWith(QChar(0xFEFF)))
        script.remove(0, 1);
    if (script.trimmed().isEmpty())
        throw DbError(DbError::Kind::Schema,
                      QCoreApplication::translate("Database", "Schéma %1 je prázdné.").arg(scriptFile));
    checkNewName(*this, name);
    // The two default user rows go to the dialect as statements after the script, inside its
    // all-or-nothing creation.
    m_dialect->createDatabase(*this, name, script, {defaultUsersSql(0), defaultUsersSql(1)});
    use(name);
    // The steps after the script's own version (indexes the script cannot make: the embedded engine's
    // collation exists only on the program's connections). A database whose steps were cut short gets
    // them at the next start.
    SchemaUpgrade::upgrade(*this);
}

void Database::dropDatabase(const QString& name)
{
    if (!isValidName(name) || isMasterName(name))
        throw DbError(DbError::Kind::InvalidName,
                      QCoreApplication::translate("Database", "Neplatný název databáze \"%1\".").arg(name));
    if (name == m_current)
        throw DbError(DbError::Kind::Statement,
                      QCoreApplication::translate("Database", "Právě používanou databázi nelze odstranit."));
    m_dialect->dropDatabase(*this, name);
}

int Database::serverVersion()
{
    const QString version = m_dialect->serverVersion(*this).toLower();
    // Example: a version text containing "server 2012" gives 2012; text matching none of the
    // listed years gives 3000.
    static const int years[] = {2005, 2008, 2012, 2014, 2016, 2017, 2019};
    for (int year : years) {
        if (version.contains(QStringLiteral("server %1").arg(year)))
            return year;
    }
    return 3000;
}

void Database::reseed(const QString& table, const QString& column)
{
    m_dialect->reseed(*this, table, column);
}

void Database::repairIdentity(const QString& table, const QString& column)
{
    const qint64 counter = m_dialect->identityCounter(*this, table, column);
    if (counter < 0)
        return;
    const QVariant top = scalar(QStringLiteral("select max(%1) from %2").arg(column, table));
    if (top.isNull())
        return;
    // Example: counter 10 with highest key 7 differ by 3 and the column is reseeded; counter 9
    // (difference 2) is left alone. A counter of -1 or an empty table ends earlier.
    if (counter - top.toLongLong() > 2)
        reseed(table, column);
}

QString Database::databaseFolder()
{
    return m_dialect->databaseFolder(*this);
}

bool Database::isValidName(const QString& name)
{
    // One to 63 characters, the first a letter or "_": "a-b" passes, "9abc" and "-x" fail.
    static const QRegularExpression valid(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_-]{0,62}$"));
    return valid.match(name).hasMatch();
}

QString Database::defaultUsersSql(int index)
{
    // Index 0 yields the administrator row; every other index yields the plain user row.
    if (index == 0)
        return QStringLiteral("insert into users(username,userpw,firstname,lastname,usertype) "
                              "values('admin','907318','John','Doe','administrator')");
    return QStringLiteral("insert into users(username,userpw,firstname,lastname,usertype) "
                          "values('user','kuzd','John','Doe Jr.','user')");
}

Transaction::Transaction(Database& db, Lock lock, const QString& table) : m_db(db)
{
    if (lock == Lock::WriteLock) {
        m_raw = true;
        if (m_db.engine() == ConnectionInfo::Engine::SQLite) {
            // "begin immediate" takes the write lock at the start, so another writer waits here
            // instead of failing later at its first write.
            m_db.exec(QStringLiteral("begin immediate"));
            m_open = true;
            ++m_db.m_transactions;
        } else {
            // The table name is put straight into the lock statement, so only a plain identifier
            // is accepted.
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!plain.match(table).hasMatch())
                throw DbError(DbError::Kind::InvalidName, QStringLiteral("lock: %1").arg(table));
            m_db.exec(QStringLiteral("begin"));
            ++m_db.m_transactions; // from here on a lost connection must not be mended behind our back
            try {
                // Conflicts with itself and with every write, not with plain reads.
                m_db.exec(QStringLiteral("lock table %1 in share row exclusive mode").arg(table));
            } catch (const DbError&) {
                // Rolled back through a bare query, whose own failure is ignored, so the lock
                // error is what reaches the caller.
                QSqlQuery(m_db.connection()).exec(QStringLiteral("rollback"));
                --m_db.m_transactions;
                throw;
            }
            m_open = true;
        }
        return;
    }
    // A driver transaction that cannot start may mean a dropped session; it is mended and begun
    // once more before giving up.
    if (!m_db.isOpen() || !m_db.connection().transaction()) {
        // The server may have dropped the session since its last statement.
        const QString error = DbError::textOf(m_db.connection().lastError());
        if (!m_db.mendLostConnection() || !m_db.connection().transaction())
            throw DbError(DbError::Kind::Statement, error);
    }
    m_open = true;
    ++m_db.m_transactions;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // The count drops before the rollback, so restoring is allowed again whether or not the
    // rollback succeeds.
    --m_db.m_transactions;
    if (m_raw) {
        QSqlQuery q(m_db.connection());
        q.exec(QStringLiteral("rollback"));
    } else {
        m_db.connection().rollback();
    }
}

void Transaction::commit()
{
    if (m_raw) {
        // A raw commit that throws leaves m_open set, so the destructor still rolls back and
        // lowers the count.
        m_db.exec(QStringLiteral("commit"));
    } else if (!m_db.connection().commit()) {
        throw DbError(DbError::Kind::Statement, DbError::textOf(m_db.connection().lastError()));
    }
    m_open = false;
    --m_db.m_transactions;
}
