/*
 * Turns the device's count of tenths since 2000 into calendar fields and prints them in one fixed
 * shape. The date shifts the day count to a 1970 epoch and runs a civil-date conversion; the time
 * splits what remains of the day.
 */
#include "admin/CalendarTime.h"

#include <cstdio>

namespace zax {

CalendarTime calendarFromTenths(std::uint64_t tenthsSince2000)
{
    constexpr std::uint64_t kTenthsPerDay = 864000;
    const std::uint64_t inDay = tenthsSince2000 % kTenthsPerDay;
    // Days since 1970-01-01 of the proleptic Gregorian calendar, then the civil date
    // (H. Hinnant's days-to-civil algorithm, exact for any 64-bit day count in range).
    const std::int64_t z = static_cast<std::int64_t>(tenthsSince2000 / kTenthsPerDay) + 10957 + 719468;
    // Worked: 0 tenths gives z = 730425, era 4, doe 146037, yoe 399, doy 306 and mp 10, so day 1,
    // month 1 and year 399 + 1600 + 1 = 2000.
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CalendarTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
    // inDay is below 864000, so hour stays within 0…23; e.g. 45015 gives 01:15:01.5.
    t.hour = static_cast<int>(inDay / 36000);
    t.minute = static_cast<int>(inDay / 600 % 60);
    t.second = static_cast<int>(inDay / 10 % 60);
    t.tenths = static_cast<int>(inDay % 10);
    return t;
}

std::string formatCalendarFixed(const CalendarTime& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d.%d", static_cast<long long>(t.year), t.month, t.day,
                  t.hour, t.minute, t.second, t.tenths);
    return buf;
}

} // namespace zax
