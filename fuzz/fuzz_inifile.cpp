// Any bytes as an INI file: reading never fails, and what is written reads back to the same bytes.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini;
    ini.setBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            ini.intValue(section, key, 0);
            ini.doubleValue(section, key, 0);
            ini.colorValue(section, key, 0);
        }
    }
    const QByteArray written = ini.bytes();
    IniFile again;
    again.setBytes(written);
    if (again.bytes() != written || again.sections() != ini.sections())
        __builtin_trap();
    return 0;
}
