/*
 * Checks how fleetBackupName builds a file name from a device name, a six-byte MAC and a local
 * time. The name is made fit for any folder, then joined by underscores to the MAC in upper-case
 * hex and the time to the minute. A numbered suffix marks later copies made in the same minute.
 */
#include "presets/FleetBackupName.h"

#include <gtest/gtest.h>

using namespace zax;

TEST(FleetBackupName, NamesAreSafeForAnyFolder)
{
    const std::array<std::uint8_t, 6> mac{0x02, 0x5a, 0x0b, 0x00, 0xfe, 0x01};
    // Fields run year, month, day, hour, minute, second, millisecond; only up to the minute
    // reaches the name, so 09:05:59.999 gives 0905.
    const LocalTime t{2026, 3, 7, 9, 5, 59, 999};
    const struct {
        std::string_view name;
        std::string expected;
    } cases[] = {
        {"Hall B", "Hall B_025A0B00FE01_20260307-0905.zax"},
        {"", "device_025A0B00FE01_20260307-0905.zax"},
        {"../etc/x", "___etc_x_025A0B00FE01_20260307-0905.zax"},
        {"..", "___025A0B00FE01_20260307-0905.zax"},
        {".hidden.name", "_hidden.name_025A0B00FE01_20260307-0905.zax"},
        {std::string_view("a\0b\tc\x7f", 6), "a_b_c__025A0B00FE01_20260307-0905.zax"},
        {"C:\\x*?\"<>|", "C__x_______025A0B00FE01_20260307-0905.zax"},
        {"大厅 1", "大厅 1_025A0B00FE01_20260307-0905.zax"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fleetBackupName(c.name, mac, t), c.expected) << c.name;
}

TEST(FleetBackupName, LaterCopiesOfTheSameMinuteAreNumbered)
{
    const std::array<std::uint8_t, 6> mac{0, 0, 0, 0, 0, 0xab};
    const LocalTime midnight{2027, 12, 31, 0, 0, 0, 0};
    EXPECT_EQ(fleetBackupName("x", mac, midnight, 1), "x_0000000000AB_20271231-0000.zax");
    // Copy 1 takes no suffix; copy 2 adds -2 before the extension.
    EXPECT_EQ(fleetBackupName("x", mac, midnight, 2), "x_0000000000AB_20271231-0000-2.zax");
}
