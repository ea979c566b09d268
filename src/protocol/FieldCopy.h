#pragma once
// Which fields a copy of one device's settings onto another sends: the fields of one channel, or
// of every channel and the master, in which the target differs from the source. The configuration
// (device name, address, MAC, passwords, key functions, locks, the channel names shared by all
// presets) belongs to the target and is never copied.

#include "protocol/ParameterImage.h"
#include "protocol/ValueReadback.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

// The one channel a copy is limited to: an input or an output, 1…16.
struct CopiedChannel {
    bool output = false;
    int channel = 1;
};

// Whether `key` (one field, as allKeys spells it) belongs to the channel: its own fields and
// bands, and for an output its compressor and its matrix row (output<o>.route_input<…>). A route
// belongs to its output only: an input's place in the outputs' mixes is the outputs' setting.
bool keyOfChannel(std::string_view key, CopiedChannel channel);

struct CopyPlan {
    // What to send: key, the target's value, the source's value; in the order of allKeys.
    std::vector<FieldDifference> fields;
    // Keys that differ but name an input or output beyond the target's counts: not sent.
    std::vector<std::string> leftOut;
};

// The fields of `channel` (all channels and the master when none) in which `target` differs from
// `source`, split into those the target can take and those naming channels it does not have.
CopyPlan planCopy(const ConfigMap& source, const ConfigMap& target, std::optional<CopiedChannel> channel,
                  int targetInputs, int targetOutputs);

} // namespace zax
