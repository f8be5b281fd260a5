/*
 * Binds each ExtraSettings member to its key in section "setup" through one table, and the
 * constructor, read and write all hand that table to SettingsTable. The two static writers first
 * make the file owner-only and then change it through IniFile::modify, which rewrites only the
 * keys they set and keeps every other line of the file.
 */
#include "ExtraSettings.h"

#include "IniFile.h"
#include "OwnerOnlyFile.h"

namespace {

using K = SettingKey<ExtraSettings>;
using S = ExtraSettings;

// In the order the keys are written at close.
const K keys[] = {
    {"setup", "setupfromdbchb", &S::setupfromdbchb, false}, {"setup", "setuptodbchb", &S::setuptodbchb, false},
    {"setup", "reportstodbchb", &S::reportstodbchb, false}, {"setup", "reportsfromdbchb", &S::reportsfromdbchb, false},
    {"setup", "currentlanguage", &S::currentlanguage, ""},  {"setup", "jmenole", &S::jmenole, "", false},
    {"setup", "heslole", &S::heslole, "", false},
};

} // namespace

ExtraSettings::ExtraSettings()
{
    // Defaults come from the same table, so a key added there gets its default without touching
    // the constructor.
    SettingsTable::applyDefaults(*this, table());
}

std::span<const SettingKey<ExtraSettings>> ExtraSettings::table()
{
    return keys;
}

void ExtraSettings::read(const IniFile& ini)
{
    SettingsTable::read(*this, ini, table());
}

void ExtraSettings::write(IniFile& ini) const
{
    SettingsTable::write(*this, ini, table());
}

bool ExtraSettings::store(const QString& extraIniPath, const ExtraSettings& settings, QString* error)
{
    // A failure to restrict the file stops the write, so nothing is written unless that step
    // succeeded.
    if (!makeOwnerOnly(extraIniPath, error))
        return false;
    return IniFile::modify(
        extraIniPath, [&](IniFile& ini) { settings.write(ini); }, error);
}

bool ExtraSettings::rememberLogin(const QString& extraIniPath, const QString& jmeno, const QString& heslo,
                                  QString* error)
{
    // Same order as store: the file is restricted before the login is written into it.
    if (!makeOwnerOnly(extraIniPath, error))
        return false;
    return IniFile::modify(
        extraIniPath,
        [&](IniFile& ini) {
            // Only these two keys change; every other key and line of the file keeps its text.
            ini.setValue(QStringLiteral("setup"), QStringLiteral("jmenole"), jmeno);
            ini.setValue(QStringLiteral("setup"), QStringLiteral("heslole"), heslo);
        },
        error);
}
