/*
 * Turns the update server's XML version document into a NewVersion record, and builds and checks
 * the addresses and paths the updater uses. fromDocument walks the root's direct children by name.
 * It fills the fields and records a parse or number error in state. documentUrl and fileUrl put
 * everything under "data/vornik/" of the location. refusalOf allows only https, or http to this
 * computer. safeRelativePath turns a listed name into a relative path that cannot leave the
 * program folder, or returns empty.
 */
#include "NewVersion.h"
#include "TextContext.h"

#include <QDir>
#include <QHostAddress>
#include <QXmlStreamReader>

VORNIK_TEXT_CONTEXT("Update")

NewVersion NewVersion::fromDocument(const QByteArray& xml)
{
    NewVersion v;
    QXmlStreamReader reader(xml);
    // With no root element, state gets the reader's error if there is one, else a fixed message;
    // all other fields stay empty.
    if (!reader.readNextStartElement()) {
        v.state = reader.hasError() ? reader.errorString() : tx("Odpověď serveru aktualizací není dokument XML.");
        return v;
    }
    // Only the root's own children count; anything deeper is skipped.
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        // IncludeChildElements consumes the whole child, nested text included, so the loop stays
        // at the level of the root's children.
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        // The reader error is reported after the loop, where the description is cleared.
        if (reader.hasError())
            break;
        if (name == QLatin1String("verze")) {
            v.version = text.trimmed();
        } else if (name == QLatin1String("popis")) {
            v.description = text;
        } else if (name == QLatin1String("soubory")) {
            v.files = text.trimmed();
        } else if (name == QLatin1String("dulezitost")) {
            bool ok = false;
            v.priority = text.trimmed().toInt(&ok);
            // Returns at once, so children after this one are not read.
            if (!ok) {
                v.state = tx("Důležitost nové verze \"%1\" není číslo.").arg(text.trimmed());
                v.description.clear();
                return v;
            }
        } else if (name == QLatin1String("sha256")) {
            // For example "a.bin=AB12;b=CD" gives two entries. eq > 0 skips pairs with an empty
            // name, and a repeated name overwrites the earlier entry.
            for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                if (eq > 0)
                    v.sha256.insert(pair.left(eq).trimmed(),
                                    QByteArray::fromHex(pair.mid(eq + 1).trimmed().toLatin1()));
            }
        }
    }
    if (reader.hasError()) {
        v.state = reader.errorString();
        v.description.clear();
    }
    return v;
}

int NewVersion::priorityItem() const
{
    // 1 maps to 87, 2 to 88, and anything else to 89, including 0 when the document has no such
    // element.
    return priority == 1 ? 87 : priority == 2 ? 88 : 89;
}

QStringList NewVersion::fileList() const
{
    // "ab" gives no files while "a;b" gives two; split keeps empty entries, which safeRelativePath
    // later refuses.
    if (files.size() <= 2)
        return {};
    return files.split(QLatin1Char(';'));
}

namespace UpdateLocation {

namespace {

QString withSlash(const QString& location)
{
    QString base = location.trimmed();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

} // namespace

QUrl documentUrl(const QString& location, const QString& languageCode)
{
    // Any code other than "cs" gets the English document.
    const QString language = languageCode == QLatin1String("cs") ? QStringLiteral("cs") : QStringLiteral("en");
    return QUrl(withSlash(location) + QStringLiteral("data/vornik/vornika") + language + QStringLiteral(".php"));
}

QUrl fileUrl(const QString& location, const QString& relativePath)
{
    QUrl url(withSlash(location) + QStringLiteral("data/vornik/"));
    // Everything but "/" is percent-encoded, so "a b/c" resolves to ".../data/vornik/a%20b/c"; the
    // trailing slash makes the base a folder.
    return url.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(relativePath, "/"))));
}

bool isLocal(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host name that is not an IP address parses as null and counts as not local.
    return !address.isNull() && address.isLoopback();
}

QString refusalOf(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return tx("Adresa serveru aktualizací \"%1\" není platná.").arg(url.toString());
    if (url.scheme() == QLatin1String("https"))
        return {};
    if (url.scheme() == QLatin1String("http") && isLocal(url))
        return {};
    return tx("Program se stahuje jen zabezpečeně (https); adresa %1 to nesplňuje.").arg(url.toString());
}

QString safeRelativePath(const QString& name)
{
    QString path = name.trimmed();
    // Backslashes are turned into slashes first, so "..\x" is caught by the part check below.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refusing ':' rules out drive letters such as "C:x" and URL-like names.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')) ||
        path.contains(QChar(0)))
        return {};
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // Empty parts catch "a//b" and a trailing slash.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    return path;
}

} // namespace UpdateLocation
