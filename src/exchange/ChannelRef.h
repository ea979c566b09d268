#pragma once
// One channel of the device as equaliser files and zaxctl name it, and the bands of its record by
// band number: 1 the high-pass band, 2 … 7 and 10 the parametric bands peq<1> … peq<7>, 11 the
// low-pass band.

#include "protocol/ParameterImage.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zax::exchange {

// One channel of the device: "input.A" … "input.P" or "output.1" … "output.16" (also "input.1").
struct ChannelRef {
    bool output = false;
    int channel = 1; // 1 … 16
    // "input.A", "output.3" as the command line writes it.
    std::string name() const;
};
std::optional<ChannelRef> parseChannelRef(std::string_view text);

// The numbers of the seven parametric bands.
inline constexpr std::array<int, 7> kParametricBands{2, 3, 4, 5, 6, 7, 10};

// The record of band number `band` of the channel in `image`.
BandRecord readBand(const ConfigMap& image, ChannelRef ch, int band);

} // namespace zax::exchange
