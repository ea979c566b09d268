#include "changes/KeyCaption.h"

#include <gtest/gtest.h>

using namespace zax::changes;

TEST(KeyCaption, KeysReadAsTheAccessibleNamesOfTheirControls)
{
    struct Case {
        const char* key;
        const char* caption;
        const char* channel;
    };
    for (const Case& c : {
             Case{"input<1>.volume", "Input A fader", "Input A"},
             Case{"output<3>.comp", "Output 3 compressor", "Output 3"},
             Case{"output<3>.comp.attack_time", "Output 3 compressor attack", "Output 3"},
             Case{"output<2>.route_input<3>.volume", "Matrix output 2 input C level", "Output 2"},
             Case{"output<2>.route_input<3>.mute", "Matrix output 2 input C mute", "Output 2"},
             Case{"input<16>.peq<7>", "Input P band 7", "Input P"},
             Case{"output<1>.HPF.bypass", "Output 1 high-pass bypass", "Output 1"},
             Case{"master.volume", "Master fader", "Master"},
             Case{"config.input<2>.name", "Input B name", "Input B"},
             Case{"config.preset_name<4>", "Preset 4 name", "Device"},
             Case{"config.ip", "Device IP address", "Device"},
             Case{"output<1>.bogus", "output<1>.bogus", "Output 1"},
             Case{"not a key", "not a key", "Device"},
         }) {
        EXPECT_EQ(keyCaption(c.key), c.caption) << c.key;
        EXPECT_EQ(keyChannel(c.key), c.channel) << c.key;
    }
}
