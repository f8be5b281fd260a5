#pragma once

#include "SettingsTable.h"

#include <span>

class IniFile;

// The address book's two keys in "vornik.ini", read once when the window is created and never written by it.
struct AddressBookSettings
{
    AddressBookSettings(); // every value at its default

    unsigned blacklists; // "barvy": text colour of blacklisted contacts, Windows colour 0x00BBGGRR
    bool multiselectchb; // "setup": several rows can be selected at once

    void read(const IniFile& ini);
    static std::span<const SettingKey<AddressBookSettings>> table();
};
