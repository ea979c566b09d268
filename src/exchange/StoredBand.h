#pragma once
// A band as the band record stores it: values put through the device's own reading of the band
// command, and the response the device designs from them.

#include "dsp/FrequencyGrid.h"
#include "exchange/ChannelRef.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <string_view>

namespace zax::exchange {

struct DeviceBand {
    std::string typeName;
    double freq = 0.0, gain = 0.0, q = 0.0;
    Curve curve{};
};

// The response of a band designed from its record's values.
DeviceBand designFromRecord(const BandRecord& r);

// What the device stores for band `band` of `ch` given these values (clamped to what the device
// takes first); nullopt when the device would refuse the command.
std::optional<DeviceBand> storedBand(ChannelRef ch, int band, std::string_view typeName, double freq, double gain, double q);

} // namespace zax::exchange
