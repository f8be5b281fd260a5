#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

// An archive made by hand in memory, with entry names exactly as given (tests link QuaZip themselves).
inline QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, data] : entries) {
        QuaZipFile out(&zip);
        out.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        out.write(data);
        out.close();
    }
    zip.close();
    return bytes;
}
