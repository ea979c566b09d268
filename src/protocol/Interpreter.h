#pragma once
// Applies one text command of the vocabulary to the live image and the device configuration.
// It is the only way in which device-side changes reach the image, and it rejects anything it
// does not fully understand: the caller treats a rejection as a loss of step.

#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

inline constexpr std::size_t kMaxCommandBody = 59; // characters after the prefix, "]" included
inline constexpr std::size_t kMaxSegments = 10;
inline constexpr std::size_t kMaxSegmentName = 19;
inline constexpr std::size_t kMaxIndices = 16;

struct KeySegment {
    std::string name;         // text before "<", compared without regard to case
    std::vector<int> indices; // expanded index list, 1…16, in written order
    bool hasList = false;
};

struct ParsedCommand {
    std::vector<KeySegment> segments;
    std::string value;
};

// Steps "prefix" and "key and value": strips a parameter/control/keep_live prefix, checks the
// length and the closing bracket, and splits key segments and index lists.
std::optional<ParsedCommand> parseCommand(std::string_view text);

// Image offsets written by commands: −1 asks for a full refresh (the configuration may have
// changed). Within one command the newest entry comes first.
using ChangedOffsets = std::vector<std::int32_t>;

// Why a command was refused.
enum class Refusal {
    None,
    Malformed,  // no known prefix, too long, no closing bracket, bad key segments or indices
    UnknownKey, // well formed, but no field of the images has that key
    BadValue,   // a known key with a value its field does not take
};
std::string_view describe(Refusal r);

// Applies `text`; appends the command's offsets to `changed`, or appends nothing and says why
// when the command wrote nothing.
Refusal interpretCommand(std::string_view text, ConfigMap& image, GlobalConfig& config, ChangedOffsets& changed);

// interpretCommand as a status: 0 when applied, −1 when refused.
int applyCommand(std::string_view text, ConfigMap& image, GlobalConfig& config, ChangedOffsets& changed);

} // namespace zax
