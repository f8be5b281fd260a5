#include "StaffList.h"

#include "SafeFileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

bool loadStaffList(const QString& path, QString* text, QString* error)
{
    text->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = QCoreApplication::translate("StaffList", "Seznam pracovníků %1 nelze přečíst: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Edited by hand on Windows it has CRLF line ends; the list is kept with LF as the editor gives it.
    *text = QString::fromUtf8(bytes);
    text->replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return true;
}

bool saveStaffList(const QString& path, const QString& text, QString* error)
{
    return writeFileSafely(path, text.toUtf8(), error);
}
