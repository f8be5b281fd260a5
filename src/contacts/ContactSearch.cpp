/*
 * Gives the address book's search source: table contacts, the caller's result columns, every
 * ContactFields column to search in, and rows ordered by firm.
 */
#include "ContactSearch.h"

#include "ContactFields.h"

namespace ContactSearch {

SearchStatement::Source source(const QStringList& resultColumns)
{
    return {QStringLiteral("contacts"), resultColumns, ContactFields::names(), QStringLiteral("firm ASC")};
}

} // namespace ContactSearch
