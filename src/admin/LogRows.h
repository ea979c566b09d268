#pragma once
// The event log as the diagnostics list, the log files and zaxctl show it: one row of five cells
// per entry (address, running time, event type, information, calendar time), then one per MAC
// record, with the row colours and the count line.

#include "admin/CalendarTime.h"
#include "admin/EventTable.h"
#include "eventlog/EventLog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zax {

std::string formatMacDashed(const std::array<std::uint8_t, 6>& mac); // "%02X-…-%02X"

// Known machines by MAC text ("00-1A-…"); an empty label for an unknown address.
using MachineLabels = std::function<std::string(const std::string& macText)>;

// One row of the list, five cells (UTF-8).
struct LogRow {
    std::string address;       // "0x0803A010"; empty for a MAC row
    std::string runningTime;   // "_1:00:00.0"; "mac" for a MAC row
    std::string eventType;     // MAC text for a MAC row
    std::string info;          // machine label for a MAC row
    std::string calibrated;    // empty when no calendar time is known, and for a MAC row
    bool isMac = false;
    std::uint16_t code = 0;      // the entry's event code and parameter; 0 for a MAC row
    std::uint16_t parameter = 0;
    bool operator==(const LogRow&) const = default;
};

LogRow logRow(const LogListEntry& e, const CalendarFormatter& format);
LogRow macRow(const MacRecord& r, const MachineLabels& labels);

enum class RowColour { Normal, Error, Warning }; // Error red, Warning blue
// By the event's code, not its text: the text may be shown translated.
RowColour rowColour(const LogRow& row);

// The count line's pattern, marked for translation in the context kEventTextContext.
inline constexpr const char* kLogCountPattern = QT_TRANSLATE_NOOP("EventTable", "日志数量：%1   MAC数量：%2");
// "日志数量：N   MAC数量：M"
std::string logCountText(std::size_t entries, std::size_t macs);

// Row k of the log's list (an empty row beyond its rowCount()), all its rows, and its count line.
LogRow eventLogRow(const EventLog& log, std::size_t k, const CalendarFormatter& format, const MachineLabels& labels);
std::vector<LogRow> eventLogRows(const EventLog& log, const CalendarFormatter& format, const MachineLabels& labels);
std::string eventLogCountText(const EventLog& log);

} // namespace zax
