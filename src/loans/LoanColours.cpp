/*
 * Converts loan colours between the settings' 0x00BBGGRR values and QColor, and picks a loan row's
 * colour from its band of days left.
 */
#include "LoanColours.h"

#include "Clock.h"
#include "DayNumber.h"

QColor LoanColours::toColor(quint32 windowsColor)
{
    // Red sits in the lowest byte: 255 gives QColor(255, 0, 0).
    return QColor(int(windowsColor & 0xFF), int((windowsColor >> 8) & 0xFF), int((windowsColor >> 16) & 0xFF));
}

quint32 LoanColours::fromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

int loanBand(double dateto, double returned, const std::array<int, LoanColours::ThresholdCount>& thresholds,
             const QDateTime& now)
{
    if (returned > DayNumber::NoDateLimit)
        return LoanBand::Returned;
    // Days left, fractional; negative once dateto has passed.
    const double x = dateto - DayNumber::fromDateTime(now);
    int band = LoanBand::None;
    if (x <= thresholds[0])
        band = 0;
    for (int i = 1; i < LoanColours::ThresholdCount; ++i) {
        // With the default thresholds, x = 10 holds only for i = 2 (7 < 10 <= 14); x = 7 gives
        // band 1 and x = -3 band 0.
        if (x > thresholds[i - 1] && x <= thresholds[i])
            band = i;
    }
    // Beyond the last threshold, e.g. 200 days, the loan takes the last band, 6.
    if (x > thresholds[LoanColours::ThresholdCount - 1])
        band = LoanColours::BandCount - 1;
    return band;
}

QColor loanColour(double dateto, double returned, const LoanColours& colours, const QDateTime& now)
{
    const int band = loanBand(dateto, returned, colours.thresholds, now);
    if (band == LoanBand::Returned)
        return LoanColours::toColor(colours.returned);
    if (band == LoanBand::None)
        return LoanColours::toColor(LoanColours::White);
    return LoanColours::toColor(colours.bands[band]);
}

QColor loanColour(double dateto, double returned, const LoanColours& colours)
{
    return loanColour(dateto, returned, colours, Clock::instance().now());
}
