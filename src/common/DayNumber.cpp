/*
 * Converts between QDate or QDateTime and the day numbers declared in DayNumber.h: whole days
 * counted from the epoch, plus the time as a fraction of an 86,400,000 ms day. Invalid input gives
 * Empty one way and an invalid QDateTime the other.
 */
#include "DayNumber.h"

#include <cmath>

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
} // namespace

namespace DayNumber {

double fromDate(const QDate& date)
{
    return date.isValid() ? double(epoch.daysTo(date)) : Empty;
}

double fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return Empty;
    const double days = fromDate(dateTime.date());
    return days + dateTime.time().msecsSinceStartOfDay() / msPerDay;
}

QDateTime toDateTime(double day)
{
    if (!isValid(day))
        return {};
    // floor keeps the fraction positive: -0.25 gives whole -1 and fraction 0.75, which is 18:00 on
    // 29 December 1899.
    const double whole = std::floor(day);
    qint64 ms = qint64(std::llround((day - whole) * msPerDay));
    QDate date = epoch.addDays(qint64(whole));
    // Rounding can reach a whole day; 0.9999999999 gives 86400000 ms, which becomes midnight of
    // the next day.
    if (ms >= qint64(msPerDay)) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate toDate(double day)
{
    return toDateTime(day).date();
}

} // namespace DayNumber
