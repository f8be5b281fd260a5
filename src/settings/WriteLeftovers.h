#pragma once

#include <QString>
#include <QStringList>

// A write interrupted by a crash or a power cut can leave behind the temporary file of a file written whole
// ("grids.ini.AbC123" beside "grids.ini") or the part file of a database being copied ("vornik1.sqlite.part"
// and its "-journal"). Removes exactly those from the folder (not from folders below it) and gives the
// names it removed. Anything else, however similar, stays.
QStringList removeWriteLeftovers(const QString& folder);

// Whether a file name is such a leftover.
bool isWriteLeftover(const QString& fileName);
