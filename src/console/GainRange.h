#pragma once
// The gain ranges of a channel as its header shows and its menu offers them: the names of the
// codes stored in the image, and the items a device supports by its gain-range masks.

#include "console/StripLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::console {

struct GainItem {
    std::string_view caption; // "MIC", "10dBv", "22dBu", "24dBu"
    std::uint8_t code;        // the image's `gain` byte and the mask bit
};

// The items of a menu in their order: inputs MIC 3, 10dBv 5, 22dBu 6, 24dBu 7; outputs 10dBv 7,
// 22dBu 5, 24dBu 6.
const std::vector<GainItem>& gainItems(StripKind kind);
// The items whose mask bit is set in the device's gain-range mask.
std::vector<GainItem> offeredGainItems(StripKind kind, std::uint32_t mask);
// The caption of a code; nullopt for a code the kind does not have (the console's label then
// shows its word for an error).
std::optional<std::string_view> gainCaption(StripKind kind, int code);

} // namespace zax::console
