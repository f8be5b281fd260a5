/*
 * Binds the address book's two settings to their section, key, member and default through the keys
 * table, which SettingsTable uses for defaults in the constructor and for reading from an IniFile.
 */
#include "AddressBookSettings.h"

#include "IniFile.h"

namespace {

using K = SettingKey<AddressBookSettings>;
using S = AddressBookSettings;

const K keys[] = {
    {"barvy", "blacklists", &S::blacklists, 255u, false},
    {"setup", "multiselectchb", &S::multiselectchb, false, false},
};

} // namespace

AddressBookSettings::AddressBookSettings()
{
    SettingsTable::applyDefaults(*this, table());
}

void AddressBookSettings::read(const IniFile& ini)
{
    SettingsTable::read(*this, ini, table());
}

std::span<const SettingKey<AddressBookSettings>> AddressBookSettings::table()
{
    return keys;
}
