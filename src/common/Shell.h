#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opening files with their default program, starting programs and opening addresses. Each call reports
// failure with a readable text in *error.
class Shell
{
public:
    virtual ~Shell() = default;

    // Opens a file with the desktop's default program for it.
    virtual bool openFile(const QString& path, QString* error) = 0;
    // Starts a program, each argument passed on its own; with wait the call returns when the program has ended.
    // An empty working folder keeps the program's own.
    virtual bool startProgram(const QString& program, const QStringList& arguments, bool wait,
                              const QString& workingFolder, QString* error) = 0;
    virtual bool openUrl(const QString& url, QString* error) = 0;
    // Starts the user's text editor on a file without waiting for it; finished runs (on the thread of the
    // windows) once the editor has ended, so the file can be read again. False when no editor could start.
    virtual bool editTextFile(const QString& path, const std::function<void()>& finished, QString* error) = 0;
};
