/*
 * Table-driven checks of the console shell's pure helpers, covering code formatting, developer
 * mode, the lamp fade, header layout, command-line options and page switching. Each helper is
 * called with plain values and its return is compared directly, so no window or device is
 * involved. Every failure message carries the input or case index, which shows which row broke.
 */
#include "console/PageSwitch.h"
#include "console/ShellRules.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace zax::console;

TEST(BuildCode, DatesAndStamps)
{
    struct Case {
        const char* stamp;
        const char* code;
    };
    // In these cases the month is one hex digit (Oct is "A", Dec is "C") and the day has two
    // digits. The time follows a dash as hhmmss. The fallback code 9999-000000 comes from any of
    // these: a blank or empty stamp, an unknown month, a month name found mid-word, an impossible
    // date such as Feb 29 2023, hour 24, or a time written with dashes.
    static constexpr auto cases = std::array{
        Case{"Jul  8 2018 18:10:53", "8708-181053"},
        Case{"Dec 11 2021 09:05:00", "21C11-090500"},
        Case{"Jan 31 2019 00:00:00", "9131-000000"},
        Case{"Oct  1 2020 12:00:00", "20A01-120000"},
        Case{"Feb 29 2024 23:59:59", "24229-235959"},
        Case{"Mar  5 2010 01:02:03", "10305-010203"}, // 2010 is not among the years counted from 2010
        Case{"                  ", "9999-000000"},
        Case{"", "9999-000000"},
        Case{"Foo  8 2018 18:10:53", "9999-000000"},
        Case{"ulA  8 2018 18:10:53", "9999-000000"}, // a month name must start on a name boundary
        Case{"Feb 29 2023 10:00:00", "9999-000000"},
        Case{"Jul  8 2018 24:10:53", "9999-000000"},
        Case{"Jul  8 2018 18-10-53", "9999-000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildCode(parseBuildStamp(c.stamp)), c.code) << "stamp '" << c.stamp << "'";
}

TEST(BuildCode, StampFieldsAreRead)
{
    const auto t = parseBuildStamp("Nov 23 2017 07:08:09");
    ASSERT_TRUE(t.has_value());
    // The stamp's fields come back as year, month, day, hour, minute and second, with the month
    // counted from 1 (Nov is 11).
    EXPECT_EQ(*t, (BuildDateTime{2017, 11, 23, 7, 8, 9}));
}

TEST(HardwareCode, TwelveCharactersAreRegrouped)
{
    // In both regrouped examples the first character is dropped and the last six characters follow
    // a dash. A thirteen-character code, or one with a letter where a digit is expected, comes
    // back untouched, and empty stays empty.
    EXPECT_EQ(hardwareCodeDisplay("HB1805001234"), "B1205-001234");
    EXPECT_EQ(hardwareCodeDisplay("XA0099ABCDEF"), "A099-ABCDEF"); // "00" is written without leading zeros
    EXPECT_EQ(hardwareCodeDisplay("HB18050012345"), "HB18050012345");
    EXPECT_EQ(hardwareCodeDisplay("HBx805001234"), "HBx805001234");
    EXPECT_EQ(hardwareCodeDisplay(""), "");
}

TEST(DeveloperMode, DecidedByTheFirstArgumentAndTheAdapters)
{
    // Each six-byte address is written as upper-case hex pairs joined by '-'. Every address is
    // followed by a comma, including the last one.
    const std::string macs = macListText({{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03}});
    EXPECT_EQ(macs, "00-1A-2B-3C-4D-5E,AA-BB-CC-01-02-03,");
    struct Case {
        std::vector<std::string> args;
        std::string adapters;
        std::vector<std::string> developers;
        bool developer;
    };
    // Developer mode holds when a listed developer MAC appears among the adapters. It is turned
    // off only when the first argument is exactly "nodebug", and case matters. Listed entries may
    // use colons and lower case. An empty entry, empty adapter text, or a match placed seventh in
    // the list does not count.
    const std::vector<Case> cases = {
        {{}, macs, {"AA-BB-CC-01-02-03"}, true},
        {{"nodebug"}, macs, {"AA-BB-CC-01-02-03"}, false},
        {{"NODEBUG"}, macs, {"AA-BB-CC-01-02-03"}, true},
        {{"--demo", "nodebug"}, macs, {"AA-BB-CC-01-02-03"}, true}, // only the first argument counts
        {{}, macs, {"aa:bb:cc:01:02:03"}, true},                    // the settings file may use colons
        {{}, macs, {}, false},
        {{}, macs, {""}, false}, // an empty entry would match any list
        {{}, "", {"AA-BB-CC-01-02-03"}, false},
        {{}, macs, {"F1", "F2", "F3", "F4", "F5", "F6", "AA-BB-CC-01-02-03"}, false}, // six entries at most
        {{}, macs, {"F1", "F2", "F3", "F4", "F5", "AA-BB-CC-01-02-03"}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(decideDeveloperMode(c.args, c.adapters, c.developers), c.developer) << "case " << i;
    }
}

TEST(LiveLamp, FadesOutAndBackEverySixteenTicks)
{
    int phase = 0;
    std::vector<int> greens;
    // The checks fit a green of 256 minus the phase, with the phase rising by 32 each tick. Tick 1
    // gives 224, and tick 8 reaches phase 256 with green 0. Green then climbs back, reaching 32 on
    // tick 9. After sixteen ticks the phase wraps to 0, whose 256 is clamped to 255.
    for (int tick = 0; tick < 16; ++tick) {
        phase = nextLampPhase(phase);
        greens.push_back(lampGreen(phase));
    }
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(greens.front(), 224);
    EXPECT_EQ(greens[7], 0);     // phase 256
    EXPECT_EQ(greens.back(), 255); // phase 0: 256 is shown as 255
    EXPECT_EQ(greens[8], 32);
}

TEST(HeaderPlaces, EverythingStaysOnANarrowHeader)
{
    // The natural window keeps the places the header was drawn at, the status line after the logo.
    EXPECT_EQ(headerPlaces(1664, 150, 70), (HeaderPlaces{667, 329, 1016, 1072, 1309, 150, 70, 1467, 190}));
    // Gives the expected widths of the name field, status line and logo at one window width. The
    // logo is 150 wide and 70 high at full size.
    struct Case {
        int width;
        int nameWidth, statusWidth, logoWidth;
    };
    // Below 1664, the name field shrinks first from 329 to a floor of 170, then the status line to
    // a floor of 100, then the logo. At 1280 the logo drops to 0, and the status line takes back
    // room to 118.
    const std::array cases{
        Case{1661, 329, 190, 150}, // just wide enough
        Case{1500, 170, 188, 150}, // the name field gives way first, then the status line
        Case{1366, 170, 100, 104}, // then the logo shrinks
        Case{1280, 170, 118, 0},   // a logo too small to recognise goes, and its room is read
        Case{1000, 170, 100, 0},   // narrower than the smallest window: nothing else moves off
    };
    for (const Case& c : cases) {
        const HeaderPlaces h = headerPlaces(c.width, 150, 70);
        EXPECT_EQ(h.nameWidth, c.nameWidth) << c.width;
        EXPECT_EQ(h.statusWidth, c.statusWidth) << c.width;
        EXPECT_EQ(h.logoWidth, c.logoWidth) << c.width;
        // Logo height scales with integer division; for example, width 104 gives 70 * 104 / 150 =
        // 48.
        EXPECT_EQ(h.logoHeight, 70 * c.logoWidth / 150) << "the logo keeps its shape";
        // The gaps are fixed: 20 from the name field to the lamps, 56 from the lamps to the times,
        // and 237 from the times to the logo. Shrinking the name field therefore slides all three
        // left by the same amount.
        EXPECT_EQ(h.lampsLeft, h.nameLeft + h.nameWidth + 20);
        EXPECT_EQ(h.timesLeft, h.lampsLeft + 56);
        EXPECT_EQ(h.logoLeft, h.timesLeft + 237);
        EXPECT_GE(h.statusLeft, h.logoLeft + h.logoWidth) << "the status line never covers the logo";
        // Below 1280 the status line is allowed to run past the window's edge, so only wider
        // windows check that it fits.
        if (c.width >= 1280) {
            EXPECT_LE(h.statusLeft + h.statusWidth, c.width) << c.width;
        }
    }
}

TEST(RecordSizes, LinesOfStartUp)
{
    // Each start-up line is a record name, a colon and its size, in this fixed order.
    EXPECT_EQ(recordSizeLines(), (std::vector<std::string>{"InputConfigMap:160", "OutputConfigMap:229", "ConfigMap:6224",
                                                             "NotStorageCmd:488", "GlobalConfig:984"}));
}

TEST(QuitAfter, SecondsOfTheCommandLine)
{
    // Errors are compared as whole messages. 2147483 is the most seconds whose milliseconds,
    // 2147483000, still fit a signed 32-bit int.
    const std::string positive = "needs a positive number of seconds", tooLong = "can wait at most 2147483 seconds (about 24 days)";
    struct Case {
        const char* text;
        int ms;
        std::string error;
    };
    // Surrounding spaces and a plus sign are allowed, and exponents are read. A positive value too
    // small to make a millisecond becomes 1 ms, even at 1e-400. These are too long: values above
    // 2147483 seconds, infinity, and an exponent that overflows. These are rejected as not
    // positive: zero, negatives, NaN, empty text, trailing letters and a decimal comma.
    const Case cases[] = {
        {"8", 8000, ""},          {" +2.5 ", 2500, ""},    {"1e3", 1000000, ""},   {"1e-9", 1, ""},
        {"1e-400", 1, ""},        {"2147483", 2147483000, ""},
        {"1e9", 0, tooLong},      {"1e999", 0, tooLong},   {"inf", 0, tooLong},    {"2147484", 0, tooLong},
        {"0", 0, positive},       {"-3", 0, positive},     {"-1e999", 0, positive}, {"nan", 0, positive},
        {"", 0, positive},        {"5s", 0, positive},     {"1,5", 0, positive},
    };
    for (const Case& c : cases) {
        const QuitAfter q = parseQuitAfter(c.text);
        EXPECT_EQ(q.ms, c.ms) << c.text;
        EXPECT_EQ(q.error, c.error) << c.text;
    }
}

TEST(PageSwitch, CodesFromTagAndMouseButton)
{
    using P = PageCode;
    struct Case {
        PageSwitchInput in;
        PageSwitchAction out;
    };
    // Input fields are positional, with the tab tag first and the flags after it. Tags 0, 1, 2 and
    // 3 give Console, Monitor, System and Devices. With the second input flag set, tag 0 leads to
    // Diagnostics only when the third is also set, and tags 1 to 3 give no page.
    const std::vector<Case> cases = {
        {{0, false}, {P::Console, false, false, true}},
        {{1, false}, {P::Monitor, false, false, true}},
        {{3, false}, {P::Devices, false, false, true}},
        {{2, false}, {P::System, false, false, true}},
        {{2, false, false, true}, {std::nullopt, true, false, true}}, // the device asks for a password
        {{0, true, false}, {std::nullopt, false, false, false}},     // not a developer machine
        {{0, true, true, false, true, true}, {P::Diagnostics, false, true, false}},
        {{0, true, true, false, false, true}, {P::Diagnostics, false, false, false}}, // log already read
        {{0, true, true, false, true, false}, {P::Diagnostics, false, false, false}}, // no link to read from
        {{0, true, true, false, true, true, true}, {P::Diagnostics, false, false, false}}, // a reading on its way
        {{2, true, true}, {std::nullopt, false, false, true}},
        {{1, true, true}, {std::nullopt, false, false, true}},
        {{3, true, true}, {std::nullopt, false, false, true}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(pageSwitch(cases[i].in), cases[i].out) << "case " << i;
}

TEST(DemoCount, TakenOutOfTheArgumentsLeavingTheSwitch)
{
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> left;
        int count;
        bool error;
    };
    // "--demo N" and "--demo=N" accept counts from 1 to 16 and leave a bare "--demo" behind. A
    // missing count gives 0. A number without --demo stays an ordinary argument. Zero, 17,
    // non-numbers and overflowing digits are errors.
    const Case cases[] = {
        {{"zax-console", "--demo"}, {"zax-console", "--demo"}, 0, false},
        {{"zax-console", "--demo", "8"}, {"zax-console", "--demo"}, 8, false},
        {{"zax-console", "--demo=16", "nodebug"}, {"zax-console", "--demo", "nodebug"}, 16, false},
        {{"zax-console", "--demo", "--page", "devices"}, {"zax-console", "--demo", "--page", "devices"}, 0, false},
        {{"zax-console", "nodebug", "3"}, {"zax-console", "nodebug", "3"}, 0, false}, // a number without --demo
        {{"zax-console", "--demo", "17"}, {}, 0, true},
        {{"zax-console", "--demo", "0"}, {}, 0, true},
        {{"zax-console", "--demo=x"}, {}, 0, true},
        {{"zax-console", "--demo", "99999999999"}, {}, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.given;
        // takeDemoCount edits args in place, so the remaining arguments are compared after the
        // call.
        const DemoCount d = takeDemoCount(args);
        SCOPED_TRACE(c.given.back());
        EXPECT_EQ(!d.error.empty(), c.error) << d.error;
        if (c.error)
            continue;
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(args, c.left);
    }
}
