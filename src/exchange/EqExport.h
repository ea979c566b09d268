#pragma once
// A channel's bands written out as the filters of an equaliser file.

#include "exchange/ChannelRef.h"
#include "exchange/EqText.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <vector>

namespace zax::exchange {

// The bands of a channel of `image` as file filters that reading back fits onto the same bands,
// bit for bit, where our type has an equivalent; `unexpressed` lists the bands that have none.
std::vector<FileFilter> exportChannel(const ConfigMap& image, ChannelRef channel, std::vector<std::string>& unexpressed,
                                      std::optional<double>& preampDb);

} // namespace zax::exchange
