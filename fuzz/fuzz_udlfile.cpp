// Any bytes as a connection file: a connection that parses is written and parsed again to the same values.
#include "ConnectionInfo.h"
#include "UdlFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes become a connection string first. defaultDatabaseOf only runs on it, and its
    // result is unused.
    const QString init = UdlFile::connectionStringOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    UdlFile::defaultDatabaseOf(init);
    ConnectionInfo info;
    // Input that does not parse ends the run without a failure.
    if (!ConnectionInfo::parse(init, &info, nullptr))
        return 0;
    const QString written = info.toInitString();
    ConnectionInfo again;
    if (!ConnectionInfo::parse(written, &again, nullptr))
        __builtin_trap();
    // Engine, data source and catalog must survive the round trip, and catalogOf on the written
    // string must agree.
    if (again.engine != info.engine || again.dataSource != info.dataSource || again.catalog != info.catalog ||
        ConnectionInfo::catalogOf(written) != info.catalog)
        __builtin_trap();
    // Port, user and password are compared only for PostgreSQL.
    if (info.engine == ConnectionInfo::Engine::PostgreSQL &&
        (again.port != info.port || again.user != info.user || again.password != info.password))
        __builtin_trap();
    // Writing the parsed copy must give the same string again.
    if (again.toInitString() != written)
        __builtin_trap();
    return 0;
}
