/*
 * Tests the supply monitor's text and chart helpers. Voltages given in millivolts become
 * two-decimal volt texts, and currents in milliamperes become truncated, non-negative whole
 * numbers. A NotStorageCmd filled with a different value on each rail shows which rail each
 * monitor row reads and how its current is found. Further tests cover the 8 V difference text, the
 * three-column summary, chart limits and axis ranges from a DeviceInfoBlock, axis tick steps, and
 * reading a label back as a number.
 */
#include "admin/SupplyMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

using namespace zax;

namespace {

// Splits text at newlines. A trailing newline adds no empty element, because getline fails once
// the input is used up.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The label must be one that monitorRowByLabel finds, because the returned index is dereferenced
// without a check.
const MonitorRow& row(std::string_view voltageLabel)
{
    return monitorRows()[static_cast<std::size_t>(*monitorRowByLabel(voltageLabel))];
}

} // namespace

TEST(SupplyMonitor, VoltageTexts)
{
    // Millivolts are divided by 1000 and rounded to two places. For example, 48005 becomes 48.005
    // and shows as 48.01, and 4 becomes 0.004 and shows as 0.00.
    const struct {
        double mv;
        const char* text;
    } cases[] = {
        {5012.0, "5.01 "},   {0.0, "0.00 "},       {3300.0, "3.30 "},
        {48005.0, "48.01 "}, {-12034.0, "-12.03 "}, {4.0, "0.00 "}, // rounded half away from zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(supplyVoltageText(c.mv), c.text) << c.mv;
}

TEST(SupplyMonitor, CurrentTextsTruncateAndNeverGoNegative)
{
    // Currents are cut toward zero, so 20.9 gives 20 and 0.99 gives 0. Negative and NaN readings
    // both show as 0.
    const struct {
        double ma;
        const char* text;
    } cases[] = {
        {200.0, "200 "}, {20.9, "20 "}, {0.99, "0 "}, {-3.0, "0 "}, {-0.5, "0 "},
        {std::numeric_limits<double>::quiet_NaN(), "0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(supplyCurrentText(c.ma), c.text) << c.ma;
}

TEST(SupplyMonitor, RowsTakeTheirRailsAndEstimatedShares)
{
    NotStorageCmd s;
    // Rail r holds 1000 × (r + 1), so a voltage text of "N.00" identifies rail index N − 1. For
    // example, the "3.00" expected for lbl5Vd means rail 2.
    for (int rail = 0; rail < kSupplyValues; ++rail)
        s.setSupply(0, rail, static_cast<float>(1000 * (rail + 1)));
    // Two current rails are overwritten afterwards: one with a plain value, and one with a
    // negative reading that must show as 0.
    s.setSupply(0, kRail8vdCurrent, 200.0f);
    s.setSupply(0, kRail8vaCurrent, -5.0f);

    // The labels whose rail is easy to take for a neighbour's.
    EXPECT_EQ(supplyVoltageText(supplyValue(s, SupplyGroup::Present, row("lbl5Vd").voltageRail)), "3.00 ");     // 5vd
    EXPECT_EQ(supplyVoltageText(supplyValue(s, SupplyGroup::Present, row("lbl3_3V").voltageRail)), "2.00 ");    // 3.3vm
    EXPECT_EQ(supplyVoltageText(supplyValue(s, SupplyGroup::Present, row("lbl16Vac").voltageRail)), "16.00 ");  // 16vac
    EXPECT_EQ(supplyVoltageText(supplyValue(s, SupplyGroup::Present, row("lbl_16Vac").voltageRail)), "7.00 ");  // x16vac
    EXPECT_EQ(supplyVoltageText(supplyValue(s, SupplyGroup::Present, row("lbl48Vp").voltageRail)), "11.00 ");   // 48vp

    // Each case ties a voltage label to its current label and the text rowCurrent gives. Values
    // that match no single rail's fill come from the row's estimated share rather than directly
    // from a rail.
    const struct {
        const char* voltageLabel;
        const char* currentLabel;
        const char* text;
    } currents[] = {
        {"lbl3_3V", "lbl3_3mA", "20 "},  {"lbl3_3Vd", "lbl3_3mAd", "170 "}, {"lbl5Vd", "lbl5mAd", "10 "},
        {"lbl8Vdc", "lbl8mAd", "200 "},  {"lbl5Va", "lbl5mAa", "0 "},      {"lbl8Vac", "lbl8mAa", "0 "},
        {"lbl48Vp", "lbl46mAa", "21000 "}, // 50v_current
    };
    for (const auto& c : currents) {
        EXPECT_EQ(row(c.voltageLabel).currentLabel, c.currentLabel);
        EXPECT_EQ(supplyCurrentText(rowCurrent(row(c.voltageLabel), s)), c.text) << c.currentLabel;
    }
    // Only voltage labels name rows, so looking up a current label returns nothing.
    EXPECT_FALSE(monitorRowByLabel("lbl5mAd")) << "a current label charts nothing";
}

TEST(SupplyMonitor, DiffIsEightVoltDigitalMinusItsSecondReading)
{
    // 8000.5 − 7999.25 = 1.25, and 8000.5 − 8010.5 = −10. The difference stays in the raw units,
    // drops trailing zeros and has no trailing space.
    NotStorageCmd s;
    s.setSupply(0, kRail8vdc, 8000.5f);
    s.setSupply(0, kRail8vad, 7999.25f);
    EXPECT_EQ(supplyDiffText(s), "1.25");
    s.setSupply(0, kRail8vad, 8010.5f);
    EXPECT_EQ(supplyDiffText(s), "-10");
}

TEST(SupplyMonitor, SummaryHasAColumnPerGroupAndCurrentsInMilliamperes)
{
    // Group 0 fills the present column, group 1 the max column and group 2 the min column. Voltage
    // rows divide by 1000, so 3300 shows as 3.30000, while current rows show the raw milliamperes.
    NotStorageCmd s;
    for (int rail = 0; rail < kSupplyValues; ++rail) {
        s.setSupply(0, rail, 3300.0f);
        s.setSupply(1, rail, 3366.0f);
        s.setSupply(2, rail, -12.5f);
    }
    // Only the present column of the 50 V current row changes. Its max and min still come from the
    // fill.
    s.setSupply(0, kRail50vCurrent, 100.25f);
    const auto l = lines(supplySummary(s));
    ASSERT_EQ(l.size(), 2u + 22u);
    EXPECT_EQ(l[0], "        \t   当前  \t   max   \t    min");
    EXPECT_EQ(l[1], std::string(58, '-'));
    EXPECT_EQ(l[2], "   3.3vd\t   3.30000\t   3.36600\t  -0.01250");
    EXPECT_EQ(l[9], "   -16va\t   3.30000\t   3.36600\t  -0.01250"); // entry 7, x16va
    EXPECT_EQ(l[17], "   16vac\t   3.30000\t   3.36600\t  -0.01250");
    EXPECT_EQ(l[18], std::string(58, '-'));
    EXPECT_EQ(l[19], " 8va(mA)\t3300.00000\t3366.00000\t -12.50000");
    EXPECT_EQ(l[23], " 50v(mA)\t 100.25000\t3366.00000\t -12.50000");
}

TEST(SupplyMonitor, ChartLimitsAndAxis)
{
    DeviceInfoBlock info;
    // Limits are stored in millivolts and read back in volts, so 52000 gives 52.0.
    info.setSupplyLimits(11, 52000.0f, 44000.0f);
    const RailLimits l = railLimits(info, row("lbl48Vp"));
    EXPECT_DOUBLE_EQ(l.upperV, 52.0);
    EXPECT_DOUBLE_EQ(l.lowerV, 44.0);

    // The axis pads each side by half the limit span. Limits of 52 and 44 span 8, so the axis runs
    // 40 to 56; 3.6 and 3.0 span 0.6, giving 2.7 to 3.9. Swapped limits give the same axis, equal
    // zero limits give −1 to 1, and a NaN limit gives the idle axis.
    const struct {
        RailLimits limits;
        AxisRange axis;
    } cases[] = {
        {{52.0, 44.0}, {40.0, 56.0}},
        {{3.6, 3.0}, {2.7, 3.9}},
        {{44.0, 52.0}, {40.0, 56.0}}, // limits the wrong way round
        {{0.0, 0.0}, {-1.0, 1.0}},    // a device that sends no limits
        {{std::nan(""), 1.0}, kIdleAxis},
    };
    for (const auto& c : cases) {
        const AxisRange a = railAxisRange(c.limits);
        EXPECT_NEAR(a.min, c.axis.min, 1e-9) << c.limits.upperV << " " << c.limits.lowerV;
        EXPECT_NEAR(a.max, c.axis.max, 1e-9) << c.limits.upperV << " " << c.limits.lowerV;
    }
}

TEST(SupplyMonitor, AxisLabelsStepAtLeastATenthAndAtMostTenTimes)
{
    // The step is at least 0.1 and at least a tenth of the span, rounded up to a round value. A
    // span of 1.2 gives 0.2, 16 gives 2, 300 gives 50, and a zero span gives 0.1.
    const struct {
        AxisRange range;
        double interval;
    } cases[] = {
        {{4.95, 5.05}, 0.1}, {{4.0, 6.0}, 0.2}, {{2.7, 3.9}, 0.2}, {{40.0, 56.0}, 2.0},
        {{-1.0, 1.0}, 0.2},  {{0.0, 300.0}, 50.0}, {{5.0, 5.0}, 0.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(axisTickInterval(c.range), c.interval) << c.range.min << " … " << c.range.max;
}

TEST(SupplyMonitor, LabelsReadBackAsTheNumberShown)
{
    // Surrounding spaces are ignored. Empty text, blank text, the text for NaN and a comma decimal
    // all yield nothing.
    EXPECT_DOUBLE_EQ(*voltageFromLabel("5.01 "), 5.01);
    EXPECT_DOUBLE_EQ(*voltageFromLabel(" -12.03 "), -12.03);
    EXPECT_FALSE(voltageFromLabel(""));
    EXPECT_FALSE(voltageFromLabel("   "));
    EXPECT_FALSE(voltageFromLabel(supplyVoltageText(std::nan(""))));
    EXPECT_FALSE(voltageFromLabel("5,01 "));
}
