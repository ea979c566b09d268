/*
 * Checks the console's pure rules, apart from any widget: how a level position in tenths of a
 * decibel is written and read back, where Page Up and Page Down move it, where strips sit on a
 * page of a given width, the fixed Tab and F6 orders, the gain range captions a device's bit mask
 * offers, and the rectangles a meter draws. Each test is a table of inputs with the expected
 * result, traced through one function at a time, so a failing row names its input in the message.
 */
#include "console/GainRange.h"
#include "console/LevelText.h"
#include "console/MeterBars.h"
#include "console/StripLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace zax::console;

// A position is tenths of a decibel, so -35 reads "-3.5" and 120 reads "12.0"; -720, the bottom,
// has no number at all and its command value is "Off", while -719 is still a number.
TEST(LevelText, NumbersAndCommandValues)
{
    struct Case {
        int p;
        const char* text;
        const char* value;
    };
    static constexpr auto cases = std::array{
        Case{-720, nullptr, "Off"}, Case{-719, "-71.9", "-71.9dB"}, Case{-100, "-10.0", "-10.0dB"},
        Case{-35, "-3.5", "-3.5dB"}, Case{0, "0.0", "0.0dB"},       Case{5, "0.5", "0.5dB"},
        Case{120, "12.0", "12.0dB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelNumber(c.p), c.text ? std::optional<std::string>(c.text) : std::nullopt) << c.p;
        EXPECT_EQ(levelValue(c.p), c.value) << c.p;
    }
}

// Entries are clamped to -720 … 120 ("15" gives 120, "-80" and "-72" give -720), and digits past
// the first decimal are cut toward zero, not rounded: "3.99" gives 39 and "-10.05" gives -100.
// Surrounding spaces, a leading plus and a comma as decimal point are taken; a unit, a second
// point, a lone minus, an empty text or a partial "of" give no position.
TEST(LevelText, WhatEnterMakesOfATypedText)
{
    struct Case {
        const char* typed;
        std::optional<int> position;
    };
    const std::array cases{
        Case{"off", -720},   Case{"Off", -720},    Case{"OFF", -720},     Case{"-72", -720},
        Case{"12.09", 120},  Case{"15", 120},      Case{"-80", -720},     Case{"-10.05", -100},
        Case{"3.99", 39},    Case{"2.3", 23},      Case{" -6 ", -60},     Case{"1,5", 15},
        Case{"+3", 30},      Case{"0", 0},         Case{"abc", std::nullopt}, Case{"", std::nullopt},
        Case{"1.2.3", std::nullopt}, Case{"-", std::nullopt}, Case{"6dB", std::nullopt}, Case{"of", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLevelEntry(c.typed), c.position) << '"' << c.typed << '"';
}

// Both keys move to the nearest multiple of 5 strictly beyond the position, so 7 goes to 10 or 5
// but 10 goes to 15 or 5; at the ends they stop, so 120 stays 120 going up and -720 stays -720
// going down.
TEST(LevelText, PageKeysMoveOnTheHalfDecibelGrid)
{
    struct Case {
        int p, up, down;
    };
    static constexpr auto cases = std::array{
        Case{7, 10, 5},    Case{10, 15, 5},     Case{-7, -5, -10},   Case{-10, -5, -15},  Case{-3, 0, -5},
        Case{2, 5, 0},     Case{0, 5, -5},      Case{118, 120, 115}, Case{120, 120, 115}, Case{-718, -715, -720},
        Case{-720, -715, -720},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageUpTarget(c.p), c.up) << c.p;
        EXPECT_EQ(pageDownTarget(c.p), c.down) << c.p;
    }
}

// At width 1664 the usable page is 1648; 8 inputs of 48 (384), the 96 wide master and 4 outputs
// (192) make a 672 wide row, centred at (1648 - 672) / 2 = 488. Output 4 starts three strips (144)
// past the first.
TEST(StripLayout, TheRowIsCentredOrFillsANarrowPage)
{
    const StripGeometry g = layOutStrips(8, 4, 1664);
    EXPECT_EQ(g.pageWidth, 1648);
    EXPECT_EQ(g.inputsLeft, (1648 - 672) / 2);
    EXPECT_EQ(g.masterLeft, g.inputsLeft + 384);
    EXPECT_EQ(g.outputsLeft, g.masterLeft + 96);
    EXPECT_EQ(g.outputLeft(4), g.outputsLeft + 144);

    // Sixteen strips a side need 1632 pixels, more than 600, so the page grows to the row and the
    // row starts at 0 instead of being centred.
    const StripGeometry narrow = layOutStrips(16, 16, 600);
    EXPECT_EQ(narrow.pageWidth, 16 * 48 + 96 + 16 * 48);
    EXPECT_EQ(narrow.inputsLeft, 0);

    EXPECT_EQ(clampChannelCount(0), 1);
    EXPECT_EQ(clampChannelCount(17), 16);
    EXPECT_EQ(clampChannelCount(8), 8);
    // 40 inputs clamp to 16 and -3 outputs to 1, giving 16 × 48 + 96 + 48.
    EXPECT_EQ(layOutStrips(40, -3, 0).pageWidth, 16 * 48 + 96 + 48) << "counts outside 1 … 16 are clamped";
}

// Inputs are lettered from A (1) to P (16), outputs numbered; output 17 is captioned as 16.
TEST(StripLayout, ChannelsAreCaptionedInOneForm)
{
    struct Case {
        StripRef strip;
        const char* caption;
    };
    const std::array cases{
        Case{{StripKind::Input, 1}, "A"},   Case{{StripKind::Input, 16}, "P"},
        Case{{StripKind::Output, 1}, "1"},  Case{{StripKind::Output, 2}, "2"},
        Case{{StripKind::Output, 12}, "12"}, Case{{StripKind::Output, 16}, "16"},
        Case{{StripKind::Output, 17}, "16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channelCaption(c.strip), c.caption);
}

// Strips are 48 pixels wide from inputsLeft, so x + 47 is still input 1 and x + 48 is input 2;
// outputsLeft + 100 falls in the third output (100 / 48 = 2). The master section, the space past
// the fourth output and the space left of the row give no strip.
TEST(StripLayout, StripUnderAPointForCopyAndPaste)
{
    const StripGeometry g = layOutStrips(8, 4, 1664);
    struct Case {
        int x;
        std::optional<StripRef> strip;
    };
    const std::array cases{
        Case{g.inputsLeft, StripRef{StripKind::Input, 1}},
        Case{g.inputsLeft + 47, StripRef{StripKind::Input, 1}},
        Case{g.inputsLeft + 48, StripRef{StripKind::Input, 2}},
        Case{g.inputsLeft + 8 * 48 - 1, StripRef{StripKind::Input, 8}},
        Case{g.masterLeft + 1, std::nullopt},
        Case{g.masterLeft + 60, std::nullopt},
        Case{g.outputsLeft + 100, StripRef{StripKind::Output, 3}},
        Case{g.outputsLeft + 4 * 48 + 1, std::nullopt},
        Case{g.inputsLeft - 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripAt(c.x, g, 8, 4), c.strip) << c.x - g.inputsLeft;
}

// 16 inputs of 9 stops (0 … 143), 4 master stops (144 … 147) and 16 outputs of 10 stops (148 …
// 307) make 308; master entries carry channel 0, and only outputs have Comp and Matrix.
TEST(StripLayout, TabOrderRunsStripByStripFromTopToBottom)
{
    const auto order = tabOrder();
    ASSERT_EQ(order.size(), 308u);
    struct Case {
        std::size_t at;
        TabEntry entry;
    };
    const Case cases[] = {
        {0, {FocusArea::Inputs, TabStop::GainRange, 1}},   {1, {FocusArea::Inputs, TabStop::Dsp, 1}},
        {8, {FocusArea::Inputs, TabStop::Name, 1}},        {9, {FocusArea::Inputs, TabStop::GainRange, 2}},
        {143, {FocusArea::Inputs, TabStop::Name, 16}},     {144, {FocusArea::Master, TabStop::PresetName, 0}},
        {147, {FocusArea::Master, TabStop::Fader, 0}},     {148, {FocusArea::Outputs, TabStop::GainRange, 1}},
        {151, {FocusArea::Outputs, TabStop::Comp, 1}},     {152, {FocusArea::Outputs, TabStop::Matrix, 1}},
        {307, {FocusArea::Outputs, TabStop::Name, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order[c.at], c.entry) << c.at;
}

// nextFocusArea wraps round both ends of the list; with no current area, F6 starts at the first
// area and Shift+F6 at the last, and an area not in the list, such as a Panel that has closed,
// leads forward to Header.
TEST(StripLayout, F6CyclesTheAreasRoundTheEnds)
{
    using A = FocusArea;
    const auto console = focusAreas(true, false);
    const auto withPanel = focusAreas(true, true);
    const auto other = focusAreas(false, true);
    ASSERT_EQ(withPanel, (std::vector<A>{A::Header, A::Inputs, A::Master, A::Outputs, A::Panel}));
    struct Case {
        const std::vector<A>* areas;
        std::optional<A> from;
        bool forward;
        A to;
    };
    const Case cases[] = {
        {&console, A::Header, true, A::Inputs},   {&console, A::Outputs, true, A::Header},
        {&console, A::Header, false, A::Outputs}, {&withPanel, A::Outputs, true, A::Panel},
        {&withPanel, A::Panel, true, A::Header},  {&withPanel, A::Header, false, A::Panel},
        {&console, std::nullopt, true, A::Header}, {&console, std::nullopt, false, A::Outputs},
        // A panel that closed while it had the focus: the next F6 starts again at the header.
        {&console, A::Panel, true, A::Header},    {&other, A::Inputs, true, A::Header},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextFocusArea(*c.areas, c.from, c.forward), c.to)
            << (c.from ? static_cast<int>(*c.from) : -1) << (c.forward ? " F6" : " Shift+F6");
}

// The caption depends on strip kind and item index: index 3 is MIC for inputs but nothing for
// outputs, while 6 and 7 are output ranges.
TEST(GainRange, LabelsAndTheItemsADeviceOffers)
{
    EXPECT_EQ(gainCaption(StripKind::Input, 3), "MIC");
    EXPECT_EQ(gainCaption(StripKind::Input, 4), std::nullopt);
    EXPECT_EQ(gainCaption(StripKind::Output, 3), std::nullopt);
    EXPECT_EQ(gainCaption(StripKind::Output, 6), "24dBu");
    EXPECT_EQ(gainCaption(StripKind::Output, 7), "10dBv");

    auto captions = [](const std::vector<GainItem>& items) {
        std::vector<std::string> c;
        for (const auto& i : items)
            c.emplace_back(i.caption);
        return c;
    };
    // Bit n of the mask offers item n, and items come back in bit order, so bits 3 and 6 on an
    // input give MIC then 22dBu.
    EXPECT_EQ(captions(offeredGainItems(StripKind::Input, (1u << 3) | (1u << 6))), (std::vector<std::string>{"MIC", "22dBu"}));
    EXPECT_EQ(captions(offeredGainItems(StripKind::Output, 1u << 7)), (std::vector<std::string>{"10dBv"}));
    EXPECT_TRUE(offeredGainItems(StripKind::Output, 1u << 3).empty()) << "bit 3 is no output range";
}

// meterRects takes width 18 and height 75, a level and a reduction; the first rectangle is always
// the background, then green, yellow and red bars are added as the level climbs.
TEST(MeterBars, BarsColoursAndTheReductionHalf)
{
    using C = MeterColour;
    // a full meter: green from the bottom, yellow above row 8, red above row 4
    EXPECT_EQ(meterRects(18, 75, 24, -100), (std::vector<MeterRect>{{0, 1, 18, 74, C::Background},
                                                                     {2, 1, 16, 74, C::Green},
                                                                     {2, 1, 16, 8, C::Yellow},
                                                                     {2, 1, 16, 4, C::Red}}));
    // Level 17 stops at the green bar; level 18 adds yellow with top 7, while 24 gives yellow top
    // 8 and a red bar.
    EXPECT_EQ(meterRects(18, 75, 17, -100).size(), 2u) << "17 shows no yellow";
    EXPECT_EQ(meterRects(18, 75, 18, -100).back().colour, C::Yellow);
    EXPECT_EQ(meterRects(18, 75, 18, -100).back().top, 7);
    // An idle meter's green bar has top 74, the bottom row, so nothing shows.
    EXPECT_EQ(meterRects(18, 75, kIdleMeter, kNoReduction)[1].top, 74) << "an idle meter is empty";
    // a reduction value above −100 draws the right half too
    const auto both = meterRects(18, 75, 10, -99);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[2], (MeterRect{8, 1, 18, 74, C::Background}));
    EXPECT_EQ(both[3].left, 10);
    EXPECT_EQ(both[3].top, 74) << "−99 is far below the meter's range";
}
