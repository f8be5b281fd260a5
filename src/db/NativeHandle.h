#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <initializer_list>

// The engine's own connection behind a Qt connection, for work the Qt drivers do slowly or not at all (rows
// straight into compact blocks, files streamed into and out of the database). The type names are those the Qt
// drivers declare: "sqlite3*", and "pg_conn*" for PGconn.
template <typename Handle>
Handle* nativeHandle(const QSqlDatabase& connection, std::initializer_list<const char*> typeNames)
{
    if (!connection.isOpen() || !connection.driver())
        return nullptr;
    const QVariant v = connection.driver()->handle();
    if (!v.isValid() || std::none_of(typeNames.begin(), typeNames.end(),
                                     [&v](const char* name) { return qstrcmp(v.typeName(), name) == 0; }))
        return nullptr;
    return *static_cast<Handle* const*>(v.constData());
}
