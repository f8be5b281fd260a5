#pragma once

#include "Shell.h"

#include <QStringList>
#include <functional>

// Records what the program asks the shell to do and does none of it.
class ScriptedShell : public Shell
{
public:
    QStringList opened;                         // files and addresses
    QStringList started;                        // program + arguments, one text each
    QList<QStringList> startedArguments;        // the arguments of each start, one by one
    QStringList startedFolders;                 // the working folder of each start
    QStringList edited;                         // files given to the text editor
    std::function<void(const QString&)> onEdit; // what "the user" does in the editor
    std::function<void(const QString&)> onOpen; // what "the user" does in the program a file opens in
    bool succeed = true;

    bool openFile(const QString& path, QString* error) override
    {
        if (onOpen && succeed)
            onOpen(path);
        return record(opened, path, error);
    }
    bool startProgram(const QString& program, const QStringList& arguments, bool, const QString& workingFolder,
                      QString* error) override
    {
        startedArguments << arguments;
        startedFolders << workingFolder;
        return record(started, (QStringList{program} + arguments).join(QLatin1Char(' ')), error);
    }
    bool openUrl(const QString& url, QString* error) override { return record(opened, url, error); }
    // "The user" edits and closes the editor at once.
    bool editTextFile(const QString& path, const std::function<void()>& finished, QString* error) override
    {
        if (onEdit)
            onEdit(path);
        if (!record(edited, path, error))
            return false;
        if (finished)
            finished();
        return true;
    }

private:
    bool record(QStringList& list, const QString& what, QString* error)
    {
        list << what;
        if (!succeed && error)
            *error = QStringLiteral("refused by the test");
        return succeed;
    }
};
