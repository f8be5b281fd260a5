#pragma once

class Database;

// Brings databases made by older versions up to date by numbered steps. The database keeps the number of the
// last step it holds in table `schemaversion`; a database without that table predates the steps and runs
// them all. Each step runs in its own transaction together with the new number, so a step is either whole
// or not there. A later version adds a step here; a new database gets the steps after the schema script.
namespace SchemaUpgrade {

// The number of the last step.
int latestVersion();
// The database's number; 0 for a database from before the steps.
int version(Database& db);
// Runs the steps the database does not hold yet. Throws DbError; the steps done before the failing one stay.
void upgrade(Database& db);

// Sets back identity counters that ran ahead of the keys in use (servers that skip values after a restart).
void repairIdentities(Database& db);

} // namespace SchemaUpgrade
