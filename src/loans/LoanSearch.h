#pragma once

#include "ConnectionInfo.h"
#include "SearchStatement.h"

#include <QString>
#include <QStringList>

class Database;

// The two searches of the loans list.
namespace LoanSearch {

// Where "podle zápůjček" looks: the list's current columns, else every column of table `loans`; newest due
// date first.
SearchStatement::Source source(const QStringList& resultColumns);

// "podle zápůjček": a loan is found when every word occurs in at least one of the columns (through the
// database's search index when it has one).
QString allWordsStatement(Database& db, const QStringList& words, const QStringList& columns);

// The item statement of "podle zapůjčených věcí": the loans of the items whose description holds every word.
QString thingsStatement(const QStringList& words, ConnectionInfo::Engine engine);

// "podle zapůjčených věcí": runs the item statement and returns the list statement of the loans found (each
// loan once), or a statement with an empty result when none is. Throws DbError when the item statement fails.
QString byItemsStatement(Database& db, const QStringList& words);

} // namespace LoanSearch
