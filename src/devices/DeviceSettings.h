#pragma once

#include "DeviceCardFields.h"
#include "DeviceColours.h"
#include "SettingsTable.h"

#include <QMap>
#include <QString>

class IniFile;

// The settings of the whole device subsystem, kept in "vornik.ini" by the devices list window: read when the
// window is created, written when it closes. The per-field keys of the device card come from the card's
// field table.
struct DeviceSettings
{
    DeviceSettings(); // every value at its default

    // "setup"
    bool contactadrchb;
    int zdnu0spine;
    int zdnu1spine;
    int zdnu2spine;
    int zdnu3spine;
    int zdnu4spine;
    int zdnu5spine;
    int defaultintervaldaysspine;
    bool defaultintervaldayschb;
    QString etikoroem;
    // "barvy": Windows colours 0x00BBGGRR
    unsigned znuladnus;
    unsigned zjednadnus;
    unsigned zdvadnus;
    unsigned ztridnus;
    unsigned zctyridnus;
    unsigned zpetdnus;
    unsigned zsestdnus;
    unsigned zdeaktivovanes;
    unsigned bezcyklus;
    unsigned vyrazenes;

    // Per card field, by settings key: "barvy" colours, "viditelnost" switches and flags, "doplnovani" switches.
    QMap<QString, unsigned> fieldColours;
    QMap<QString, bool> switches;

    bool visible(const DeviceCardFields::Field& field) const;
    bool mandatory(const DeviceCardFields::Field& field) const;
    bool autofill(const DeviceCardFields::Field& field) const;
    unsigned colour(const DeviceCardFields::Field& field) const;

    DeviceColours colours() const;

    void read(const IniFile& ini);
    void write(IniFile& ini) const;

    static std::span<const SettingKey<DeviceSettings>> table();
};
