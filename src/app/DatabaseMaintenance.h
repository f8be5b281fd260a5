#pragma once

#include <QString>
#include <functional>

class DataModule;

// Making another database on the same server from the main window: a new empty one from the schema script, or a
// copy of the one in use. Neither switches the program over; the user picks the new database in the connection
// settings and works in it from the next start.
namespace DatabaseMaintenance {

// Shows a text in the main window's status line and returns the text it showed before.
using StatusLine = std::function<QString(const QString& text)>;

// Asks for the name, creates the database and returns to the one in use. True when it was created.
bool newEmptyDatabase(DataModule& dm);
// Asks for the name and copies the database in use under it, saying so in the status line meanwhile. True when
// the copy was made.
bool copyCurrentDatabase(DataModule& dm, const StatusLine& status);

} // namespace DatabaseMaintenance
