/*
 * Builds the mail link, and finds the SMS module by checking fixed file names in the program
 * folder, then builds the module's argument list.
 */
#include "Messaging.h"

#include <QFileInfo>

namespace Messaging {

namespace {

bool isProgram(const QString& path)
{
    // Only a regular file counts; a folder with that name does not.
    const QFileInfo info(path);
    return info.isFile();
}

} // namespace

QString mailLink(const QString& email)
{
    return QStringLiteral("mailto:") + email;
}

bool smsAvailable(const QString& programFolder)
{
    // Any of four names makes SMS available, but smsModule accepts only two of them. When only the
    // shorter names are present, sendSms reports the module as missing.
    for (const char* name : {"textiro.exe", "textiro", "textiro3.exe", "textiro3"}) {
        if (isProgram(programFolder + QLatin1String(name)))
            return true;
    }
    return false;
}

QString smsModule(const QString& programFolder)
{
    // The name without ".exe" is tried first.
    for (const char* name : {"textiro3", "textiro3.exe"}) {
        const QString path = programFolder + QLatin1String(name);
        if (isProgram(path))
            return path;
    }
    return {};
}

QStringList smsArguments(const QString& phone, const QString& firm)
{
    return {QStringLiteral("viditelny "), phone + QLatin1Char(' '), QStringLiteral("  "), firm + QLatin1Char(' '),
            QStringLiteral("ontop ")};
}

} // namespace Messaging
