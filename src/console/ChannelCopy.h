#pragma once
// Copy and paste of a channel strip's settings onto another strip: when a paste is offered and the
// settings it carries over, in the order they go to the device. Only the fields both kinds of
// channel have cross between inputs and outputs. The console's pop-up menu words it.
//
// An output's routes (its matrix mix) do not take part in a paste onto another output: the
// routes are the output's place in the matrix, not a setting of its strip, and the device would
// otherwise hold routes that its matrix panel never sent.

#include "console/StripLayout.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zax::console {

// "Paste" is offered for a target other than the copied strip.
bool pasteEnabled(const std::optional<StripRef>& clipboard, const std::optional<StripRef>& target);

// The commands of a paste from `source` onto `target`, as key and value in the order they are sent,
// with the source's values from `image`: the switches and the fader as their strip controls send
// them, then phantom (inputs), internal gain and delay, the bands (HPF, LPF, peq<2> … peq<6>,
// peq<1>, peq<7>, each with its bypass), and for an output copied onto an output with the
// compressor flag set the compressor settings.
std::vector<std::pair<std::string, std::string>> pasteCommands(const ConfigMap& image, const StripRef& source,
                                                               const StripRef& target, bool outputCompressors);

} // namespace zax::console
