#pragma once

#include "ConnectionInfo.h"

#include <QString>

// Copies a server database with the server's own dump and restore tools, which read a consistent snapshot while
// other workstations go on working in it (a copy made from the database as a template would need every one of
// them to disconnect first).
namespace PostgresCopy {

// The newest installed version of a tool of the server ("pg_dump", "pg_restore"); empty when there is none.
QString toolPath(const QString& tool);

// Dumps the database `from` and restores it into the existing empty database `to`, in one transaction. The
// windows stay painted meanwhile. Throws DbError with the tools' own messages.
void dumpInto(const ConnectionInfo& info, const QString& from, const QString& to);

} // namespace PostgresCopy
