#pragma once
// The English words for a key, as the accessible names of the controls say them: "Input A fader",
// "Output 3 compressor ratio", "Matrix output 2 input C level", "Master fader". Undo names its
// steps with them and the journal view filters by the channel they name.

#include <optional>
#include <string>
#include <string_view>

namespace zax::changes {

std::string keyCaption(std::string_view key);

// The channel a key belongs to, for filtering: "Input A", "Output 3" (matrix keys belong to their
// output), "Master", or "Device" for the configuration.
std::string keyChannel(std::string_view key);

} // namespace zax::changes
