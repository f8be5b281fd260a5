#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the update location says of the newest version: the XML document "data/vornik/vornika<cs|en>.php"
// under the location, and the rules for what may be downloaded from it.
struct NewVersion
{
    QString version;     // as the program's own version text, e.g. 2.07.01.15; empty when the document has none
    QString files;       // further files to download, separated by ";"
    QString description; // what is new
    QString state;       // empty on success; the error when the check failed
    int priority = 0;    // 1 low, 2 medium, anything else high
    QMap<QString, QByteArray> sha256; // file name -> SHA-256 the download must have (optional)

    // Reads the document: the root element may have any name; each child is optional. On a malformed document
    // the fields read so far stay and state tells what was wrong (the description is cleared).
    static NewVersion fromDocument(const QByteArray& xml);

    // The lexicon item of the priority's word: nízká, střední, vysoká.
    int priorityItem() const;
    // The further files, when the list is longer than two characters.
    QStringList fileList() const;
};

namespace UpdateLocation {

// The version document for the program's current language code.
QUrl documentUrl(const QString& location, const QString& languageCode);
// A file under "data/vornik/".
QUrl fileUrl(const QString& location, const QString& relativePath);
// Whether the location names this computer (tests, a mirror on the workstation itself).
bool isLocal(const QUrl& url);
// Downloads of program files come over HTTPS only, or over plain HTTP from this computer; empty when allowed,
// else why not.
QString refusalOf(const QUrl& url);
// A file name from the document as a path under the program folder: relative, without "..", without a drive
// or a backslash turned into a folder; empty when it must be refused.
QString safeRelativePath(const QString& name);

} // namespace UpdateLocation
