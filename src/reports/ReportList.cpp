/*
 * Turns a report list file's bytes into text, taking the encoding from a byte-order mark or from
 * the bytes themselves. It splits the text into lines and parses each line into a caption and a
 * template file, keyed by the line's position. read() lists every valid entry. entryAt() rereads
 * the file and parses just one line, so a stored position is looked up against the file's current
 * content.
 */
#include "ReportList.h"

#include <QFile>
#include <QStringDecoder>

namespace ReportList {

namespace {

// Windows-1250, bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined (shown as U+FFFD).
constexpr char16_t Cp1250High[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool validUtf8(const QByteArray& bytes)
{
    // Stateless, so the whole buffer is judged in this one call and no state carries over from an
    // earlier decode.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

QString fromWindows1250(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 map to the same code point. A high byte indexes the table at b - 0x80,
        // so 0xA0 reads entry 32.
        if (b < 0x80)
            text.append(QChar(b));
        else
            text.append(QChar(Cp1250High[b - 0x80] ? Cp1250High[b - 0x80] : char16_t(0xFFFD)));
    }
    return text;
}

QString decode(const QByteArray& bytes)
{
    // A byte-order mark is stripped before decoding. Without one, valid UTF-8 is preferred over
    // Windows-1250, so plain ASCII text decodes the same either way.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    return fromWindows1250(bytes);
}

QList<QString> lines(const QString& text)
{
    QList<QString> result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // Example: "a\r\nb\n" gives "a" at the CR, skips the LF that follows it, then gives "b" at
        // the final LF, which starts no further line: two lines.
        result << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end becomes the final line. An empty text gives no lines.
    if (start < text.size())
        result << text.mid(start);
    return result;
}

namespace {

Entry entryOf(const QString& line, int index)
{
    // Split at every ";", empty fields kept (rozdelretezec); field 1 the caption, field 2 the file.
    const QStringList fields = line.split(QLatin1Char(';'));
    // The caption may be empty and keeps its spaces. Only the file name is trimmed, and it must
    // not be empty.
    if (fields.size() < 2 || fields.at(1).trimmed().isEmpty())
        return {};
    return {index, fields.at(0), fields.at(1).trimmed()};
}

QString readText(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? decode(file.readAll()) : QString();
}

} // namespace

QList<Entry> entries(const QString& text)
{
    QList<Entry> result;
    const QList<QString> all = lines(text);
    for (int i = 0; i < all.size(); ++i) {
        const Entry entry = entryOf(all.at(i), i);
        if (entry.valid())
            result << entry;
    }
    return result;
}

QList<Entry> read(const QString& path)
{
    bool ok = false;
    const QString text = readText(path, &ok);
    return ok ? entries(text) : QList<Entry>();
}

Entry entryAt(const QString& path, int index)
{
    bool ok = false;
    const QString text = readText(path, &ok);
    // An unreadable file or a negative position gives the default entry, whose index of -1 makes
    // it invalid.
    if (!ok || index < 0)
        return {};
    const QList<QString> all = lines(text);
    if (index >= all.size())
        return {};
    return entryOf(all.at(index), index);
}

} // namespace ReportList
