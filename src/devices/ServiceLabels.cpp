/*
 * Handles two devices-list tools. ServiceDates computes, reads and stores a device's next service
 * date. LabelFile finds the external label program and builds its "ez.csv" content from the
 * devices' rows. Date and boolean columns are formatted according to their kind in DeviceFields.
 */
#include "ServiceLabels.h"

#include "Database.h"
#include "DayNumber.h"
#include "DeviceFields.h"
#include "GridCsv.h"

#include <QFileInfo>
#include <QSqlRecord>

namespace ServiceDates {

double nextDate(double nextdate, qint64 intervaldays, int defaultInterval, const QDateTime& now)
{
    // A missing, invalid or too-small next date counts from now. For example, an empty nextdate
    // with now 45100.5 and an interval of 30 gives 45130.5.
    const double base = nextdate > DayNumber::NoDateLimit && DayNumber::isValid(nextdate) ? nextdate
                                                                                          : DayNumber::fromDateTime(now);
    // For example, intervaldays 0 with a default of 365 turns nextdate 45000 into 45365.
    const qint64 interval = intervaldays >= 1 ? intervaldays : defaultInterval;
    return base + double(interval);
}

// A NULL nextdate is read as the empty date, and a NULL intervaldays as 0, which nextDate() then
// replaces with the default interval.
bool read(Database& db, qint64 devicenumber, double* nextdate, qint64* intervaldays)
{
    QSqlQuery q = db.exec(QStringLiteral("select nextdate, intervaldays from devices where devicenumber=:pdevicenumber"),
                          {{QStringLiteral("pdevicenumber"), devicenumber}});
    if (!q.next())
        return false;
    *nextdate = q.value(0).isNull() ? DayNumber::Empty : q.value(0).toDouble();
    *intervaldays = q.value(1).toLongLong();
    return true;
}

void setNextDate(Database& db, qint64 devicenumber, double nextdate)
{
    db.execCommand(QStringLiteral("update devices set nextdate=:pnextdate where devicenumber=:pdevicenumber"),
                   {{QStringLiteral("pnextdate"), nextdate}, {QStringLiteral("pdevicenumber"), devicenumber}});
}

} // namespace ServiceDates

namespace LabelFile {

// A folder ending in "/" or "\" is joined as it is; otherwise "/" is inserted. For example,
// "C:\labels" with "ez.csv" gives "C:\labels/ez.csv".
QString pathIn(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString programName(const QString& folder)
{
    // Names are tried in order and the first regular file found wins.
    for (const char* name : {"etikor2.exe", "etikor2", "etikoroem.exe", "etikoroem"}) {
        const QFileInfo info(pathIn(folder, QLatin1String(name)));
        if (info.exists() && info.isFile())
            return QLatin1String(name);
    }
    return {};
}

QByteArray build(Database& db, const QList<qint64>& devicenumbers, const QString& company, const QLocale& locale)
{
    const QByteArray lineEnd = QByteArrayLiteral("\r\n");
    // The content starts with the line "ez"; then comes one line per device.
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF") + "ez" + lineEnd;
    // Only CR and LF characters are removed; ";" inside a value stays in place.
    const auto clean = [](QString text) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        return text;
    };
    for (const qint64 number : devicenumbers) {
        QSqlQuery q = db.exec(QStringLiteral("select * from devices where devicenumber=") + QString::number(number));
        if (!q.next())
            continue;
        const QSqlRecord record = q.record();
        QString line;
        for (int i = 0; i < record.count(); ++i) {
            const QString field = record.fieldName(i).toLower();
            // A column unknown to DeviceFields is formatted as neither a date nor a boolean.
            const DeviceFields::Column* column = DeviceFields::find(field);
            const bool date = column && column->kind == DeviceFields::Kind::Date;
            const bool boolean = column && column->kind == DeviceFields::Kind::Boolean;
            line += clean(GridCsv::valueText(q.value(i), date, boolean, locale)) + QLatin1Char(';');
        }
        // The company name is appended as the last field of every line.
        line += clean(company) + QLatin1Char(';');
        out += line.toUtf8() + lineEnd;
    }
    return out;
}

} // namespace LabelFile
