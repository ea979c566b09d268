// The event log as the diagnostics list shows it: calendar times, the rows of entries and MAC
// records, their colours and the count line.
#include "admin/LogRows.h"

#include "eventlog/LogRing.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zax;
using zax::test::Ring;

TEST(CalendarTime, DatesAndFixedText)
{
    struct Case {
        std::uint64_t tenths;
        CalendarTime t;
        std::string fixed;
    };
    // Times count tenths of a second from 2000-01-01 00:00:00.0, at 864,000 per day. Day 59 is 29
    // February because 2000 is a leap year, and 8,766 days is 24 years plus six leap days, landing
    // on 2024-01-01.
    const Case cases[] = {
        {0, {2000, 1, 1, 0, 0, 0, 0}, "2000-01-01 00:00:00.0"},
        {864000ull * 59, {2000, 2, 29, 0, 0, 0, 0}, "2000-02-29 00:00:00.0"},
        {864000ull * 8766 + 36000 * 13 + 600 * 5 + 70 + 9, {2024, 1, 1, 13, 5, 7, 9}, "2024-01-01 13:05:07.9"},
        {864000ull * 36524, {2099, 12, 31, 0, 0, 0, 0}, "2099-12-31 00:00:00.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendarFromTenths(c.tenths), c.t) << c.fixed;
        EXPECT_EQ(formatCalendarFixed(c.t), c.fixed);
    }
    EXPECT_TRUE(calendarFromTenths(864000ull * 100).isMidnight());
    EXPECT_FALSE(calendarFromTenths(864000ull * 100 + 1).isMidnight());
    // The largest offset still valid stays a well-formed date far in the future.
    EXPECT_GT(calendarFromTenths(0x00FFFFFFFFFFFFFEull + 0xFFFFFFFFull).year, 200000000);
}

TEST(LogRows, EntryRow)
{
    Ring r;
    r.next = 2300; // wraps around the end of the ring
    for (std::uint16_t i = 0; i < 6; ++i)
        r.add(100 + i, 19, i);
    // The list comes back newest first, so index 2 is the fourth entry added (i = 3). That is
    // 2,303 in the ring, at 0x08039000 + 8 × 2303, with running time 103 tenths.
    const auto list = rebuildEntries(r.bytes, 2);
    ASSERT_EQ(list.size(), 6u);
    const LogRow row = logRow(list[2], formatCalendarFixed);
    EXPECT_EQ(row.address, "0x0803D7F8"); // entry 2,303
    EXPECT_EQ(row.runningTime, "_0:00:10.3");
    EXPECT_EQ(row.calibrated, "");
}

TEST(LogRows, RowsOfAReading)
{
    Ring r;
    // Traced from the rows below, each add gives running time, code and parameter, so the newest
    // entry is code 34, the lower-limit error, with parameter 4, the rail 8vac. The two 8-byte MAC
    // records sit at record 5 of the first 1024-byte page and at record 0 of the second.
    r.add(1, 40, 1).add(5, 32, 1).add(7, 34, 4);
    Bytes macPages(2048, 0xFF);
    const std::uint8_t a[8] = {1, 2, 3, 4, 5, 6, 0, 0}, b[8] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 9, 9};
    std::copy_n(a, 8, macPages.begin() + 8 * 5);
    std::copy_n(b, 8, macPages.begin() + 1024);
    EventLog log;
    log.loadImage(r.bytes, macPages);
    // The five rows are the three entries plus the two MAC records; only the first six bytes of a
    // record form its address.
    ASSERT_EQ(log.rowCount(), 5u);

    EXPECT_EQ(eventLogCountText(log), "日志数量：3   MAC数量：2");
    const auto rows = eventLogRows(log, formatCalendarFixed, [](const std::string& mac) {
        return mac == "AA-BB-CC-DD-EE-FF" ? std::string("bench") : std::string();
    });
    // Entries come first, newest first, then the MAC rows, whose label comes from the callback.
    EXPECT_EQ(rows[0].eventType, "电压/电流低于下限错误");
    EXPECT_EQ(rows[0].info, "8vac");
    EXPECT_EQ(rowColour(rows[0]), RowColour::Error);
    EXPECT_EQ(rowColour(rows[1]), RowColour::Warning); // clock calibration warning
    EXPECT_EQ(rowColour(rows[2]), RowColour::Normal);
    EXPECT_EQ(rowColour(rows[3]), RowColour::Normal);
    EXPECT_EQ(rows[3], (LogRow{"", "mac", "01-02-03-04-05-06", "", "", true}));
    EXPECT_EQ(rows[4], (LogRow{"", "mac", "AA-BB-CC-DD-EE-FF", "bench", "", true}));
}

TEST(LogRows, MacRowOfAnImageAndBeyondTheRows)
{
    Bytes macs(2048, 0xFF);
    macs[1024 + 8 * 127] = 0x42; // the last record of the second page
    EventLog log;
    log.loadImage(Bytes(kLogRingSize, 0xFF), macs);
    ASSERT_EQ(log.rowCount(), 1u);
    // A record whose first byte alone differs from the erased 0xFF still counts as a MAC.
    EXPECT_EQ(eventLogRow(log, 0, formatCalendarFixed, {}).eventType, "42-FF-FF-FF-FF-FF");
    EXPECT_EQ(eventLogRow(log, 1, formatCalendarFixed, {}), LogRow{}); // beyond the rows
}
