#pragma once

#include "SearchStatement.h"

// Where "podle všeho" of the address book looks: the list's current columns, else every column of table
// `contacts`; by name.
namespace ContactSearch {
SearchStatement::Source source(const QStringList& resultColumns);
} // namespace ContactSearch
