#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Which program edits a text file for the user. $VISUAL names a program that opens a window of its own;
// otherwise a desktop editor is preferred. $EDITOR is by custom a terminal program, which started without a
// terminal would wait for input that never comes, so it runs inside a terminal window, and only when there
// is one; the desktop's opener comes last.
namespace TextEditorCommand {

struct Command
{
    QString program; // empty when nothing can edit the file
    QStringList arguments;
};

// findExecutable returns the full path of a program name, or an empty text when it is not installed.
Command forFile(const QString& path, const QString& visual, const QString& editor,
                const std::function<QString(const QString&)>& findExecutable);

} // namespace TextEditorCommand
