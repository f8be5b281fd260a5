/*
 * Turns a list's current result into one XML document held in memory. elementName makes each
 * column name usable as a tag and escapedText makes each value usable as element content. build
 * writes the declaration and the root, makes every field's opening and closing tag once, then
 * takes the rows block by block from the model's forEachRow and appends them. When reading fails,
 * the bytes built so far are thrown away, so a caller never gets a document without its closing
 * root.
 */
#include "ListXml.h"

#include "Failure.h"
#include "ListQueryModel.h"

namespace ListXml {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

bool isAllowedChar(char32_t c)
{
    // This is the Char production of XML 1.0: tab, LF, CR and the printable ranges, leaving out
    // the surrogate block and U+FFFE, U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Letters every XML 1.0 parser takes in a name (both the fourth and the fifth edition): ASCII letters and the
// letters of Latin-1 and Latin Extended-A, which hold every Czech letter.
bool isNameLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
        return true;
    // Outside ASCII, only 0xC0 to 0x17E passes. That range excludes the two symbols 0xD7 and 0xF7,
    // which sit among Latin-1's letters, and the five code points refused below.
    if (u < 0xC0 || u > 0x17E || u == 0xD7 || u == 0xF7)
        return false;
    return u != 0x132 && u != 0x133 && u != 0x13F && u != 0x140 && u != 0x149;
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    // Digits, hyphen and dot may follow the first character but may not start a name, so
    // elementName checks the first character with isNameLetter.
    return isNameLetter(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

} // namespace

QString elementName(const QString& column)
{
    QString name;
    name.reserve(column.size() + 1);
    for (const QChar c : column)
        name += isNameChar(c) ? c : QLatin1Char('_');
    // Characters are mapped one for one, so "a:b" becomes "a_b". "1st" becomes "_1st" and an empty
    // name becomes "_"; the reserve above leaves room for this one extra character.
    if (name.isEmpty() || !isNameLetter(name.at(0)))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString escapedText(const QString& text)
{
    // Most values need nothing: handed back as they are, without a copy.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Any surrogate sends the text to the slow path, even one that is part of a valid pair;
        // the loop below then keeps such pairs.
        if (u < 0x20 || u == '&' || u == '<' || u == '>' || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE) {
            if (u == 0x9 || u == 0xA || u == 0xD)
                continue;
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || !isAllowedChar(c.unicode()))
            continue;
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool build(ListQueryModel& model, const Format& format, const QLocale& locale, QByteArray* document, QString* error,
           const GridCsv::Progress& progress)
{
    QByteArray& out = *document;
    out.clear();
    out += QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + LineEnd;
    const QByteArray root = elementName(format.root).toUtf8();
    const QByteArray row = elementName(format.row).toUtf8();
    out += '<' + root + '>' + LineEnd;
    const QStringList fields = model.resultFields();
    QList<QByteArray> opening, closing;
    QList<bool> dates, booleans;
    // Tags are built once per field, not once per value, in result order, which matches the value
    // positions in each block.
    for (const QString& field : fields) {
        const QByteArray name = elementName(field).toUtf8();
        opening << '<' + name + '>';
        closing << "</" + name + '>' + LineEnd;
        dates << format.dates.contains(field);
        booleans << format.booleans.contains(field);
    }
    const QByteArray rowOpening = '<' + row + '>' + LineEnd;
    const QByteArray rowClosing = "</" + row + '>' + LineEnd;
    qint64 done = 0;
    const bool read = model.forEachRow([&](const RowBlock& rows) {
        // Only fields present in both the block and the result are written, so a block with fewer
        // values gives shorter rows instead of reading past them.
        const int count = qMin(rows.fieldCount(), int(fields.size()));
        for (int r = 0; r < rows.rowCount(); ++r) {
            out += rowOpening;
            for (int f = 0; f < count; ++f) {
                const QVariant value = rows.value(r, f);
                out += opening.at(f);
                // A null or a byte array gives an empty element such as <x></x>. Any other value
                // goes through GridCsv::valueText with the field's date and truth flags and the
                // locale.
                if (!value.isNull() && value.typeId() != QMetaType::QByteArray)
                    out += escapedText(GridCsv::valueText(value, dates.at(f), booleans.at(f), locale)).toUtf8();
                out += closing.at(f);
            }
            out += rowClosing;
        }
        // done counts rows cumulatively: blocks of 256, 256 and 10 rows report 256, then 512, then
        // 522.
        done += rows.rowCount();
        if (progress)
            progress(done);
        return true;
    });
    if (!read) {
        // The buffer is emptied so no half-written document is handed back.
        out.clear();
        return fail(error, model.errorString());
    }
    out += "</" + root + '>' + LineEnd;
    return true;
}

} // namespace ListXml
