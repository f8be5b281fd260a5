/*
 * Holds an INI file in memory line by line, so a load followed by a save gives back every line
 * that was not changed. Lines are grouped into sections; each section indexes its lines by
 * trimmed, case-folded key, pointing at the first line with that key, and m_sectionIndex does the
 * same for section names, so lookups ignore case and see only the first of any duplicates. Setters
 * rewrite one line or insert one; the typed getters parse the stored text and return the caller's
 * default on anything they cannot parse. Output starts with a UTF-8 byte order mark and ends every
 * line with CRLF; modify chains load, change and save.
 */
#include "IniFile.h"

#include "Clock.h"
#include "SafeFileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <optional>

namespace {

QString folded(const QString& text)
{
    // Example: "Setup" and " setup " name the same section.
    return text.trimmed().toCaseFolded();
}

// Cuts at CR, LF or CRLF; shared by the text and the byte form so that both give the same lines.
template <class Text> QList<Text> splitLines(const Text& text)
{
    QList<Text> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

std::optional<qlonglong> wholeNumber(const QString& text)
{
    bool ok = false;
    // Base 10 only, so "0x10" or "1.0" give no number and the getters fall back to their default.
    const qlonglong number = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

QString oneLine(QString text)
{
    // CRLF is replaced first so it becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

bool IniFile::load(const QString& path)
{
    // Cleared first, so a failed load leaves an empty file rather than the earlier content.
    m_sections.clear();
    m_sectionIndex.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A read error after a successful open also counts as failure.
    if (file.error() != QFileDevice::NoError)
        return false;
    setBytes(bytes);
    return true;
}

void IniFile::setBytes(QByteArray bytes)
{
    // Our own files are UTF-8; a mark of another Unicode form is honoured rather than read as garbage.
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    // Data with a UTF-16 or UTF-32 mark is decoded whole and keeps no original bytes, so on save
    // its lines are written as UTF-8.
    if (encoding != QStringConverter::Utf8) {
        QStringDecoder decoder(encoding);
        setText(decoder.decode(bytes));
        return;
    }
    // The mark is dropped so it does not become part of the first line; bytes() writes one back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Line by line, so each line's bytes can be written back unchanged even where they are not UTF-8.
    const QList<QByteArray> originals = splitLines(bytes);
    QStringList lines;
    lines.reserve(originals.size());
    for (const QByteArray& line : originals)
        lines << QString::fromUtf8(line);
    setLines(lines, originals);
}

QByteArray IniFile::bytes() const
{
    QByteArray out("\xEF\xBB\xBF");
    for (const Section& s : m_sections) {
        for (const Line& line : s.lines) {
            // Lines read from bytes and never changed go out as their exact original bytes; every
            // other line goes out as the UTF-8 of its text.
            out += line.hasOriginal ? line.original : line.raw.toUtf8();
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::write(QIODevice& device, QString* error) const
{
    return writeAllChecked(device, bytes(), error);
}

bool IniFile::save(const QString& path, QString* error) const
{
    return writeFileSafely(path, bytes(), error);
}

bool IniFile::modify(const QString& path, const std::function<void(IniFile&)>& change, QString* error)
{
    IniFile ini;
    // A missing file is not an error: modify starts empty and the save creates it. A file that
    // exists but cannot be read is left as it is.
    if (!ini.load(path) && QFileInfo::exists(path)) {
        if (error)
            *error = QCoreApplication::translate("IniFile", "Soubor %1 nelze přečíst, nebyl změněn.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    change(ini);
    return ini.save(path, error);
}

void IniFile::setText(const QString& text)
{
    setLines(splitLines(text), {});
}

void IniFile::setLines(const QStringList& lines, const QList<QByteArray>& originals)
{
    m_sections.clear();
    m_sectionIndex.clear();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& raw = lines.at(n);
        const QString trimmed = raw.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        // Text after the first "]" is ignored, so "[setup] ; note" is section "setup"; "[]" opens
        // a section with an empty name.
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            Section s;
            s.name = trimmed.mid(1, close - 1).trimmed();
            // hasOriginal is true only for lines that came from bytes, that is when originals has
            // an entry for this line.
            s.lines << Line{raw, {}, {}, originals.value(n), n < originals.size()};
            // A repeated section is kept in the file, but as on Windows only the first one is read.
            if (!m_sectionIndex.contains(folded(s.name)))
                m_sectionIndex.insert(folded(s.name), m_sections.size());
            m_sections << s;
            continue;
        }
        // Lines before the first header go into a headerless section, which never gets keys and is
        // never found by name.
        if (m_sections.isEmpty()) {
            Section lead;
            lead.hasHeader = false;
            m_sections << lead;
        }
        Section& current = m_sections.last();
        Line line{raw, {}, {}, originals.value(n), n < originals.size()};
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        const bool comment = trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
        // "=" is looked for in the raw line, and only at a position above 0; comment lines
        // starting with ";" or "#" never become keys. Key and value are trimmed: "  a = b " gives
        // key "a" and value "b".
        if (current.hasHeader && !comment && eq > 0) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        // Only the first line of a repeated key is indexed, so it alone is read and set.
        if (!line.key.isEmpty() && !current.index.contains(folded(line.key)))
            current.index.insert(folded(line.key), current.lines.size());
        current.lines << line;
    }
}

QString IniFile::text() const
{
    QString out;
    for (const Section& s : m_sections) {
        for (const Line& line : s.lines) {
            out += line.raw;
            out += QLatin1String("\r\n");
        }
    }
    return out;
}

const IniFile::Section* IniFile::section(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections.at(*it);
}

IniFile::Section* IniFile::section(const QString& name)
{
    const auto it = m_sectionIndex.constFind(folded(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Line* IniFile::find(const QString& sectionName, const QString& key) const
{
    const Section* s = section(sectionName);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(folded(key));
    return it == s->index.cend() ? nullptr : &s->lines.at(*it);
}

bool IniFile::contains(const QString& sectionName, const QString& key) const
{
    return find(sectionName, key) != nullptr;
}

QString IniFile::value(const QString& sectionName, const QString& key, const QString& def) const
{
    const Line* line = find(sectionName, key);
    return line ? line->value : def;
}

void IniFile::setValue(const QString& sectionName, const QString& key, const QString& text)
{
    // The reader trims values and splits at line ends, so the value is stored the way it will be
    // read back: "a\nb" becomes "a b".
    const QString value = oneLine(text).trimmed();
    Section* s = section(sectionName);
    if (!s) {
        Section fresh;
        fresh.name = sectionName;
        // A new section goes at the end of the file, named exactly as given.
        fresh.lines << Line{QLatin1Char('[') + sectionName + QLatin1Char(']'), {}, {}, {}, false};
        m_sectionIndex.insert(folded(sectionName), m_sections.size());
        m_sections << fresh;
        s = &m_sections.last();
    }
    const auto it = s->index.constFind(folded(key));
    if (it != s->index.cend()) {
        Line& line = s->lines[*it];
        if (line.value != value) { // an unchanged line keeps the user's own spacing
            line.value = value;
            // The line is rebuilt from the key as spelled in the file, and its original bytes are
            // dropped so the new text is written.
            line.raw = line.key + QLatin1Char('=') + value;
            line.original.clear();
            line.hasOriginal = false;
        }
        return;
    }
    // Before the blank lines that end the section, so the gap to the next section stays where it was.
    qsizetype at = s->lines.size();
    // at stays above 0 so the header line is never passed. Example: header, "k=1", blank, blank
    // gives at 2, so the new key follows "k=1". Only keyless blank lines lie after that point, so
    // no index entry has to move.
    while (at > 1 && s->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    const QString name = key.trimmed();
    s->lines.insert(at, Line{name + QLatin1Char('=') + value, name, value, {}, false});
    s->index.insert(folded(name), at);
}

void IniFile::remove(const QString& sectionName, const QString& key)
{
    Section* s = section(sectionName);
    if (!s)
        return;
    const QString k = folded(key);
    // Every line with the key is removed, repeats included, from the back so the positions still
    // to be checked do not shift.
    for (qsizetype i = s->lines.size() - 1; i >= 0; --i) {
        if (!s->lines.at(i).key.isEmpty() && folded(s->lines.at(i).key) == k)
            s->lines.removeAt(i);
    }
    // Removal shifts positions, so the index is rebuilt from the remaining lines.
    s->index.clear();
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        const Line& line = s->lines.at(i);
        if (!line.key.isEmpty() && !s->index.contains(folded(line.key)))
            s->index.insert(folded(line.key), i);
    }
}

bool IniFile::boolValue(const QString& sectionName, const QString& key, bool def) const
{
    const Line* line = find(sectionName, key);
    if (!line)
        return def;
    const auto number = wholeNumber(line->value);
    // Any non-zero whole number is true; text such as "yes" gives the default.
    return number ? *number != 0 : def;
}

void IniFile::setBool(const QString& sectionName, const QString& key, bool on)
{
    setValue(sectionName, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

int IniFile::intValue(const QString& sectionName, const QString& key, int def) const
{
    const Line* line = find(sectionName, key);
    if (!line)
        return def;
    const auto number = wholeNumber(line->value);
    // An out-of-range number gives the default rather than a truncated one.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return def;
    return int(*number);
}

void IniFile::setInt(const QString& sectionName, const QString& key, int number)
{
    setValue(sectionName, key, QString::number(number));
}

double IniFile::doubleValue(const QString& sectionName, const QString& key, double def) const
{
    const Line* line = find(sectionName, key);
    if (!line)
        return def;
    const QString text = line->value.trimmed();
    // Group separators are refused: under English "1,5" must not quietly become fifteen.
    QLocale user = Clock::instance().locale();
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // The user's locale is tried first, then the C locale: under Czech both "1,5" and "1.5" give
    // 1.5. Infinity and NaN give the default.
    double number = user.toDouble(text, &ok);
    if (!ok)
        number = c.toDouble(text, &ok);
    return ok && std::isfinite(number) ? number : def;
}

void IniFile::setDouble(const QString& sectionName, const QString& key, double number)
{
    QLocale user = Clock::instance().locale();
    // Written without group separators, because doubleValue refuses them, and with the shortest
    // digits that read back as the same double.
    user.setNumberOptions(QLocale::OmitGroupSeparator);
    setValue(sectionName, key, user.toString(number, 'g', QLocale::FloatingPointShortest));
}

unsigned IniFile::colorValue(const QString& sectionName, const QString& key, unsigned def) const
{
    const Line* line = find(sectionName, key);
    if (!line)
        return def;
    const auto number = wholeNumber(line->value);
    // Both forms the file may hold are accepted: -1 and 4294967295 each give 0xFFFFFFFF.
    if (!number || *number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<quint32>::max())
        return def;
    return unsigned(quint32(*number));
}

void IniFile::setColor(const QString& sectionName, const QString& key, unsigned bgr)
{
    // Signed, as the platform writes its colour values: system colours (high bit set) come out negative.
    setValue(sectionName, key, QString::number(qint32(quint32(bgr))));
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections) {
        // The headerless section before the first header is not listed.
        if (s.hasHeader)
            names << s.name;
    }
    return names;
}

QStringList IniFile::keys(const QString& sectionName) const
{
    QStringList names;
    const Section* s = section(sectionName);
    if (!s)
        return names;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        const Line& line = s->lines.at(i);
        // A repeated key is listed once, at the position of its first line.
        if (!line.key.isEmpty() && s->index.value(folded(line.key)) == i)
            names << line.key;
    }
    return names;
}
