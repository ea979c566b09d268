/*
 * Checks the readback side of the protocol. readKey turns a key of a preset image and global
 * config into command text that applyCommand accepts and that stores the same bytes again. allKeys
 * lists every key for given channel counts, and keyOfOffset names the key that owns a byte offset.
 * highestChannels reports the highest input and output numbers a key names. The round trip runs on
 * an image already changed by several commands, so non-default values are covered as well.
 */
#include "protocol/Interpreter.h"
#include "protocol/ValueReadback.h"

#include <gtest/gtest.h>

using namespace zax;

TEST(ValueReadback, EveryKeyReadsBackToATextThatSetsTheSameBytes)
{
    ConfigMap image = defaultPreset();
    GlobalConfig config;
    ChangedOffsets ignored;
    for (const char* cmd : {"input<3>.volume=-10.5dB", "input<2>.delay=12.5ms", "output<4>.peq<2>=NOTCH,440.0Hz,8,0dB",
                            "output<1>.comp.ratio=4", "output<9>.route_input<7>.volume=-6.0dB", "master.mute=on",
                            "config.name=Hall B", "config.ip=192.168.1.20", "config.avaliable_preset<5>=on",
                            "config.menu_key_function=volume_up", "input<1>.name=VOX"})
        ASSERT_EQ(applyCommand(std::string(cmd) + "]", image, config, ignored), 0) << cmd;

    // The expected count is per-input groups times 16 plus per-output groups times 16 plus fixed
    // groups, so any new key changes it.
    const auto keys = allKeys(16, 16);
    EXPECT_EQ(keys.size(), 16u * (10 + 18) + 16u * (10 + 18 + 5 + 32) + 2 + 14 + 16);
    // A pass filter's command carries no Q, so the default preset's stored 4.09 reads back as a
    // text that stores 0.27: one pass through every key settles such fields first.
    for (const auto& key : keys)
        if (auto pairs = readKey(image, config, key))
            applyCommand(key + "=" + (*pairs)[0].second + "]", image, config, ignored);
    // Each key must read back as exactly one pair named by the key itself, and applying that pair
    // to copies must leave both image and config unchanged.
    for (const auto& key : keys) {
        auto pairs = readKey(image, config, key);
        ASSERT_TRUE(pairs) << key;
        ASSERT_EQ(pairs->size(), 1u) << key;
        EXPECT_EQ((*pairs)[0].first, key);
        ConfigMap again = image;
        GlobalConfig againConfig = config;
        applyCommand(key + "=" + (*pairs)[0].second + "]", again, againConfig, ignored);
        EXPECT_EQ(again, image) << key << "=" << (*pairs)[0].second;
        EXPECT_EQ(againConfig, config) << key << "=" << (*pairs)[0].second;
    }
}

TEST(ValueReadback, ValueTextsAndLists)
{
    ConfigMap image = defaultPreset();
    GlobalConfig config;
    image.input(1).setVolume(-100);
    auto v = readKey(image, config, "input<1>.volume");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)[0].second, "-10.0dB");
    v = readKey(image, config, "output<3>.peq<2>");
    EXPECT_EQ((*v)[0].second, "PARAMETRIC,100.0Hz,4.09,0.0dB");
    v = readKey(image, config, "output<3>.HPF");
    EXPECT_EQ((*v)[0].second, "12dB_BUTTERWORTH,20.0Hz");
    // A channel range reads as one pair per channel, in channel order.
    v = readKey(image, config, "input<1-3>.mute");
    ASSERT_EQ(v->size(), 3u);
    EXPECT_EQ((*v)[2].first, "input<3>.mute");
    v = readKey(image, config, "output<1>.comp.ratio");
    EXPECT_EQ((*v)[0].second, "1");
    // Unknown fields, a key with no channel, band 8 and config.action all give no value.
    for (const char* bad : {"input<1>.bogus", "input.mute", "peq<1>", "output<1>.peq<8>", "config.action", "nonsense"})
        EXPECT_FALSE(readKey(image, config, bad)) << bad;

    // Offset 1 is reserved and -1 lies outside the image, so neither names a key.
    EXPECT_EQ(keyOfOffset(7), "input<1>.volume");
    EXPECT_EQ(keyOfOffset(156), "master.volume");
    EXPECT_EQ(keyOfOffset(2685), "output<1>.peq<7>");
    EXPECT_EQ(keyOfOffset(6221), "output<16>.route_input<16>.mute");
    EXPECT_FALSE(keyOfOffset(-1));
    EXPECT_FALSE(keyOfOffset(1)); // reserved
}

TEST(ValueReadback, HighestChannelsAKeyNames)
{
    struct Case {
        const char* key;
        KeyChannels named;
    };
    // KeyChannels holds the highest input first, then the highest output. A route names both its
    // input range and its output, but a band index is not counted.
    const Case cases[] = {
        {"output<8>.mute", {0, 8}},
        {"Input<1,3,5-7>.volume", {7, 0}},
        {"output<2>.route_input<1-12>.mute", {12, 2}}, // a route names an input too
        {"output<4>.peq<7>", {0, 4}},                  // a band is no channel
        {"config.input<9>.name", {9, 0}},
        {"config.output<16>.name", {0, 16}},
        {"config.preset_name<8>", {0, 0}},
        {"master.volume", {0, 0}},
        {"input<1>.bogus<", {0, 0}}, // not a key: nothing named
    };
    for (const auto& c : cases)
        EXPECT_EQ(highestChannels(c.key), c.named) << c.key;
}
