#pragma once

#include <QList>
#include <QString>

// A freshly downloaded version is started as "vornika"; it replaces "vornik" and starts it.
namespace SelfReplace {

QString programName();       // "vornik" ("vornik.exe" on Windows)
QString updatePackageName(); // "vornika" ("vornika.exe" on Windows)
bool isUpdatePackage(const QString& executableName);

// Ends every running process of the old program, copies the running file over it. False with *error.
bool replaceOldProgram(const QString& runningFile, const QString& programFolder, QString* error);

// Asks every process of this user whose executable is the given file (except this process) to end, and waits
// until they have, for at most deadlineMs. Returns the processes still running then.
QList<qint64> endProcessesOf(const QString& executable, int deadlineMs = 10000);

} // namespace SelfReplace
