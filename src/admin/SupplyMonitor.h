#pragma once
// The power-supply readings of every keep-alive answer as the monitor page and the diagnostics
// summary show them: the eleven rows of voltages and estimated currents, the difference of the
// two 8 V digital readings, the text summary of present, maximum and minimum values, and the
// arithmetic of the strip chart of one chosen rail between its limits.

#include "admin/TranslationMark.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zax {

// Rails in the order of the status payload (voltages in mV for 0…15, currents in mA for 16…20).
// A leading "X" marks a negative rail.
enum SupplyRail : int {
    kRail3_3vd = 0,
    kRail3_3vm,
    kRail5vd,
    kRail8vdc,
    kRail8vac,
    kRail8vad,
    kRailX16vac,
    kRailX16va,
    kRail50vpc,
    kRail50vp,
    kRail48vp,
    kRail5va,
    kRailX12va,
    kRail12va,
    kRail16va,
    kRail16vac,
    kRail8vaCurrent,
    kRail8vdCurrent,
    kRail16vCurrent,
    kRailX16vCurrent,
    kRail50vCurrent,
};

// Supply snapshot groups of the status payload.
enum class SupplyGroup : int { Present = 0, Maximum = 1, Minimum = 2 };

// One row of the monitor page. The device measures only the currents of its main supplies; the
// 3.3 V and 5 V digital rows show a fixed share of the 8 V digital current as an estimate.
struct MonitorRow {
    std::string_view caption;       // "3.3V", marked for translation in the context "SupplyMonitor"
    std::string_view voltageLabel;  // widget name, "lbl3_3V"
    int voltageRail = 0;
    std::string_view currentLabel;  // widget name, "lbl3_3mA"
    int currentRail = 0;
    double currentShare = 1.0;
    // Index of the (upper, lower) limit pair in the identity block. The device numbers its limit
    // pairs apart from the rails of the status, so this is not the rail number.
    int limitPair = 0;
};

inline constexpr int kMonitorRowCount = 11;
const std::array<MonitorRow, kMonitorRowCount>& monitorRows();
// The row whose voltage label is `name`; nullopt for another name.
std::optional<int> monitorRowByLabel(std::string_view voltageLabel);

float supplyValue(const NotStorageCmd& s, SupplyGroup g, int rail);

// A voltage label: millivolts shown in volts with "0.00 " (two decimals and a space).
std::string supplyVoltageText(double millivolts);
// A current label: milliamperes truncated toward zero, negative (and unreadable) values as 0,
// followed by a space.
std::string supplyCurrentText(double milliamperes);
// The row's current in mA (its share of the measured current).
double rowCurrent(const MonitorRow& row, const NotStorageCmd& s);

// 8vdc − 8vad in mV, in the general number form (up to 15 significant digits).
std::string supplyDiffText(const NotStorageCmd& s);

// The summary memo: a heading, a rule, then one line per rail with its present, maximum and
// minimum value ("%10.5f" after a tab each; voltages in V, currents in mA), the currents after
// a second rule. Lines joined by '\n'. The heading of the present values is the one word of the
// summary; the console passes it in its own language.
inline constexpr const char* kSummaryPresentHeading = QT_TRANSLATE_NOOP("SupplyMonitor", "当前");
std::string supplySummary(const NotStorageCmd& s, std::string_view presentHeading = kSummaryPresentHeading);

// ---- the rail chart ------------------------------------------------------------------------

inline constexpr int kChartPoints = 100; // points in view; the bottom axis starts at 0 … 100

struct RailLimits {
    double upperV = 0;
    double lowerV = 0;
};
// The row's limit pair, converted from mV to V.
RailLimits railLimits(const DeviceInfoBlock& info, const MonitorRow& row);

struct AxisRange {
    double min = 0;
    double max = 0;
    bool operator==(const AxisRange&) const = default;
};
// The left axis for a chosen rail: half the limit span below the lower and above the upper
// limit. Limits that span nothing (a device that sends none) or are not numbers give a 1 V
// band around them instead of an empty axis.
AxisRange railAxisRange(const RailLimits& limits);
// The left axis before a rail is chosen.
inline constexpr AxisRange kIdleAxis{4.0, 6.0};

// Spacing of the left axis labels: 0.1 V, or the next of 0.2, 0.5, 1, 2, 5, 10 … V that keeps
// the axis to at most `maxIntervals` labelled steps.
double axisTickInterval(const AxisRange& range, int maxIntervals = 10);

// The number a voltage label shows, read back for the chart; nullopt when the text is not one.
std::optional<double> voltageFromLabel(std::string_view text);

} // namespace zax
