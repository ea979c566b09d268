/*
 * Checks, key by key, which field and which channel keyMeaning and keyChannel read from wire keys,
 * including keys they cannot place.
 */
#include "changes/KeyCaption.h"

#include <gtest/gtest.h>

using namespace zax::changes;

namespace {
// A default KeyChannel stands for the device as a whole; config keys and text that is no key map
// to it.
constexpr KeyChannel kDevice{};
constexpr KeyChannel kMaster{KeyChannel::Kind::Master, 0};
constexpr KeyChannel input(int k) { return {KeyChannel::Kind::Input, k}; }
constexpr KeyChannel output(int k) { return {KeyChannel::Kind::Output, k}; }
} // namespace

TEST(KeyCaption, KeysReadAsTheFieldAndChannelTheyName)
{
    struct Case {
        const char* key;
        std::optional<KeyMeaning> meaning;
        KeyChannel channel;
    };
    // A range of bands maps to Bands and a bypass suffix sets a flag; upper and lower case field
    // names, HPF and lpf, both read.
    const Case cases[] = {
        {"input<1>.volume", KeyMeaning{KeyField::Fader, input(1)}, input(1)},
        {"output<3>.comp", KeyMeaning{KeyField::Compressor, output(3)}, output(3)},
        {"output<3>.comp.attack_time", KeyMeaning{KeyField::CompAttack, output(3)}, output(3)},
        {"output<2>.route_input<3>.volume", KeyMeaning{KeyField::MatrixLevel, output(2), 3}, output(2)},
        {"output<2>.route_input<3>.mute", KeyMeaning{KeyField::MatrixMute, output(2), 3}, output(2)},
        {"input<16>.peq<7>", KeyMeaning{KeyField::Band, input(16), 7}, input(16)},
        {"input<2>.peq<1-3>.bypass", KeyMeaning{KeyField::Bands, input(2), 0, true}, input(2)},
        {"output<1>.HPF.bypass", KeyMeaning{KeyField::HighPass, output(1), 0, true}, output(1)},
        {"output<1>.lpf", KeyMeaning{KeyField::LowPass, output(1)}, output(1)},
        {"master.volume", KeyMeaning{KeyField::MasterFader, kMaster}, kMaster},
        {"master.mute", KeyMeaning{KeyField::MasterMute, kMaster}, kMaster},
        {"config.input<2>.name", KeyMeaning{KeyField::Name, input(2)}, input(2)},
        {"config.preset_name<4>", KeyMeaning{KeyField::PresetName, kDevice, 4}, kDevice},
        {"config.ip", KeyMeaning{KeyField::DeviceIp, kDevice}, kDevice},
        {"config.bogus", std::nullopt, kDevice},
        {"output<1>.bogus", std::nullopt, output(1)},
        {"not a key", std::nullopt, kDevice},
    };
    // Both readings are checked: keyMeaning may be empty while keyChannel still finds the channel,
    // as with output<1>.bogus.
    for (const Case& c : cases) {
        EXPECT_EQ(keyMeaning(c.key), c.meaning) << c.key;
        EXPECT_EQ(keyChannel(c.key), c.channel) << c.key;
    }
}
