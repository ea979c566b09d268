#pragma once
// What the device's event codes mean: the event-type and additional-information texts of each
// log entry, as the diagnostics list shows them. Texts are UTF-8.

#include <cstdint>
#include <string>

namespace zax {

std::string eventTypeText(std::uint16_t code, std::uint16_t parameter);
std::string eventInfoText(std::uint16_t code, std::uint16_t parameter);

// Supply rail 0…20 by name ("3.3vd" … "50v_current"); a larger number as itself.
std::string supplyRailText(std::uint16_t rail);

// "_%d:%02d:%02d.%d" of a running time in tenths of a second.
std::string formatRunningTime(std::uint32_t tenths);

} // namespace zax
