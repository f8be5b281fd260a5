#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading an import file the way spreadsheets write CSV. The file is UTF-8 (a leading byte-order
// mark is skipped); anything else is refused. Lines end in CR LF, LF or CR.
//
// Every character of the separator text separates fields (";," splits at both); an empty separator leaves each
// line one field; empty fields count and a trailing separator gives an empty last field.
//
// Quoting: splitting at every separator first and stripping a quote from each end afterwards would make "a;b" in
// quotes two fields with a quote on each half and leave doubled quotes doubled. Instead a field that begins with a
// double quote (blanks before it are dropped) runs to the matching closing quote and may hold separators, line
// breaks and doubled quotes, which stand for one quote. Text after the closing quote up to the next separator
// is kept as it is. A quote inside an unquoted field is an ordinary character.
namespace CsvReader {

using Record = QStringList;

// The file's bytes as text; false with *error when they are not valid UTF-8.
bool decode(const QByteArray& bytes, QString* text, QString* error);

// The records of the text, at most maxRecords of them (all for a negative number). A line break right at the
// end of the text ends the last record; it does not start an empty one.
QList<Record> parse(const QString& text, const QString& separators, qsizetype maxRecords = -1);

// Reads and parses a file; false with *error when it cannot be read or is not UTF-8.
bool readFile(const QString& path, const QString& separators, QList<Record>* records, QString* error,
              qsizetype maxRecords = -1);

// `odstranuvozovky` for a field the reader has already unquoted: leading and trailing blanks and control
// characters dropped.
QString trimmed(const QString& field);

} // namespace CsvReader
