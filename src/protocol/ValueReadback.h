#pragma once
// The value texts of the key vocabulary read back from the images: what a command would have to
// say to set the field to what it holds now ("input<1>.volume" → "-10.0dB",
// "output<3>.peq<2>" → "PARAMETRIC,100.0Hz,4.09,0.0dB"). Used by the command-line tool's "get"
// and by anything that names a field by its key.

#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zax {

// Every key with a single index for `inputs` inputs and `outputs` outputs, in a stable order:
// inputs, outputs (with compressor and matrix), master, configuration.
std::vector<std::string> allKeys(int inputs, int outputs);

// (key, value) for every index a key names ("input<1-2>.mute" gives two pairs); nullopt when the
// key is not one the images hold.
std::optional<std::vector<std::pair<std::string, std::string>>> readKey(const ConfigMap& image,
                                                                        const GlobalConfig& config,
                                                                        std::string_view key);

// The highest input and output a key names (0: none): `input<…>` and `route_input<…>` name
// inputs, `output<…>` outputs, wherever they stand ("output<2>.route_input<1-8>.mute",
// "config.input<3>.name").
struct KeyChannels {
    int input = 0;
    int output = 0;
    bool operator==(const KeyChannels&) const = default;
};
KeyChannels highestChannels(std::string_view key);

// One field whose value differs between two states.
struct FieldDifference {
    std::string key; // one field, as allKeys spells it
    std::string before;
    std::string after;
    bool operator==(const FieldDifference&) const = default;
};

// Every field of all sixteen inputs and outputs and of the configuration (with the channel names
// shared by all presets) whose value text differs from state A to state B, in the order of allKeys.
std::vector<FieldDifference> differingFields(const ConfigMap& imageA, const GlobalConfig& configA,
                                            const ConfigMap& imageB, const GlobalConfig& configB);

// The image field a key of one field names ("input<2>.mute", "output<1>.peq<3>.bypass"); nullopt for
// configuration keys and keys of no field.
std::optional<ImageField> fieldOfKey(std::string_view key);

// The key of the field an image offset names ("input<2>.mute"; bands by their selector).
std::optional<std::string> keyOfOffset(long offset);

} // namespace zax
