#pragma once
// A channel's bands written out as the filters of an equaliser file.

#include "exchange/ChannelRef.h"
#include "exchange/EqText.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <vector>

namespace zax::exchange {

// A band of the channel that the file formats have no filter for.
struct UnexpressedBand {
    int band = 0;              // band number (ChannelRef.h)
    std::string typeName;      // its design type
    std::optional<double> freq; // the pass bands' frequency, in Hz
};
// The band as the wire names it: "HPF 24dB_BESSEL_HIGH 80 Hz", "peq<3> ALL_PASS".
std::string bandText(const UnexpressedBand& b);

// The bands of a channel of `image` as file filters that reading back fits onto the same bands,
// bit for bit, where our type has an equivalent; `unexpressed` lists the bands that have none.
std::vector<FileFilter> exportChannel(const ConfigMap& image, ChannelRef channel, std::vector<UnexpressedBand>& unexpressed,
                                      std::optional<double>& preampDb);

} // namespace zax::exchange
