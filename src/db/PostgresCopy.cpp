/*
 * Locates the server's client tools and copies one database into another by piping pg_dump's
 * custom-format output straight into pg_restore. Both processes get the same environment (the
 * password in PGPASSWORD, a connect timeout) and the same host, port and user arguments; only the
 * database name differs. dumpInto waits in a local event loop until both have ended or failed to
 * start. It then throws a DbError with the first failure, checking dump before restore and
 * preferring the tool's own error output.
 */
#include "PostgresCopy.h"

#include "DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>

namespace PostgresCopy {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Database", text);
}

// Where the server's tools are found and how they reach it: the connection's host, port, user and password
// (the password in the environment, never on a command line others can read).
QStringList connectionArguments(const ConnectionInfo& info, const QString& database)
{
    // --no-password makes a tool fail rather than prompt when the password from the environment is
    // refused.
    QStringList arguments{QStringLiteral("--no-password"), QStringLiteral("--dbname"), database};
    if (!info.dataSource.isEmpty())
        arguments << QStringLiteral("--host") << info.dataSource;
    // A port of zero or less leaves the tool's default port.
    if (info.port > 0)
        arguments << QStringLiteral("--port") << QString::number(info.port);
    if (!info.user.isEmpty())
        arguments << QStringLiteral("--username") << info.user;
    return arguments;
}

void prepare(QProcess& process, const QString& tool, const ConnectionInfo& info)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), info.password);
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    process.setProcessEnvironment(environment);
    process.setProgram(tool);
}

// Returns an empty string on success. Otherwise it gives the tool's standard error, or, failing
// that, the process error, or else the exit code.
QString outcome(QProcess& process, const QString& name)
{
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        process.error() == QProcess::UnknownError)
        return {};
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!said.isEmpty())
        return said;
    if (process.error() != QProcess::UnknownError)
        return name + QStringLiteral(": ") + process.errorString();
    return name + QStringLiteral(": ") + tr("skončil s kódem %1.").arg(process.exitCode());
}

} // namespace

QString toolPath(const QString& tool)
{
    // The packages of the server keep each version's tools in a folder of its own; the newest reads every
    // older server.
    QVersionNumber newest;
    QString found;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    // Folder names are compared as versions: "16" beats "9.6", although in string order "9.6"
    // comes last.
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = versions.filePath(version + QStringLiteral("/bin/") + tool);
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFileInfo(candidate).isExecutable() && (found.isEmpty() || number > newest)) {
            newest = number;
            found = candidate;
        }
    }
    // Without a versioned folder, the tool is searched for on PATH.
    return found.isEmpty() ? QStandardPaths::findExecutable(tool) : found;
}

void dumpInto(const ConnectionInfo& info, const QString& from, const QString& to)
{
    const QString dumpTool = toolPath(QStringLiteral("pg_dump"));
    const QString restoreTool = toolPath(QStringLiteral("pg_restore"));
    if (dumpTool.isEmpty() || restoreTool.isEmpty())
        throw DbError(DbError::Kind::Statement,
                      tr("Kopii databáze vytvářejí nástroje pg_dump a pg_restore serveru PostgreSQL; na tomto "
                         "počítači nejsou nainstalované (balíček postgresql-client)."));
    QProcess dump, restore;
    prepare(dump, dumpTool, info);
    prepare(restore, restoreTool, info);
    dump.setArguments(QStringList{QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                  QStringLiteral("--no-privileges")} +
                      connectionArguments(info, from));
    restore.setArguments(QStringList{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                     QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error")} +
                         connectionArguments(info, to));
    // Restore reads dump's output as its input until dump closes it.
    dump.setStandardOutputProcess(&restore);

    QEventLoop loop;
    // This counts the processes that have not yet ended; the loop quits when both have.
    int running = 2;
    auto ended = [&] {
        if (--running == 0)
            loop.quit();
    };
    QObject::connect(&dump, &QProcess::finished, &loop, ended);
    QObject::connect(&restore, &QProcess::finished, &loop, ended);
    // A dump that never starts emits no finished signal, so it counts itself as ended here.
    // Closing restore's input lets restore reach the end of its input and finish.
    QObject::connect(&dump, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            restore.closeWriteChannel();
            ended();
        }
    });
    // Killing dump makes it emit finished, which accounts for the dump process.
    QObject::connect(&restore, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            dump.kill();
            ended();
        }
    });
    restore.start();
    dump.start();
    // Windows still repaint, while clicks and keys wait until the copy ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    // A restore error is reported only when dump itself succeeded.
    QString failure = outcome(dump, QStringLiteral("pg_dump"));
    if (failure.isEmpty())
        failure = outcome(restore, QStringLiteral("pg_restore"));
    if (!failure.isEmpty())
        throw DbError(DbError::Kind::Statement, failure);
}

} // namespace PostgresCopy
