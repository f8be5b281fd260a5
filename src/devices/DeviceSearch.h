#pragma once

#include "SearchStatement.h"

// Where "podle všeho" of the devices list looks: the list's current columns, else every column of table
// `devices`; the highest number first.
namespace DeviceSearch {
SearchStatement::Source source(const QStringList& resultColumns);
} // namespace DeviceSearch
