#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

class Database;

// The two service tools of the devices list: moving a device's planned service date on by one interval, and the label
// file "ez.csv" for the external label program.
namespace ServiceDates {

// The new next service date (day number): the old one when it is a real date (above 10), else now (keeping the
// time of day), plus the device's interval when it is 1 or more, else the default interval.
double nextDate(double nextdate, qint64 intervaldays, int defaultInterval, const QDateTime& now);
// The device's next date and interval as stored now; false when the device no longer exists. Throws DbError.
bool read(Database& db, qint64 devicenumber, double* nextdate, qint64* intervaldays);
// "update devices set nextdate=:pnextdate where devicenumber=:pdevicenumber". Throws DbError.
void setNextDate(Database& db, qint64 devicenumber, double nextdate);

} // namespace ServiceDates

namespace LabelFile {

// The label program in the folder: "etikor2.exe" wins over "etikoroem.exe"; on this platform the names without
// ".exe" are accepted too. Empty when neither is there.
QString programName(const QString& folder);
// F + "/" + name, the folder used as typed.
QString pathIn(const QString& folder, const QString& name);

// The whole file: UTF-8 with a byte-order mark, CR LF; "ez", then per device that still exists (in the given
// order) every column of "select * from devices" as text by the locale, each followed by ";", then the company
// name and ";". Line breaks inside values are removed; nothing is quoted. Throws DbError.
QByteArray build(Database& db, const QList<qint64>& devicenumbers, const QString& company, const QLocale& locale);

} // namespace LabelFile
