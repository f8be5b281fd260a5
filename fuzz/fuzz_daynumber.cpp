// Any eight bytes as a day number from a date column: never undefined behaviour, and a valid day comes back
// from its date and time to within half a millisecond.
#include "DayNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size != sizeof(double))
        return 0;
    double day = 0;
    std::memcpy(&day, data, sizeof day);
    const QDateTime dateTime = DayNumber::toDateTime(day);
    DayNumber::isEmpty(day);
    if (dateTime.isValid() != DayNumber::isValid(day) || DayNumber::toDate(day).isValid() != dateTime.isValid())
        __builtin_trap();
    if (dateTime.isValid() && std::fabs(DayNumber::fromDateTime(dateTime) - day) > 0.6 / 86400000.0 + 1e-9)
        __builtin_trap();
    return 0;
}
