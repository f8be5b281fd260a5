#pragma once

#include <QString>

class Shell;

// Shows a record's change log: writes it to a new UTF-8 file in the user's temporary folder, named by the
// moment as a day number in the user's number format, and opens that file with its default program.
namespace LogFile {
bool show(Shell& shell, const QString& log, QString* error);
} // namespace LogFile
