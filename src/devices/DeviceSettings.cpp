/*
 * Holds the device settings. Fixed keys come from the keys table and are handled by SettingsTable.
 * Per-field switches and colours are built from the card's field list. The constructor puts every
 * value at its default, including every switch and colour key. read() then replaces them from the
 * ini file, and write() stores them back. colours() bundles the band thresholds and colours into a
 * DeviceColours for the list and the card.
 */
#include "DeviceSettings.h"

#include "IniFile.h"

namespace {

using K = SettingKey<DeviceSettings>;
using S = DeviceSettings;

// Each entry gives the section, the key, the member that holds the value, and the default used
// when the key is absent. SettingsTable applies, reads and writes the whole table.
const K keys[] = {
    {"setup", "contactadrchb", &S::contactadrchb, true},
    {"setup", "zdnu0spine", &S::zdnu0spine, 0},
    {"setup", "zdnu1spine", &S::zdnu1spine, 7},
    {"setup", "zdnu2spine", &S::zdnu2spine, 14},
    {"setup", "zdnu3spine", &S::zdnu3spine, 32},
    {"setup", "zdnu4spine", &S::zdnu4spine, 64},
    {"setup", "zdnu5spine", &S::zdnu5spine, 128},
    {"setup", "defaultintervaldaysspine", &S::defaultintervaldaysspine, 365},
    {"setup", "defaultintervaldayschb", &S::defaultintervaldayschb, true},
    {"setup", "etikoroem", &S::etikoroem, ""},
    {"barvy", "znuladnus", &S::znuladnus, 16744703u},
    {"barvy", "zjednadnus", &S::zjednadnus, 255u},
    {"barvy", "zdvadnus", &S::zdvadnus, 5855743u},
    {"barvy", "ztridnus", &S::ztridnus, 7124735u},
    {"barvy", "zctyridnus", &S::zctyridnus, 65535u},
    {"barvy", "zpetdnus", &S::zpetdnus, 8454143u},
    {"barvy", "zsestdnus", &S::zsestdnus, 16777215u},
    {"barvy", "zdeaktivovanes", &S::zdeaktivovanes, 8421440u},
    {"barvy", "bezcyklus", &S::bezcyklus, 16777215u},
    {"barvy", "vyrazenes", &S::vyrazenes, 12615808u},
};

const QString Colours = QStringLiteral("barvy");
const QString Visibility = QStringLiteral("viditelnost");
const QString Autofill = QStringLiteral("doplnovani");

// One per-field switch. The same key can sit under either "viditelnost" or "doplnovani", depending
// on what it controls.
struct SwitchKey
{
    QString section;
    QString key;
    bool def; // visibility on, mandatory off, earlier values on except device names
};

// Every per-field switch with its section, in the order of the card's fields.
QList<SwitchKey> switchKeys()
{
    QList<SwitchKey> result;
    for (const DeviceCardFields::Field& field : DeviceCardFields::all()) {
        result.append({Visibility, QLatin1String(field.visibleKey), true});
        // An empty mandatoryKey (its first character is NUL) means the field has no mandatory
        // switch, so no entry is made for it. The same rule applies to autofillKey below.
        if (*field.mandatoryKey)
            result.append({Visibility, QLatin1String(field.mandatoryKey), false});
        // Autofill is on by default for every field except the one whose key is "devicenamechbd".
        if (*field.autofillKey)
            result.append(
                {Autofill, QLatin1String(field.autofillKey), qstrcmp(field.autofillKey, "devicenamechbd") != 0});
    }
    return result;
}

} // namespace

// Every switch key and every field colour key is put in here. read() only refreshes colour keys
// that already exist, so it depends on this step.
DeviceSettings::DeviceSettings()
{
    SettingsTable::applyDefaults(*this, table());
    for (const SwitchKey& k : switchKeys())
        switches.insert(k.key, k.def);
    for (const DeviceCardFields::Field& field : DeviceCardFields::all())
        fieldColours.insert(QLatin1String(field.colourKey), 0xFFFFFFu);
}

std::span<const SettingKey<DeviceSettings>> DeviceSettings::table()
{
    return keys;
}

// A key missing from switches counts as shown.
bool DeviceSettings::visible(const DeviceCardFields::Field& field) const
{
    return switches.value(QLatin1String(field.visibleKey), true);
}

// A field without a mandatory key is never mandatory, whatever the switches hold.
bool DeviceSettings::mandatory(const DeviceCardFields::Field& field) const
{
    return *field.mandatoryKey && switches.value(QLatin1String(field.mandatoryKey), false);
}

bool DeviceSettings::autofill(const DeviceCardFields::Field& field) const
{
    return *field.autofillKey && switches.value(QLatin1String(field.autofillKey), false);
}

// White is the default for a field with no stored colour.
unsigned DeviceSettings::colour(const DeviceCardFields::Field& field) const
{
    return fieldColours.value(QLatin1String(field.colourKey), 0xFFFFFFu);
}

// The six zdnu*spine thresholds and the seven colours from znuladnus to zsestdnus are copied in
// order, so threshold i lies between band i and band i+1.
DeviceColours DeviceSettings::colours() const
{
    DeviceColours c;
    c.thresholds = {zdnu0spine, zdnu1spine, zdnu2spine, zdnu3spine, zdnu4spine, zdnu5spine};
    c.bands = {znuladnus, zjednadnus, zdvadnus, ztridnus, zctyridnus, zpetdnus, zsestdnus};
    c.inactive = zdeaktivovanes;
    c.noCycle = bezcyklus;
    c.decommissioned = vyrazenes;
    return c;
}

// Every switch falls back to its SwitchKey default when the ini file lacks it. Every field colour
// falls back to white.
void DeviceSettings::read(const IniFile& ini)
{
    SettingsTable::read(*this, ini, table());
    for (const SwitchKey& k : switchKeys())
        switches[k.key] = ini.boolValue(k.section, k.key, k.def);
    // This walks the keys that the constructor created, reading each from the "barvy" section.
    for (auto it = fieldColours.begin(); it != fieldColours.end(); ++it)
        it.value() = ini.colorValue(Colours, it.key(), 0xFFFFFFu);
}

// Field colours go to "barvy". Each switch is written to its own section, in the order of the
// card's fields.
void DeviceSettings::write(IniFile& ini) const
{
    SettingsTable::write(*this, ini, table());
    for (auto it = fieldColours.cbegin(); it != fieldColours.cend(); ++it)
        ini.setColor(Colours, it.key(), it.value());
    for (const SwitchKey& k : switchKeys())
        ini.setBool(k.section, k.key, switches.value(k.key));
}
