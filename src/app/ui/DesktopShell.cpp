/*
 * Carries out desktop actions for the program and reports each failure through fail() as a
 * translated or process message. It can open a file or a URL with the desktop's handler, or start
 * a program either detached or waiting for it. It can also start a text editor chosen by
 * TextEditorCommand, which runs on while the program goes on.
 */
#include "DesktopShell.h"

#include "Failure.h"

#include "TextEditorCommand.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool DesktopShell::openFile(const QString& path, QString* error)
{
    // The existence check gives a clear message before the desktop handler is asked.
    if (!QFileInfo::exists(path))
        return fail(error, QCoreApplication::translate("Shell", "Soubor %1 neexistuje.").arg(path));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return fail(error, QCoreApplication::translate("Shell", "Soubor %1 nelze otevřít.").arg(path));
    return true;
}

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments, bool wait,
                                const QString& workingFolder, QString* error)
{
    if (!wait) {
        // A detached start only reports whether the program launched.
        if (!QProcess::startDetached(program, arguments, workingFolder))
            return fail(error, QCoreApplication::translate("Shell", "Program %1 nelze spustit.").arg(program));
        return true;
    }
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return fail(error, process.errorString());
    // The wait has no time limit, and the exit status is not checked: a started program always
    // yields true.
    process.waitForFinished(-1);
    return true;
}

bool DesktopShell::openUrl(const QString& url, QString* error)
{
    if (!QDesktopServices::openUrl(QUrl(url)))
        return fail(error, QCoreApplication::translate("Shell", "Adresu %1 nelze otevřít.").arg(url));
    return true;
}

bool DesktopShell::editTextFile(const QString& path, const std::function<void()>& finished, QString* error)
{
    const auto command =
        TextEditorCommand::forFile(path, qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"),
                                   [](const QString& name) { return QStandardPaths::findExecutable(name); });
    if (command.program.isEmpty())
        return fail(error, QCoreApplication::translate("Shell", "Nebyl nalezen žádný textový editor."));
    // The window stays usable while the editor is open; the process object lives until the editor ends.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [process, finished] {
        if (finished)
            finished();
        // finished runs first, then the process is deleted later, so the callback sees it still
        // alive.
        process->deleteLater();
    });
    process->start(command.program, command.arguments);
    if (!process->waitForStarted()) {
        fail(error, QCoreApplication::translate("Shell", "Program %1 nelze spustit.").arg(command.program) +
                        QStringLiteral(" ") + process->errorString());
        // A process that failed to start is deleted here, since no finished signal will clean it
        // up.
        process->deleteLater();
        return false;
    }
    return true;
}
