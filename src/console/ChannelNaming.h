#pragma once
// Naming a channel from its strip: what the name label shows and which key carries the new name —
// the channel's own name in the preset, or the name shared by all presets when global names are
// in use.

#include "console/StripLayout.h"

#include <optional>
#include <string>

namespace zax::console {

inline constexpr int kNameChars = 6; // typed characters and bytes sent
inline constexpr int kNameLabelMinChars = 5;

struct NameCommit {
    std::string label; // the label's new text, padded with spaces to at least 5 characters
    std::string key;   // "input<3>.name" or "config.input<3>.name"
    std::string value; // the first six characters of the label, spaces kept
};

// Enter in the name editor. Nothing (nullopt) when the typed text equals the label's text.
// Texts are the device's bytes (GB2312); the value is cut without splitting a character.
std::optional<NameCommit> commitName(const StripRef& strip, const std::string& labelText, const std::string& typed,
                                     bool globalNames);

// What a name label shows: the chosen name (global or the channel's own), or the channel's
// letter (inputs) or number (outputs) when that is empty.
std::string nameLabel(const StripRef& strip, const std::string& ownName, const std::string& globalName,
                      bool globalNames);

} // namespace zax::console
