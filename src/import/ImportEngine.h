#pragma once

#include "CsvReader.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <functional>

class Database;

// The import engine: one new row of `contacts` or `devices` per line of the file, from a start line
// on, each field taken from the file column the mapping gives it and converted to the column's type. It never
// updates or matches existing rows.
//
// For speed with the same visible result as one transaction per line, the insert is prepared once and the lines go in
// batches, each batch in one transaction with a savepoint per line. A failing line is rolled back to its savepoint and
// the batch committed, so the lines before it stay and it and the rest are not imported.
namespace ImportEngine {

enum class Target
{
    None,
    Contacts, // "adresar"
    Devices   // "ez"
};

enum class Kind
{
    Text,
    Number,
    Date,
    Flag // never taken from the file: always 0
};

struct Parameter
{
    QString name;   // "pfirm"
    QString column; // "firm"
    Kind kind;
};

Target targetOf(const QString& label);
// The parameters of the target's insert, in the order of the target's columns.
const QList<Parameter>& parameters(Target target);
// The target's insert statement (two or three lines of text).
QString insertStatement(Target target);

// `prevedcislo`: "." and "," both read as the decimal separator, and in addition the
// user's group separator and blanks (the no-break space too) between digits are group separators, so
// "1 500,00" is fifteen hundred. When both "." and "," occur, the last one is the decimal separator and the
// other one groups; one kind occurring more than once groups. A text that is no number gives 0.
double parseNumber(const QString& text, const QLocale& locale);
// A value of a field as the parameter takes it; a null QString for a field that is not mapped.
QVariant convert(Kind kind, const QString* field, const QLocale& locale);

// Table column -> zero-based file column; absent or negative: not mapped.
using Mapping = QHash<QString, int>;

struct Result
{
    qsizetype inserted = 0;
    bool failed = false;
    qsizetype failedLine = -1; // one-based line of the file
    QString error;
};

struct Options
{
    // Lines per transaction at most, and the time after which a batch is committed early.
    int batchLines = 5000;
    int batchMilliseconds = 100;
    // Between batches (no transaction open): the index of the last line done. The window moves its progress
    // bar and lets the user interface process events here.
    std::function<void(qsizetype lineIndex)> progress;
};

// Imports records[first] .. records[last] (first zero-based). A line shorter than a mapped column index has no
// such field: the parameter counts as not mapped. Throws nothing; a failure ends the import (Result).
Result run(Database& db, Target target, const QList<CsvReader::Record>& records, qsizetype first,
           const Mapping& mapping, const QLocale& locale, const Options& options = {});

} // namespace ImportEngine
