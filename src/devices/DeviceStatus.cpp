/*
 * Builds the status line of the devices list and the card: the whole days to the next service,
 * framed by lexicon texts.
 */
#include "DeviceStatus.h"

#include "DayNumber.h"
#include "Lexicon.h"

#include <cmath>

// The result is nextdate minus the current moment, both as day numbers. For example, 45000 -
// 44987.75 = 12.25 gives "12", and a difference of 2.5 gives "2". A date in the past gives a
// negative count.
QString daysToServiceText(double nextdate, const QDateTime& now)
{
    if (DayNumber::isEmpty(nextdate))
        return QStringLiteral("-");
    // nearbyint rounds by the current mode, which is to nearest with ties to even.
    return QString::number(qint64(std::nearbyint(nextdate - DayNumber::fromDateTime(now))));
}

// This is the core line. deviceStatusLine adds the double-click hint after it.
QString deviceCardStatusLine(const Lexicon& lexicon, double nextdate, const QDateTime& now)
{
    return lexicon.text(Lexicon::ServiceIn) + QStringLiteral(": ") + daysToServiceText(nextdate, now) +
           QLatin1Char(' ') + lexicon.text(Lexicon::Days);
}

// Only the lexicon's open-detail hint separates this from the card's line.
QString deviceStatusLine(const Lexicon& lexicon, double nextdate, const QDateTime& now)
{
    return deviceCardStatusLine(lexicon, nextdate, now) + QLatin1Char(' ') + lexicon.text(Lexicon::OpenDetailHint);
}
