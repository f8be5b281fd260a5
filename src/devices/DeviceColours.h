#pragma once

#include <QDateTime>
#include <QVariant>
#include <array>

// The colours of the devices list: seven bands by the days left until the next service, bounded by six
// thresholds, and the colours of inactive, decommissioned and unplanned devices. Windows colours 0x00BBGGRR.
struct DeviceColours
{
    std::array<int, 6> thresholds{0, 7, 14, 32, 64, 128};
    std::array<quint32, 7> bands{16744703, 255, 5855743, 7124735, 65535, 8454143, 16777215};
    quint32 inactive = 8421440;
    quint32 noCycle = 16777215;
    quint32 decommissioned = 12615808;
};

// The colour of a device's row at the given moment. An inactive device (active false or NULL) takes the
// inactive colour; a device without a planned service (next date at most the empty date, or no date at all)
// the no-cycle colour; a decommissioned one the decommissioned colour; any other the band of its days left.
quint32 deviceColour(const QVariant& active, double nextdate, double decommission, const DeviceColours& colours,
                     const QDateTime& now);
