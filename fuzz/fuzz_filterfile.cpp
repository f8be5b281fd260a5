// Any bytes as a filter file of each list.
#include "FilterFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FilterFile file = FilterFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const FilterFileKind& kind :
         {FilterFileKind::loans(), FilterFileKind::devices(), FilterFileKind::contacts()}) {
        const int line = file.defaultLine(kind);
        // A default line must be below the count, and when it is not negative it must have a
        // statement.
        if (line >= file.count() || (line >= 0 && !file.statementAt(line)))
            __builtin_trap();
        file.defaultStatement(kind);
    }
    // Probes -1 and count, one past each end, as well as every valid index.
    for (int i = -1; i <= file.count(); ++i)
        file.statementAt(i);
    for (const FilterLine& line : file.lines()) {
        // Splitting on ';' must give one field more than there are semicolons: "a;;b" gives three.
        if (FilterFile::split(line.text, QStringLiteral(";")).size() != line.text.count(QLatin1Char(';')) + 1)
            __builtin_trap();
    }
    return 0;
}
