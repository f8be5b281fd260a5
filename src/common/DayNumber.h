#pragma once

#include <QDateTime>

// Every date column holds the day number of the old desktop platform: days since 30 December 1899, the
// fraction being the time of day. 1.0 is the empty date; anything below 10 counts as "no date".
namespace DayNumber {

constexpr double Empty = 1.0;
constexpr double NoDateLimit = 10.0;
// The platform's range of dates: 1 January 0001 up to the end of 31 December 9999.
constexpr double First = -693593.0;
constexpr double End = 2958466.0;

// A number that names a date: finite and in the range. A damaged or hand-edited column can hold NaN,
// an infinity or 1e300; those name no date.
inline bool isValid(double day)
{
    return day >= First && day < End; // false for NaN too
}

// "No date": below the limit, or no date at all (shown blank like the empty date).
inline bool isEmpty(double day)
{
    return !(day >= NoDateLimit && day < End);
}

double fromDateTime(const QDateTime& dateTime);
double fromDate(const QDate& date);
// An invalid QDateTime / QDate for a number that is not valid.
QDateTime toDateTime(double day);
QDate toDate(double day);

} // namespace DayNumber
