#include "CsvReader.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace CsvReader {

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

bool decode(const QByteArray& bytes, QString* text, QString* error)
{
    // A leading byte-order mark is skipped by the decoder itself.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (decoder.hasError())
        return fail(error, QCoreApplication::translate("CsvReader", "Soubor není v kódování UTF-8."));
    *text = std::move(decoded);
    return true;
}

QList<Record> parse(const QString& text, const QString& separators, qsizetype maxRecords)
{
    QList<Record> records;
    const qsizetype n = text.size();
    const QChar* s = text.constData();
    // One separator is the usual case: compare a single character rather than search a text.
    const bool single = separators.size() == 1;
    const QChar sep = single ? separators.at(0) : QChar();
    const auto isSeparator = [&](QChar c) { return single ? c == sep : (!separators.isEmpty() && separators.contains(c)); };

    qsizetype i = 0;
    Record record;
    QString field;
    while (i < n) {
        if (maxRecords >= 0 && records.size() >= maxRecords)
            return records;
        // Start of a field: a quote (after blanks) makes it a quoted field.
        qsizetype j = i;
        while (j < n && (s[j] == QLatin1Char(' ') || s[j] == QLatin1Char('\t')) && !isSeparator(s[j]))
            ++j;
        field.clear();
        if (j < n && s[j] == QLatin1Char('"')) {
            i = j + 1;
            while (i < n) {
                if (s[i] == QLatin1Char('"')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                field += s[i++];
            }
        }
        // Unquoted text (or what follows a closing quote) up to a separator or a line end.
        const qsizetype start = i;
        while (i < n && !isSeparator(s[i]) && s[i] != QLatin1Char('\n') && s[i] != QLatin1Char('\r'))
            ++i;
        field.append(s + start, i - start);
        record.append(field);
        if (i >= n)
            break;
        if (isSeparator(s[i])) {
            ++i;
            if (i >= n) { // a trailing separator gives an empty last field
                record.append(QString());
                break;
            }
            continue;
        }
        // A line end: CR LF, LF or CR.
        if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        records.append(record);
        record.clear();
    }
    if (!record.isEmpty() && (maxRecords < 0 || records.size() < maxRecords))
        records.append(record);
    return records;
}

bool readFile(const QString& path, const QString& separators, QList<Record>* records, QString* error,
              qsizetype maxRecords)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QCoreApplication::translate("CsvReader", "Soubor %1 nelze číst: %2")
                               .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QCoreApplication::translate("CsvReader", "Soubor %1 nelze číst: %2")
                               .arg(path, file.errorString()));
    QString text;
    if (!decode(bytes, &text, error))
        return false;
    *records = parse(text, separators, maxRecords);
    return true;
}

QString trimmed(const QString& field)
{
    qsizetype begin = 0, end = field.size();
    while (begin < end && isBlankOrControl(field.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(field.at(end - 1)))
        --end;
    return begin == 0 && end == field.size() ? field : field.mid(begin, end - begin);
}

} // namespace CsvReader
