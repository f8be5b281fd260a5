/*
 * Makes a file exist with read and write for its owner alone. A missing file is created empty with
 * NewOnly and narrowed before it is closed; an existing file is narrowed only when its permissions
 * differ. A failure returns false with the file name and Qt's error text.
 */
#include "OwnerOnlyFile.h"

#include "Failure.h"

#include <QFile>

bool makeOwnerOnly(const QString& path, QString* error)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(error, file.fileName() + QStringLiteral(": ") + file.errorString());
        const bool narrowed = file.setPermissions(ownerOnly);
        file.close();
        if (!narrowed)
            return fail(error, file.fileName() + QStringLiteral(": ") + file.errorString());
        return true;
    }
    // For a file of the current user, Qt also reports the User flags, so a file already narrowed
    // reads as these four flags and is left untouched.
    if (file.permissions() != (ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser) &&
        !file.setPermissions(ownerOnly))
        return fail(error, file.fileName() + QStringLiteral(": ") + file.errorString());
    return true;
}
