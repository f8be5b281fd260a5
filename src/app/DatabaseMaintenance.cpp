/*
 * Implements the main window's two ways of making another database. Each one asks for a name
 * through the data module's dialogs and returns false when that dialog is cancelled. A new
 * database comes from DatabaseStartup::createDatabase and a copy from Database::copyDatabase. Both
 * end with the same messages from reportCreated or reportFailed.
 */
#include "DatabaseMaintenance.h"

#include "DataModule.h"
#include "DatabaseStartup.h"

namespace DatabaseMaintenance {

namespace {

void reportCreated(DataModule& dm, int createdItem, const QString& name)
{
    // Joins the lexicon item for what was made, the name and a closing lexicon item into one
    // message.
    dm.dialogs().information(dm.lex(Lexicon::Information),
                             dm.lex(createdItem) + QLatin1Char(' ') + name + QStringLiteral(". ") + dm.lex(166));
}

void reportFailed(DataModule& dm)
{
    dm.dialogs().error(dm.lex(Lexicon::Error), dm.lex(68));
}

} // namespace

bool newEmptyDatabase(DataModule& dm)
{
    const std::optional<QString> name = dm.dialogs().inputText(dm.lex(65), dm.lex(66), QString());
    if (!name)
        return false;
    Database& db = dm.db();
    const QString inUse = db.currentDatabase();
    const bool created = DatabaseStartup::createDatabase(dm, *name);
    // The switch back runs even when creation failed; an error from it is only shown and does not
    // change the result.
    try {
        // Creating leaves the connection on the new database; the work goes on where it was.
        if (db.currentDatabase() != inUse)
            db.use(inUse);
    } catch (const DbError& e) {
        dm.showError(e);
    }
    if (!created) {
        reportFailed(dm);
        return false;
    }
    reportCreated(dm, 67, *name);
    return true;
}

bool copyCurrentDatabase(DataModule& dm, const StatusLine& status)
{
    const std::optional<QString> name = dm.dialogs().inputText(dm.lex(162), dm.lex(163), QString());
    if (!name)
        return false;
    // The earlier status text is kept so that it is put back whether the copy succeeds or throws.
    const QString before = status(dm.lex(164));
    bool copied = false;
    try {
        dm.db().copyDatabase(*name);
        copied = true;
    } catch (const DbError& e) {
        dm.dialogs().error(dm.lex(Lexicon::Error),
                           e.typeName() + QLatin1Char(' ') + dm.lex(10) + QLatin1Char(' ') + e.message());
        reportFailed(dm);
    }
    status(before);
    if (copied)
        reportCreated(dm, 165, *name);
    return copied;
}

} // namespace DatabaseMaintenance
