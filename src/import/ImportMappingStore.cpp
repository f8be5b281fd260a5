/*
 * Reads and writes the remembered import mapping of one target in an ini section named from the
 * target. load collects column-to-value pairs and the header flag. store first empties the whole
 * section and then writes the current state, so columns no longer mapped disappear from the file.
 */
#include "ImportMappingStore.h"

#include "IniFile.h"
#include "OwnerOnlyFile.h"

namespace ImportMappingStore {

namespace {
// The key is compared without regard to case on load, so it never ends up among the column values.
const QString HeaderKey = QStringLiteral("_firstlineheader");

QString sectionOf(const QString& target)
{
    return QStringLiteral("import") + target;
}
} // namespace

Remembered load(const QString& extraIniPath, const QString& target)
{
    Remembered remembered;
    IniFile ini;
    if (!ini.load(extraIniPath))
        return remembered;
    const QString section = sectionOf(target);
    for (const QString& key : ini.keys(section)) {
        // Keys are lower-cased on load and empty values skipped, so a cleared choice reads the
        // same as no entry.
        if (key.compare(HeaderKey, Qt::CaseInsensitive) == 0)
            remembered.header = ini.boolValue(section, key, false);
        else if (!ini.value(section, key).isEmpty())
            remembered.values.insert(key.toLower(), ini.value(section, key));
    }
    return remembered;
}

bool store(const QString& extraIniPath, const QString& target, const Remembered& remembered, QString* error)
{
    // extra.ini may hold the remembered login: it stays readable by its owner only.
    if (!makeOwnerOnly(extraIniPath, error))
        return false;
    // IniFile::modify reports failure through error. Nothing else is kept from a failed write.
    return IniFile::modify(
        extraIniPath,
        [&](IniFile& ini) {
            const QString section = sectionOf(target);
            for (const QString& key : ini.keys(section))
                ini.remove(section, key);
            ini.setBool(section, HeaderKey, remembered.header);
            for (auto it = remembered.values.cbegin(); it != remembered.values.cend(); ++it)
                ini.setValue(section, it.key(), it.value());
        },
        error);
}

} // namespace ImportMappingStore
