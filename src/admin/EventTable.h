#pragma once
// What the device's event codes mean: the event-type and additional-information texts of each
// log entry, as the diagnostics list shows them, and which events are errors or warnings.
// Texts are UTF-8.
//
// The texts are Chinese, as the device's own tools and the saved log files spell them, and stay
// so here: the log file and zaxctl write them as they stand. Each one with words is marked for
// the translation tools in the context kEventTextContext, so that the console can show it in its
// own language by translating the source and then putting the values in.

#include "admin/TranslationMark.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

inline constexpr const char* kEventTextContext = "EventTable";

// One cell's text: a source with %1, %2 … where the values go, and the values.
struct EventText {
    const char* source = "";
    std::vector<std::string> values;
    std::string text() const; // the source with its values put in
};

// `pattern` with each %1 … %9 replaced by that value, in one pass (a value is never read as a
// pattern); a placeholder without a value stays as it is.
std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string>& values);

EventText eventTypeEntry(std::uint16_t code, std::uint16_t parameter);
EventText eventInfoEntry(std::uint16_t code, std::uint16_t parameter);
std::string eventTypeText(std::uint16_t code, std::uint16_t parameter);
std::string eventInfoText(std::uint16_t code, std::uint16_t parameter);

enum class EventSeverity { Normal, Warning, Error };
// Errors are shown in red and warnings in blue; unknown codes are normal.
EventSeverity eventSeverity(std::uint16_t code, std::uint16_t parameter);

// Supply rail 0…20 by name ("3.3vd" … "50v_current"); a larger number as itself.
std::string supplyRailText(std::uint16_t rail);

// "_%d:%02d:%02d.%d" of a running time in tenths of a second.
std::string formatRunningTime(std::uint32_t tenths);

} // namespace zax
