#pragma once
// Calendar times of log entries. The device counts them in tenths of a second since
// 2000-01-01 00:00:00 on its own clock, with no time zone: the text shows that wall-clock time
// as it stands. How the text looks is the caller's choice (the console follows the locale).

#include <cstdint>
#include <functional>
#include <string>

namespace zax {

struct CalendarTime {
    std::int64_t year = 2000;
    int month = 1;  // 1…12
    int day = 1;    // 1…31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int tenths = 0;

    bool isMidnight() const { return hour == 0 && minute == 0 && second == 0 && tenths == 0; }
    bool operator==(const CalendarTime&) const = default;
};

CalendarTime calendarFromTenths(std::uint64_t tenthsSince2000);

using CalendarFormatter = std::function<std::string(const CalendarTime&)>;

// "YYYY-MM-DD HH:MM:SS.t", the same shape for every time, midnight included: the form zaxctl
// prints, easy to sort and to parse.
std::string formatCalendarFixed(const CalendarTime& t);

} // namespace zax
