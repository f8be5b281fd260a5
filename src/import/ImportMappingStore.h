#pragma once

#include <QHash>
#include <QString>

// The mapping of the last import per target, remembered in the machine-local "extra.ini" (section "import" +
// target, e.g. "importez"): table column name -> the chosen value ("sloupec3"), plus whether the first line was a
// header.
namespace ImportMappingStore {

struct Remembered
{
    QHash<QString, QString> values; // table column -> mapping value
    bool header = false;
};

Remembered load(const QString& extraIniPath, const QString& target);
bool store(const QString& extraIniPath, const QString& target, const Remembered& remembered, QString* error);

} // namespace ImportMappingStore
