/*
 * The devices table, searched by its own columns, newest device number first.
 */
#include "DeviceSearch.h"

#include "DeviceFields.h"

namespace DeviceSearch {

SearchStatement::Source source(const QStringList& resultColumns)
{
    return {QStringLiteral("devices"), resultColumns, DeviceFields::names(), QStringLiteral("devicenumber DESC")};
}

} // namespace DeviceSearch
