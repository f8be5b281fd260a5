#include "DeviceColours.h"

#include "DayNumber.h"
#include "LoanColours.h"

quint32 deviceColour(const QVariant& active, double nextdate, double decommission, const DeviceColours& colours,
                     const QDateTime& now)
{
    if (active.isNull() || active.toInt() == 0)
        return colours.inactive;
    if (!DayNumber::isValid(nextdate) || nextdate <= DayNumber::Empty)
        return colours.noCycle;
    if (DayNumber::isValid(decommission) && decommission > DayNumber::Empty)
        return colours.decommissioned;
    // The bands are those of the loans list, counted to the next service instead of the due date.
    const int band = loanBand(nextdate, DayNumber::Empty, colours.thresholds, now);
    return band == LoanBand::None ? LoanColours::White : colours.bands[band];
}
