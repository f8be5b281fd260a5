/*
 * Turns the rows of a list's statement into CSV bytes and writes them to a device or, through a
 * save file, to a path. exportToFile() opens the save file and calls write(), which sends the
 * title line, then takes blocks of rows from the model and builds each data line from cell(),
 * which quotes the text valueText() gives. Date and number formatting go through a per-thread
 * cache of one locale's formats and the days and times already formatted.
 */
#include "GridCsv.h"

#include "DayNumber.h"
#include "Failure.h"
#include "ListQueryModel.h"
#include "LocaleFormats.h"
#include "SafeFileWrite.h"

#include <QCoreApplication>
#include <QHash>
#include <QSaveFile>

namespace GridCsv {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// The formats of one locale and the texts of the days and times already written: an export writes the same few
// thousand days over and over, and a locale's date format is costly to apply.
struct Formats
{
    // The locale the cached texts were made for; a call with another locale rebuilds everything.
    QLocale locale;
    // A copy without group separators, so a number never comes out with a thousands separator
    // inside it.
    QLocale numbers;
    QString date;
    QString time;
    QHash<qint64, QString> days;
    QHash<int, QString> times;
};

Formats& formatsFor(const QLocale& locale)
{
    thread_local Formats formats;
    thread_local bool made = false;
    // One cache per thread, so exports on different threads need no lock; past 200000 entries both
    // caches start over, which bounds their memory.
    if (!made || !(formats.locale == locale) || formats.days.size() > 200000 || formats.times.size() > 200000) {
        made = true;
        formats.locale = locale;
        formats.numbers = locale;
        formats.numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        formats.date = LocaleFormats::shortDate(locale);
        formats.time = LocaleFormats::longTime(locale);
        formats.days.clear();
        formats.times.clear();
    }
    return formats;
}

} // namespace

QString valueText(const QVariant& value, bool date, bool boolean, const QLocale& locale)
{
    if (value.isNull())
        return {};
    if (boolean)
        return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (date) {
        // Every date as a date, the empty one too: that is what a reader of these files gets from the grid.
        Formats& formats = formatsFor(locale);
        // The date text is cached by calendar day, so rows on the same day reuse one
        // locale.toString call.
        const QDateTime dateTime = DayNumber::toDateTime(value.toDouble());
        const QDate day = dateTime.date();
        auto known = formats.days.constFind(day.toJulianDay());
        if (known == formats.days.constEnd())
            known = formats.days.insert(day.toJulianDay(), locale.toString(day, formats.date));
        if (dateTime.time() == QTime(0, 0))
            return *known;
        // Milliseconds are cut, not rounded: 13:05:07.800 gives second 47107 and is written as
        // 13:05:07.
        const int second = dateTime.time().msecsSinceStartOfDay() / 1000;
        auto time = formats.times.constFind(second);
        if (time == formats.times.constEnd())
            time = formats.times.insert(second, locale.toString(QTime::fromMSecsSinceStartOfDay(second * 1000),
                                                                formats.time));
        return *known + QLatin1Char(' ') + *time;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return formatsFor(locale).numbers.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QByteArray cell(const QVariant& value, bool date, bool boolean, const QLocale& locale)
{
    // NULL and binary values give the bare separator, so the cell is empty rather than holding two
    // quotes.
    if (value.isNull() || value.typeId() == QMetaType::QByteArray)
        return QByteArrayLiteral(";");
    QString shown = valueText(value, date, boolean, locale);
    // Inner quotes are doubled: a"b is written as "a""b";.
    if (shown.contains(QLatin1Char('"')))
        shown.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QByteArray bytes;
    bytes.reserve(shown.size() * 2 + 3);
    bytes += '"';
    bytes += shown.toUtf8();
    bytes += "\";";
    return bytes;
}

QByteArray titleLine(const QList<Column>& columns)
{
    QStringList titles;
    for (const Column& column : columns)
        titles << column.title;
    // Titles go unquoted and joined without a trailing ";", whereas each data cell carries its
    // own: three columns give two separators in the title line and three in each data line.
    return titles.join(QLatin1Char(';')).toUtf8() + LineEnd;
}

bool write(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
           QIODevice& out, QString* error, const Progress& progress)
{
    // The byte-order mark and the title line leave in one write.
    if (!writeAllChecked(out, QByteArrayLiteral("\xEF\xBB\xBF") + titleLine(columns), error))
        return false;
    // Field indexes and kinds are looked up once per column, not per cell; a column whose field is
    // not in the result gets index -1 and an empty cell in every row.
    QList<int> fields;
    for (const Column& column : columns)
        fields << model.fieldIndex(column.field);
    QList<bool> dates, booleans;
    for (const Column& column : columns) {
        dates << kinds.dates.contains(column.field);
        booleans << kinds.booleans.contains(column.field);
    }
    // A block of rows goes to the file in one write.
    QByteArray lines;
    bool written = true;
    qint64 done = 0;
    const bool read = model.forEachRow([&](const RowBlock& rows) {
        lines.clear();
        for (int row = 0; row < rows.rowCount(); ++row) {
            for (int i = 0; i < columns.size(); ++i) {
                const int field = fields.at(i);
                lines += field < 0 ? QByteArrayLiteral(";")
                                   : cell(rows.value(row, field), dates.at(i), booleans.at(i), locale);
            }
            lines += LineEnd;
        }
        // A failed write sets written to false and returns false to stop the reading.
        if (!writeAllChecked(out, lines, error))
            return written = false;
        done += rows.rowCount();
        if (progress)
            progress(done);
        return true;
    });
    // Checked before read, so a stop caused by a failed write keeps the write's message in *error
    // instead of the model's.
    if (!written)
        return false;
    if (!read)
        return fail(error, model.errorString());
    return true;
}

bool exportToFile(ListQueryModel& model, const QList<Column>& columns, const Kinds& kinds, const QLocale& locale,
                  const QString& path, QString* error, const Progress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error,
                    QCoreApplication::translate("GridCsv", "Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    if (!write(model, columns, kinds, locale, file, error, progress)) {
        // Discards the unfinished save file; the old file at path stays as it was.
        file.cancelWriting();
        return false;
    }
    return commitChecked(file, error);
}

} // namespace GridCsv
