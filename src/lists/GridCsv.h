#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ListQueryModel;
class QIODevice;

// The CSV export of a list as its grid shows it, shared by the loans, devices and address book lists: UTF-8 with
// a byte-order mark, lines ending in CR LF; the titles of the shown columns joined by ";"; then one line per row
// with every value in double quotes (inner quotes doubled), each followed by ";". A NULL or binary value gives
// nothing, not even quotes. Values are written by the regional format: dates as short date (and long time when
// not midnight), decimal numbers with the regional separator, booleans as True or False.
namespace GridCsv {

struct Column
{
    QString field; // in the statement's result
    QString title; // as the grid shows it
};

struct Kinds
{
    QSet<QString> dates;    // day numbers
    QSet<QString> booleans; // written as True or False
};

// Told the number of rows written so far, after each block of rows.
using Progress = std::function<void(qint64 rowsDone)>;

// A value as text by the regional format (no quoting): what the CSV, XML and label exports write.
QString valueText(const QVariant& value, bool date, bool boolean, const QLocale& locale);

// One value as it stands in a data line, separator included.
QByteArray cell(const QVariant& value, bool date, bool boolean, const QLocale& locale);
QByteArray titleLine(const QList<Column>& columns);

// Writes the current statement's rows, read afresh, to the device. False with *error when reading or writing
// fails.
bool write(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
           QIODevice& out, QString* error, const Progress& progress = {});

// Writes the file beside its target and puts it in place only once it is complete: a failure leaves the old file
// (or none) rather than half a file.
bool exportToFile(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
                  const QString& path, QString* error, const Progress& progress = {});

} // namespace GridCsv
