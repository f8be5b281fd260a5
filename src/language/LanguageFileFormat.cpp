/*
 * Reads and writes the language file as text. parse decodes the bytes and checks the signature
 * line. It then walks the lines with a current section, splits each at its first unescaped "=" and
 * files the key and value into a LanguageData, reporting bad lines through the optional problems
 * list and skipping them. serialize writes the sections in a fixed order and escapes keys and
 * values so that parse reads back what was written. load and save wrap these around a file.
 */
#include "LanguageFileFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace LanguageFileFormat {

namespace {

// Unknown marks a header whose name is not in the table; parse skips every line after it until the
// next known header.
enum class Section
{
    Language,
    Lexicon,
    Captions,
    Designs,
    Texts,
    Unknown
};

// Names match case-insensitively, so "[Lexicon]" gives Lexicon.
Section sectionNamed(const QString& name)
{
    static const QMap<QString, Section> names{{QStringLiteral("language"), Section::Language},
                                              {QStringLiteral("lexicon"), Section::Lexicon},
                                              {QStringLiteral("captions"), Section::Captions},
                                              {QStringLiteral("designs"), Section::Designs},
                                              {QStringLiteral("texts"), Section::Texts}};
    return names.value(name.toLower(), Section::Unknown);
}

// Position of the first occurrence of c that is not escaped by a backslash, or -1.
qsizetype findUnescaped(QStringView text, QChar c)
{
    // A backslash skips the character after it, so for "a\=b=c" the result is 4, the second "=".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == c)
            return i;
    }
    return -1;
}

// Only what the writer puts around a key or a value, or an editor might (a CR of a CRLF file): any other
// space at either end, a no-break space say, is part of the text, since the writer leaves it as it is.
QStringView trimmedAsWritten(QStringView text)
{
    auto isPadding = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPadding(text[begin]))
        ++begin;
    while (end > begin && isPadding(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString decode(const QByteArray& bytes)
{
    // A file saved as UTF-16 by an editor still reads; anything without such a byte-order mark is UTF-8.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

// Spaces at either end of a text would be lost to trimming, so they are written as \s.
QString protectEnds(QString escaped, qsizetype leading, qsizetype trailing)
{
    // Each space is swapped one for one, so "  a " with leading 2 and trailing 1 becomes
    // "\s\sa\s"; the second replace uses the size after the first.
    escaped.replace(0, leading, QStringLiteral("\\s").repeated(leading));
    escaped.replace(escaped.size() - trailing, trailing, QStringLiteral("\\s").repeated(trailing));
    return escaped;
}

QString escape(const QString& text, bool key)
{
    qsizetype leading = 0;
    while (leading < text.size() && text[leading] == QLatin1Char(' '))
        ++leading;
    qsizetype trailing = 0;
    // For a text of spaces only, leading takes them all and this loop never runs, so "  " becomes
    // "\s\s" and no space is counted twice.
    while (leading < text.size() && trailing < text.size() - leading &&
           text[text.size() - 1 - trailing] == QLatin1Char(' '))
        ++trailing;
    QString out;
    out.reserve(text.size() + 8);
    // Only keys escape "=" and "|", since parse splits a line at its first unescaped "=" and a
    // texts key at its first unescaped "|"; a key's first "#", ";" or "[" is escaped so the line
    // is not read as a comment or a header. Values need neither, as all after the first "=" is
    // value.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (key && (c == QLatin1Char('=') || c == QLatin1Char('|')))
            out += QLatin1Char('\\') + c;
        else if (key && i == 0 && (c == QLatin1Char('#') || c == QLatin1Char(';') || c == QLatin1Char('[')))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    if (leading == 0 && trailing == 0)
        return out;
    // Escaping never touches spaces, so the ends of out are still the same spaces.
    return protectEnds(out, leading, trailing);
}

// The messages are only marked by QT_TRANSLATE_NOOP where parse raises them; both they and the
// format are translated here at run time.
QString problemText(int line, const char* what)
{
    return QCoreApplication::translate("LanguageFileFormat", "řádek %1: %2")
        .arg(line)
        .arg(QCoreApplication::translate("LanguageFileFormat", what));
}

void appendSection(QString& out, const char* name)
{
    out += QStringLiteral("\n[") + QLatin1String(name) + QStringLiteral("]\n");
}

void appendLine(QString& out, const QString& escapedKey, const QString& value)
{
    // The key comes already escaped by the caller; only the value is escaped here.
    out += escapedKey + QLatin1Char('=') + escapeValue(value) + QLatin1Char('\n');
}

} // namespace

QString signature()
{
    return QStringLiteral("LANGUAGE_FILE");
}

QString escapeKey(const QString& key)
{
    return escape(key, true);
}

QString escapeValue(const QString& value)
{
    return escape(value, false);
}

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash as the last character is kept as it is; an escaped character not listed
        // below stands for itself, which covers \\, \= and \|.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 's':
            out += QLatin1Char(' ');
            break;
        default:
            out += next;
        }
    }
    return out;
}

std::optional<LanguageData> parse(const QByteArray& bytes, QStringList* problems)
{
    const QString text = decode(bytes);
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    // Without the signature there is no result at all, not even problems.
    if (lines.isEmpty() || lines.first().trimmed() != signature())
        return std::nullopt;

    LanguageData data;
    Section section = Section::Language;
    auto problem = [problems](int line, const char* what) {
        if (problems)
            problems->append(problemText(line, what));
    };
    for (int n = 1; n < lines.size(); ++n) {
        const int lineNumber = n + 1;
        const QStringView line = trimmedAsWritten(lines[n]);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The header reports one problem when unknown; the lines under it are then skipped
            // silently.
            section = sectionNamed(line.mid(1, line.size() - 2).trimmed().toString());
            if (section == Section::Unknown)
                problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "neznámá sekce"));
            continue;
        }
        if (section == Section::Unknown)
            continue;
        // "a\=b=c=d" gives the key "a=b" and the value "c=d".
        const qsizetype eq = findUnescaped(line, QLatin1Char('='));
        if (eq < 0) {
            problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "chybí znak ="));
            continue;
        }
        const QStringView rawKey = trimmedAsWritten(line.left(eq));
        const QString value = unescape(trimmedAsWritten(line.mid(eq + 1)));
        // The key is checked after unescaping, so "\s" is a valid key of one space.
        const QString key = unescape(rawKey);
        if (key.isEmpty()) {
            problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "prázdný klíč"));
            continue;
        }
        switch (section) {
        case Section::Language:
            if (key == QLatin1String("name"))
                data.name = value;
            else if (key == QLatin1String("code"))
                data.code = value.toLower();
            else
                problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "neznámý klíč"));
            break;
        case Section::Lexicon: {
            bool ok = false;
            // Example: "7=..." stores item 7; "-1" or "x" is reported and skipped.
            const int index = key.toInt(&ok);
            if (ok && index >= 0)
                data.lexicon.insert(index, value);
            else
                problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "neplatné číslo položky lexikonu"));
            break;
        }
        case Section::Captions:
            data.captions.insert(key, value);
            break;
        case Section::Designs:
            data.designs.insert(key, value);
            break;
        case Section::Texts: {
            // The bar is sought in the raw key, so "Db\|x|Text" gives the context "Db|x" and the
            // source "Text"; an empty context is allowed, an empty source is not.
            const qsizetype bar = findUnescaped(rawKey, QLatin1Char('|'));
            const QString source = bar < 0 ? QString() : unescape(rawKey.mid(bar + 1));
            if (source.isEmpty()) {
                problem(lineNumber, QT_TRANSLATE_NOOP("LanguageFileFormat", "chybí kontext nebo zdrojový text"));
                continue;
            }
            data.setText(unescape(rawKey.left(bar)), source, value);
            break;
        }
        case Section::Unknown:
            break;
        }
    }
    return data;
}

QByteArray serialize(const LanguageData& data)
{
    QString out = signature() + QLatin1Char('\n');
    out +=
        QStringLiteral("# UTF-8, one item a line as key=value. Escapes: \\n new line, \\t tab, \\s a space at either "
                       "end, \\\\ backslash, \\= and \\| in keys.\n"
                       "# An empty value is not translated: the program shows the Czech text instead.\n");
    appendSection(out, "language");
    appendLine(out, QStringLiteral("name"), data.name);
    appendLine(out, QStringLiteral("code"), data.code);
    appendSection(out, "lexicon");
    for (auto it = data.lexicon.cbegin(); it != data.lexicon.cend(); ++it)
        appendLine(out, QString::number(it.key()), it.value());
    appendSection(out, "captions");
    for (auto it = data.captions.cbegin(); it != data.captions.cend(); ++it)
        appendLine(out, escapeKey(it.key()), it.value());
    appendSection(out, "designs");
    for (auto it = data.designs.cbegin(); it != data.designs.cend(); ++it)
        appendLine(out, escapeKey(it.key()), it.value());
    appendSection(out, "texts");
    for (auto context = data.texts.cbegin(); context != data.texts.cend(); ++context) {
        // escapeKey escapes every "|" inside context and source, so the joining bar is the only
        // unescaped one.
        for (auto it = context->cbegin(); it != context->cend(); ++it)
            appendLine(out, escapeKey(context.key()) + QLatin1Char('|') + escapeKey(it.key()), it.value());
    }
    return out.toUtf8();
}

std::optional<LanguageData> load(const QString& path, QString* error, QStringList* problems)
{
    QFile file(path);
    // An unopenable file gets the system's message; a file without the signature gets its own.
    // Problems may be filled even when data is returned.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    auto data = parse(file.readAll(), problems);
    if (!data && error)
        *error = QCoreApplication::translate("LanguageFileFormat", "Soubor %1 není jazykový soubor.").arg(path);
    return data;
}

bool save(const QString& path, const LanguageData& data, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and only commit replaces the target, so on any failure
    // the old file stays as it was.
    QSaveFile file(path);
    const QByteArray bytes = serialize(data);
    // A short write or a failed flush (full disk) must not replace the old file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    if (error)
        *error = QCoreApplication::translate("LanguageFileFormat", "Soubor %1 nelze uložit: %2")
                     .arg(path, file.errorString());
    return false;
}

bool isLanguageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 256 bytes are decoded, and the first line of them must equal the signature
    // after trimming.
    const QString head = decode(file.read(256));
    return head.section(QLatin1Char('\n'), 0, 0).trimmed() == signature();
}

} // namespace LanguageFileFormat
