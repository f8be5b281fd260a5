/*
 * Packs a folder into a zip and keeps it as one row of table `files`, keyed by the archive name,
 * and unpacks it back over the folder. store packs first, leaves a copy in the temporary folder,
 * then swaps the row inside a transaction; restore reads the row, or falls back to the temporary
 * copy when there is no row, and unpacks. The temporary copy is only written or read when it is
 * not a link and, on Unix, belongs to the current user. Database errors arrive as DbError and
 * become a false return with a message through fail.
 */
#include "FolderArchive.h"

#include "Failure.h"

#include "AppPaths.h"
#include "Database.h"
#include "SafeFileWrite.h"
#include "ZipFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The temporary folder may be shared by every user of the machine: a file someone else put there under
// our name (or a link to elsewhere) is neither read nor written through.
bool isOurs(const QFileInfo& file)
{
    // A link is refused even when it points at a file of ours, since reading or writing through it
    // would reach somewhere outside the temporary folder.
    if (file.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    // Compares the file's owner with the real user id of the process; elsewhere only the link
    // check applies.
    return file.ownerId() == ::getuid();
#else
    return true;
#endif
}

QString tempCopy(const FolderArchive::Kind& kind)
{
    return AppPaths::tempFolder() + kind.fileName;
}

// Only a convenience for a later restore; the store itself does not depend on it.
void keepCopy(const FolderArchive::Kind& kind, const QByteArray& archive)
{
    const QFileInfo info(tempCopy(kind));
    // A missing file is created; an existing one that fails isOurs is left untouched and no copy
    // is kept.
    if (info.exists() && !isOurs(info))
        return;
    // No error text is asked for: a failed copy is ignored and the store goes on.
    writeFileSafely(info.filePath(), archive, nullptr);
}

} // namespace

FolderArchive::Kind FolderArchive::setup()
{
    return {AppPaths::settingsFolder(), QStringLiteral("setup.zip"), QStringLiteral("setup\\")};
}

FolderArchive::Kind FolderArchive::reports()
{
    return {AppPaths::reportsFolder(), QStringLiteral("reports.zip"), QStringLiteral("reports\\")};
}

bool FolderArchive::storeSetup(Database& db, QString* error)
{
    return store(db, setup(), error);
}

bool FolderArchive::storeReports(Database& db, QString* error)
{
    return store(db, reports(), error);
}

bool FolderArchive::restoreSetup(Database& db, QString* error)
{
    return restore(db, setup(), error);
}

bool FolderArchive::restoreReports(Database& db, QString* error)
{
    return restore(db, reports(), error);
}

bool FolderArchive::store(Database& db, const Kind& kind, QString* error)
{
    // A folder that cannot be packed stores nothing: an old archive is better than an empty or stale one.
    QByteArray archive;
    if (!ZipFolder::pack(kind.folder, &archive, error))
        return false;
    // The copy is written before the database is touched, so it exists even when the transaction
    // fails.
    keepCopy(kind, archive);
    try {
        Transaction transaction(db);
        // Delete then insert instead of update, so the row ends up present whether or not one
        // existed before; both run in the same transaction.
        db.exec(QStringLiteral("delete from files where filename=:pfilename"),
                {{QStringLiteral("pfilename"), kind.fileName}});
        db.exec(QStringLiteral("insert into files(filename,pathto,filedata) values(:pfilename,:ppathto,:pfiledata)"),
                {{QStringLiteral("pfilename"), kind.fileName},
                 {QStringLiteral("ppathto"), kind.pathto},
                 {QStringLiteral("pfiledata"), archive}});
        transaction.commit();
    } catch (const DbError& e) {
        return fail(error, e.message());
    }
    return true;
}

bool FolderArchive::restore(Database& db, const Kind& kind, QString* error)
{
    QByteArray archive;
    bool found = false;
    try {
        // A database without the table counts as having nothing stored: success, and the folder is
        // not changed.
        if (!db.tableExists(QStringLiteral("files")))
            return true;
        QSqlQuery query = db.exec(QStringLiteral("select filedata from files where filename=:pfilename"),
                                  {{QStringLiteral("pfilename"), kind.fileName}});
        if (query.next()) {
            // Only the first row with this name is read.
            archive = query.value(0).toByteArray();
            found = true;
        }
    } catch (const DbError& e) {
        return fail(error, e.message());
    }

    if (found) {
        // An archive found in the database also refreshes the temporary copy before it is
        // unpacked.
        keepCopy(kind, archive);
    } else {
        const QFileInfo copy(tempCopy(kind));
        // Neither a row nor a copy: success with nothing restored.
        if (!copy.exists())
            return true;
        if (!isOurs(copy))
            return fail(error, QCoreApplication::translate("FolderArchive",
                                                           "Archiv %1 v dočasné složce patří jinému uživateli, "
                                                           "nebyl použit.")
                                   .arg(QDir::toNativeSeparators(copy.filePath())));
        QFile file(copy.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QCoreApplication::translate("FolderArchive", "Archiv %1 nelze přečíst: %2")
                                   .arg(QDir::toNativeSeparators(copy.filePath()), file.errorString()));
        archive = file.readAll();
    }
    if (!ZipFolder::unpack(archive, kind.folder, error)) {
        // The unpack error is wrapped with the archive name, so the caller can tell which of the
        // two archives failed.
        if (error)
            *error = QCoreApplication::translate("FolderArchive", "%1 nebyl obnoven: %2").arg(kind.fileName, *error);
        return false;
    }
    return true;
}
