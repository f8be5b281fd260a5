/*
 * Chooses a program and arguments for editing a text file, trying in turn $VISUAL, a desktop
 * editor found on the path, $EDITOR inside a terminal and xdg-open. The lookup is passed in as
 * findExecutable, so the choice can be made without touching the system.
 */
#include "TextEditorCommand.h"

#include <QProcess>

namespace TextEditorCommand {

Command forFile(const QString& path, const QString& visual, const QString& editor,
                const std::function<QString(const QString&)>& findExecutable)
{
    // splitCommand honours quoting. For example, VISUAL="code --wait" gives program "code" and
    // arguments ["--wait", path].
    QStringList words = QProcess::splitCommand(visual);
    if (!words.isEmpty()) {
        const QString program = words.takeFirst();
        return {program, words << path};
    }
    // The first editor that is found wins, in the listed order.
    for (const char* candidate : {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "featherpad"}) {
        const QString found = findExecutable(QString::fromLatin1(candidate));
        if (!found.isEmpty())
            return {found, {path}};
    }
    words = QProcess::splitCommand(editor);
    if (!words.isEmpty()) {
        for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
            const QString found = findExecutable(QString::fromLatin1(terminal));
            if (!found.isEmpty())
                return {found, QStringList{QStringLiteral("-e")} + words + QStringList{path}};
        }
    }
    const QString opener = findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty())
        return {opener, {path}};
    // An empty program means nothing was found; the caller must check it.
    return {};
}

} // namespace TextEditorCommand
