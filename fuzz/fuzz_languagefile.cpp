// Any bytes as a language file: whatever is read, writing it and reading it back gives the same language.
#include "LanguageFileFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList problems;
    const auto first =
        LanguageFileFormat::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &problems);
    if (!first)
        return 0;
    // From the second pass on: a lone surrogate read from a UTF-16 file cannot survive UTF-8 once.
    const auto second = LanguageFileFormat::parse(LanguageFileFormat::serialize(*first));
    if (!second)
        __builtin_trap();
    const QByteArray written = LanguageFileFormat::serialize(*second);
    const auto third = LanguageFileFormat::parse(written);
    if (!third || !(*third == *second) || LanguageFileFormat::serialize(*third) != written)
        __builtin_trap();
    return 0;
}
