// A loadable SQLite extension with the program's own collation (vornik_cs) and functions (like, lower, upper,
// getdate), so the stock sqlite3 tool can change the rows of a database whose indexes use them:
//   sqlite3 loans.sqlite ".load /path/to/libvornik_sqlite" ...
// It registers through the system's shared libsqlite3, not through the host's table of entry points: the host
// must use that same library, as Debian's sqlite3 tool does (a host with SQLite built in would not see them).
#include "DbError.h"
#include "SqliteDialect.h"

#include <sqlite3.h>

extern "C" Q_DECL_EXPORT int sqlite3_extension_init(sqlite3* handle, char** error, const void* /*api*/)
{
    try {
        SqliteDialect::registerFunctions(handle);
        return SQLITE_OK;
    } catch (const DbError& e) {
        if (error)
            *error = sqlite3_mprintf("%s", e.message().toUtf8().constData());
        return SQLITE_ERROR;
    }
}
