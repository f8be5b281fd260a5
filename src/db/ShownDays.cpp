#include "ShownDays.h"

#include "DayNumber.h"

#include <QDate>
#include <cmath>
#include <string_view>

namespace ShownDays {

namespace {

const QDate& dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Writes n (below 100) with two digits, or without a leading zero when padded is false.
char* put(char* at, int n, bool padded)
{
    if (n >= 10 || padded)
        *at++ = char('0' + n / 10);
    *at++ = char('0' + n % 10);
    return at;
}

// "D.M.YYYY DD.MM.YYYY", as both engines write a date for the index; returns the end of the text.
char* writeDate(char* at, const QDate& date)
{
    for (const bool padded : {false, true}) {
        at = put(at, date.day(), padded);
        *at++ = '.';
        at = put(at, date.month(), padded);
        *at++ = '.';
        at = put(at, date.year() / 100, true);
        at = put(at, date.year() % 100, true);
        *at++ = ' ';
    }
    return at;
}

} // namespace

Window century()
{
    // From the first day that shows a date (9.1.1900; the days before count as no date).
    return {qint64(DayNumber::NoDateLimit), dayZero().daysTo(QDate(2100, 1, 1))};
}

Window between(double first, double last)
{
    const Window limits = century();
    if (!(first <= last)) // also for NaN
        return {};
    const qint64 start = std::isfinite(first) ? qint64(std::floor(qMax(first, double(limits.start)))) : limits.start;
    const qint64 end = std::isfinite(last) ? qint64(std::floor(qMin(last, double(limits.end - 1)))) + 1 : limits.end;
    return Window{qMax(start, limits.start), qMin(end, limits.end)};
}

bool canHold(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (!(c.isDigit() || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

std::optional<QList<Run>> runsHolding(const QString& word, const Window& window, int most)
{
    QList<Run> runs;
    // Only ASCII digits can match the digits of a date; another script's digit finds nothing.
    const QByteArray latin = word.toLatin1();
    for (const char c : latin) {
        if (!(c == '.' || (c >= '0' && c <= '9')))
            return runs;
    }
    const std::string_view wanted(latin.constData(), size_t(latin.size()));
    QDate date = dayZero().addDays(window.start);
    for (qint64 day = window.start; day < window.end; ++day, date = date.addDays(1)) {
        char text[32];
        const char* end = writeDate(text, date);
        if (std::string_view(text, size_t(end - text)).find(wanted) == std::string_view::npos)
            continue;
        if (!runs.isEmpty() && runs.last().end == day) {
            runs.last().end = day + 1;
        } else {
            if (runs.size() == most)
                return std::nullopt;
            runs.append({day, day + 1});
        }
    }
    return runs;
}

} // namespace ShownDays
