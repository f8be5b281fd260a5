#include "WriteLeftovers.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The files the program writes whole through a temporary file beside them, in the program and settings folders.
const char* const wholeFiles[] = {"grids.ini", "extra.ini", "vornik.ini", "mssql.udl", "pracovnici"};

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The six characters a temporary file's name gets in place of "XXXXXX".
bool isTemporarySuffix(QStringView suffix)
{
    if (suffix.size() != 6)
        return false;
    for (QChar c : suffix) {
        if (!isAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

bool isDatabasePart(const QString& name)
{
    for (const QLatin1String ending : {QLatin1String(".sqlite.part"), QLatin1String(".sqlite.part-journal")}) {
        if (name.size() > ending.size() && name.endsWith(ending))
            return true;
    }
    return false;
}

} // namespace

bool isWriteLeftover(const QString& fileName)
{
    if (isDatabasePart(fileName))
        return true;
    for (const char* whole : wholeFiles) {
        const QLatin1String base(whole);
        // Case as written: the program always writes these names in lower case.
        if (fileName.size() == base.size() + 7 && fileName.startsWith(base) && fileName.at(base.size()) == '.' &&
            isTemporarySuffix(QStringView(fileName).mid(base.size() + 1)))
            return true;
    }
    return false;
}

QStringList removeWriteLeftovers(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    // Links are not followed: a leftover is always a plain file the program created itself.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.isSymLink() || !isWriteLeftover(file.fileName()))
            continue;
        if (QFile::remove(file.filePath()))
            removed << file.fileName();
    }
    return removed;
}
