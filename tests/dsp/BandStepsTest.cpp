// The steps of the band fields: arrow and page keys on the frequency, Q and gain tables, and
// how typed values are taken on Enter.
#include "dsp/BandSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zax;

namespace {

// One key press: the field's starting value, the key, and the value the field should hold
// afterwards.
struct KeyCase {
    double from;
    StepKey key;
    double to;
};

// A value between table entries moves to the next entry in the key's direction, so 1003.7 goes up
// to 1060 and down to 1000. The ends clamp at 20 and 20000.
TEST(BandSteps, FrequencyKeysWalkTheTable)
{
    // Page Up from 1000 takes five table steps: 1060, 1120, 1180, 1260, 1320.
    const std::vector<KeyCase> cases{
        {1000, StepKey::Up, 1060},      {1000, StepKey::PageUp, 1320},    {1000, StepKey::Down, 950},
        {19000, StepKey::Up, 20000},    {20000, StepKey::Up, 20000},      {20, StepKey::Down, 20},
        {1003.7, StepKey::Up, 1060},    {1003.7, StepKey::Down, 1000},    {1000, StepKey::PageDown, 750},
        {46, StepKey::Up, 47.4},        {1180, StepKey::Up, 1260},        {2800, StepKey::Up, 2970},
        {2970, StepKey::Up, 3100},      {20, StepKey::PageDown, 20},      {17500, StepKey::PageUp, 20000},
        // the text is rounded to 0.1 Hz first: 999.96 is 1000.0, whose next step below is 950
        {999.96, StepKey::Down, 950},
    };
    for (const KeyCase& c : cases)
        EXPECT_DOUBLE_EQ(frequencyKeyTarget(c.from, c.key), c.to) << c.from << " key " << static_cast<int>(c.key);
}

TEST(BandSteps, QKeysWalkTheTable)
{
    // A Q off the table, such as 4.2 or 4.094, steps up to 4.33. Below the table, 0.1 goes up to
    // the first entry, 0.27. The ends hold at 0.27 and 19.4.
    const std::vector<KeyCase> cases{
        {4.09, StepKey::Up, 4.33},   {4.09, StepKey::Down, 3.86}, {4.09, StepKey::PageUp, 5.46},
        {19.4, StepKey::Up, 19.4},   {0.27, StepKey::Down, 0.27}, {4.2, StepKey::Up, 4.33},
        {4.094, StepKey::Up, 4.33},  {0.1, StepKey::Up, 0.27},    {18.3, StepKey::PageUp, 19.4},
    };
    for (const KeyCase& c : cases)
        EXPECT_DOUBLE_EQ(qKeyTarget(c.from, c.key), c.to) << c.from << " key " << static_cast<int>(c.key);
}

TEST(BandSteps, GainKeysStepTenthsAndWholeDecibels)
{
    // Up and Down move a tenth of a dB. Page keys move one dB from the value truncated toward
    // zero: 2.5 goes to 3 or 1, and −2.5 to −1 or −3.
    const std::vector<KeyCase> cases{
        {2.5, StepKey::PageUp, 3},   {-2.5, StepKey::PageUp, -1}, {2.5, StepKey::PageDown, 1},
        {-2.5, StepKey::PageDown, -3}, {14.9, StepKey::Up, 15},   {0, StepKey::Down, -0.1},
    };
    for (const KeyCase& c : cases)
        EXPECT_NEAR(gainKeyTarget(c.from, c.key), c.to, 1e-9) << c.from << " key " << static_cast<int>(c.key);
}

TEST(BandSteps, EnteredValues)
{
    // Typed frequencies clamp to 20–20000; when no number was typed, the current value stays.
    EXPECT_EQ(frequencyEntered(15.0, 1000), 20.0);
    EXPECT_EQ(frequencyEntered(30000.0, 1000), 20000.0);
    EXPECT_EQ(frequencyEntered(std::nullopt, 1234.5), 1234.5);
    // A typed Q is put onto the table: 4.2 becomes 4.09, 0.1 below the table becomes 0.27, and 30
    // above it becomes 19.4.
    EXPECT_EQ(qEntered(4.2, 1), 4.09);
    EXPECT_EQ(qEntered(0.1, 1), 0.27);
    EXPECT_EQ(qEntered(4.0905, 1), 4.0905) << "within 0.001 of a step it is kept";
    EXPECT_EQ(qEntered(30.0, 1), 19.4);
    EXPECT_EQ(qEntered(std::nullopt, 2.05), 2.05);
}

TEST(BandSteps, TablesAreAscendingWithTheDevicesOddValues)
{
    const auto& f = frequencySteps();
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_LT(f[i - 1], f[i]);
    // These values break the table's regular spacing and must appear in it exactly.
    for (double odd : {47.4, 474.0, 4740.0, 1260.0, 3100.0, 2970.0})
        EXPECT_NE(std::find(f.begin(), f.end(), odd), f.end()) << odd;
    const auto& q = qSteps();
    for (std::size_t i = 1; i < q.size(); ++i)
        EXPECT_LT(q[i - 1], q[i]);
}

TEST(BandSteps, TypesWithGainAndFieldNumbers)
{
    for (const char* t : {"PARAMETRIC", "LOW_SHELF", "HIGH_SHELF", "PINK"})
        EXPECT_TRUE(typeHasGain(t)) << t;
    for (const char* t : {"BAND_PASS", "NOTCH", "12dB_BUTTERWORTH_HIGH", "48dB_LINKWITZ_RILEY_LOW"})
        EXPECT_FALSE(typeHasGain(t)) << t;
    // Surrounding spaces are accepted, but empty text, letters or a trailing unit give no number.
    EXPECT_EQ(fieldNumber(" 12.5 "), 12.5);
    EXPECT_EQ(fieldNumber("-3"), -3.0);
    EXPECT_FALSE(fieldNumber(""));
    EXPECT_FALSE(fieldNumber("abc"));
    EXPECT_FALSE(fieldNumber("12dB"));
}

} // namespace
