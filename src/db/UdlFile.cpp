#include "UdlFile.h"

#include "Failure.h"
#include "OwnerOnlyFile.h"

#include "ConnectionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace UdlFile {

namespace {

QString decode(const QByteArray& bytes)
{
    // A BOM decides; without one, a file full of zero bytes in odd places is UTF-16 LE, else UTF-8.
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    if (bytes.size() >= 2 && bytes.at(1) == '\0' && bytes.at(0) != '\0') {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes);
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    return decoder.decode(bytes);
}

// By hand rather than with a regular expression: a regular expression matches nothing at all in a text with
// a lone surrogate, which made one stray character empty the whole connection.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

} // namespace

QString readConnectionString(const QString& udlFile)
{
    QFile file(udlFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return connectionStringOf(file.readAll());
}

QString connectionStringOf(const QByteArray& bytes)
{
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString result;
    const QStringList lines = splitLines(text);
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1Char(';')))
            continue;
        result += line;
    }
    return result;
}

QString defaultDatabaseOf(const QString& connectionString)
{
    // The same reading as the connection's own, so "Database=" and quoted names count here too.
    return ConnectionInfo::catalogOf(connectionString).toLower();
}

QString readDefaultDatabase(const QString& udlFile)
{
    return defaultDatabaseOf(readConnectionString(udlFile));
}

bool write(const QString& udlFile, const QString& initString, QString* error)
{
    // The file is read line by line and the lines joined: a line break would silently change the value.
    if (initString.contains(QLatin1Char('\n')) || initString.contains(QLatin1Char('\r')))
        return fail(error, QCoreApplication::translate("UdlFile", "Údaje připojení nesmějí obsahovat konec řádku."));
    // The connection string may hold a password: the file is made owner-only before anything goes into it,
    // and when it is new and the write fails, it goes again rather than staying behind empty.
    const bool existed = QFile::exists(udlFile);
    if (!makeOwnerOnly(udlFile, error))
        return false;
    const auto failed = [&](const QString& reason) {
        if (!existed)
            QFile::remove(udlFile);
        return fail(error, reason);
    };
    QSaveFile file(udlFile);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                         initString + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    // Checked to the last byte: a full disk must not leave an empty connection file behind.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

} // namespace UdlFile
