/*
 * Turns the supply readings of a status command into the monitor page texts, the summary memo and
 * the chart axis. kRows ties each page row to its voltage rail, to the current rail it takes a
 * share of, and to its limit pair. supplyValue reads one rail of one snapshot group, and the text
 * functions format that value. The chart goes from railLimits to railAxisRange to
 * axisTickInterval, and voltageFromLabel reads the shown voltage text back for it.
 */
#include "admin/SupplyMonitor.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zax {

namespace {

// Shares of the 8 V digital current drawn by the rails the device does not measure (estimates).
constexpr double k3_3vShare = 0.1;
// With k3_3vShare the three shares add up to 1.0, so the three estimated rows together show the
// whole 8 V digital current.
constexpr double k3_3vdShare = 0.85;
constexpr double k5vdShare = 0.05;

// Fields per row: caption, voltage label, voltage rail, current label, current rail, current
// share, limit pair.
constexpr std::array<MonitorRow, kMonitorRowCount> kRows = {{
    {QT_TRANSLATE_NOOP("SupplyMonitor", "3.3V"), "lbl3_3V", kRail3_3vm, "lbl3_3mA", kRail8vdCurrent, k3_3vShare, 1},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "3.3Vd"), "lbl3_3Vd", kRail3_3vd, "lbl3_3mAd", kRail8vdCurrent, k3_3vdShare, 0},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "5Va"), "lbl5Va", kRail5va, "lbl5mAa", kRail8vaCurrent, 1.0, 12},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "5Vd"), "lbl5Vd", kRail5vd, "lbl5mAd", kRail8vdCurrent, k5vdShare, 2},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "8Va"), "lbl8Vac", kRail8vac, "lbl8mAa", kRail8vaCurrent, 1.0, 4},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "8Vd"), "lbl8Vdc", kRail8vdc, "lbl8mAd", kRail8vdCurrent, 1.0, 3},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "12Va"), "lbl12Va", kRail12va, "lbl12mAa", kRail16vCurrent, 1.0, 13},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "-12Va"), "lbl_12Va", kRailX12va, "lbl_12mAa", kRailX16vCurrent, 1.0, 14},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "16Va"), "lbl16Vac", kRail16vac, "lbl16mAa", kRail16vCurrent, 1.0, 6},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "-16Va"), "lbl_16Vac", kRailX16vac, "lbl_16mAa", kRailX16vCurrent, 1.0, 7},
    {QT_TRANSLATE_NOOP("SupplyMonitor", "48Va"), "lbl48Vp", kRail48vp, "lbl46mAa", kRail50vCurrent, 1.0, 11},
}};

// The summary's rail lines; an empty name is the rule between voltages and currents.
constexpr std::array<std::string_view, 22> kSummaryNames = {
    "   3.3vd", "   3.3vm", "     5vd", "    8vdc", "    8vac", "    8vad", "  -16vac", "   -16va",
    "   50vpc", "    50vp", "    48vp", "     5va", "   -12va", "    12va", "    16va", "   16vac",
    "",         " 8va(mA)", " 8vd(mA)", " 16v(mA)", "-16v(mA)", " 50v(mA)",
};
// The first 16 named summary lines are voltages in mV, printed divided by 1000. The rest are
// currents, printed as read.
constexpr int kVoltageRails = 16;

const std::string kRule(58, '-');

// "%10.5f" without the C library, whose decimal point follows the process locale.
std::string fixed10_5(double x)
{
    // 400 bytes hold the fixed form of any finite double: up to 309 integer digits, a sign, a
    // point and five decimals.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 5);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::string("?");
    // Right-aligns to width 10 as "%10.5f" would; a longer value is not cut.
    if (s.size() < 10)
        s.insert(0, 10 - s.size(), ' ');
    return s;
}

} // namespace

const std::array<MonitorRow, kMonitorRowCount>& monitorRows()
{
    return kRows;
}

std::optional<int> monitorRowByLabel(std::string_view voltageLabel)
{
    for (int i = 0; i < kMonitorRowCount; ++i)
        if (kRows[static_cast<std::size_t>(i)].voltageLabel == voltageLabel)
            return i;
    return std::nullopt;
}

float supplyValue(const NotStorageCmd& s, SupplyGroup g, int rail)
{
    return s.supply(static_cast<int>(g), rail);
}

std::string supplyVoltageText(double millivolts)
{
    // Example: 3300 mV gives "3.30 ".
    return format0_00(millivolts / 1000.0) + " ";
}

std::string supplyCurrentText(double milliamperes)
{
    long long whole = 0;
    // NaN and negative readings show 0; the upper clamp only keeps the conversion defined.
    if (milliamperes > 0)
        whole = static_cast<long long>(std::min(std::trunc(milliamperes), 1e15));
    return std::to_string(whole) + " ";
}

double rowCurrent(const MonitorRow& row, const NotStorageCmd& s)
{
    // Example: with an 8 V digital current of 200 mA, the 3.3Vd row shows 200 × 0.85 = 170 mA.
    return static_cast<double>(supplyValue(s, SupplyGroup::Present, row.currentRail)) * row.currentShare;
}

std::string supplyDiffText(const NotStorageCmd& s)
{
    return formatGeneral(static_cast<double>(supplyValue(s, SupplyGroup::Present, kRail8vdc))
                         - static_cast<double>(supplyValue(s, SupplyGroup::Present, kRail8vad)));
}

std::string supplySummary(const NotStorageCmd& s, std::string_view presentHeading)
{
    // Each rail line starts with its own '\n', so the memo has no trailing newline.
    std::string out = "        \t   " + std::string(presentHeading) + "  \t   max   \t    min\n" + kRule;
    int rail = 0;
    for (std::string_view name : kSummaryNames) {
        out += '\n';
        // The rule line does not advance the rail counter, so " 8va(mA)" reads rail 16, the 8 V
        // analogue current.
        if (name.empty()) {
            out += kRule;
            continue;
        }
        out += name;
        for (SupplyGroup g : {SupplyGroup::Present, SupplyGroup::Maximum, SupplyGroup::Minimum}) {
            const double v = supplyValue(s, g, rail);
            out += '\t' + fixed10_5(rail < kVoltageRails ? v / 1000.0 : v);
        }
        ++rail;
    }
    return out;
}

RailLimits railLimits(const DeviceInfoBlock& info, const MonitorRow& row)
{
    // The identity block holds the limits in mV.
    return {info.supplyUpper(row.limitPair) / 1000.0, info.supplyLower(row.limitPair) / 1000.0};
}

AxisRange railAxisRange(const RailLimits& l)
{
    if (!std::isfinite(l.upperV) || !std::isfinite(l.lowerV))
        return kIdleAxis;
    // The limits are ordered first, so swapped limits give the same axis.
    const double hi = std::max(l.upperV, l.lowerV);
    const double lo = std::min(l.upperV, l.lowerV);
    const double span = hi - lo;
    // Example: both limits 5.0 V give {4.0, 6.0}, and limits 5.5 and 4.5 give the same axis from a
    // span of 1.
    if (span <= 0)
        return {lo - 1.0, hi + 1.0};
    return {lo - span / 2, hi + span / 2};
}

double axisTickInterval(const AxisRange& range, int maxIntervals)
{
    const double span = range.max - range.min;
    if (!std::isfinite(span) || span <= 0 || maxIntervals < 1)
        return 0.1;
    // Tries 0.1, 0.2, 0.5, 1, 2, 5, 10 … in turn. For span 2 and at most 10 steps, 0.1 gives 20
    // steps and 0.2 gives 10, so the result is 0.2. A finite positive span ensures the loop ends.
    double decade = 0.1;
    for (;;) {
        for (double step : {1.0, 2.0, 5.0}) {
            const double interval = decade * step;
            // A little slack: 1.6 V in steps of 0.2 V is eight steps, whatever the binary rounding.
            if (span / interval <= maxIntervals + 1e-9)
                return interval;
        }
        decade *= 10;
    }
}

std::optional<double> voltageFromLabel(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    // Strips the trailing space that supplyVoltageText adds, so "3.30 " reads back as 3.3.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const auto v = parseDecimal(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace zax
