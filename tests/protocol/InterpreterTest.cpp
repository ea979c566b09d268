/*
 * Checks applyCommand, which parses one command text and writes it into a preset image or the
 * global configuration. It appends the changed offsets to the caller's list and returns 0, or
 * returns -1 and writes nothing. Each case starts from the Images helper, a default preset and a
 * zeroed configuration. Offsets follow the image layout: input c's record starts at 160 × (c − 1)
 * and output c's at 2560 + 229 × (c − 1).
 */
#include "protocol/Interpreter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace zax;

namespace {

// A default live image and an all-zero configuration, as the console starts.
struct Images {
    ConfigMap image = defaultPreset();
    GlobalConfig config;

    // Every call also checks that success and a non-empty change list go together, so a status of
    // 0 with nothing changed fails.
    ChangedOffsets apply(const std::string& text, int* status = nullptr)
    {
        ChangedOffsets changed;
        const int rc = applyCommand(text, image, config, changed);
        if (status)
            *status = rc;
        EXPECT_EQ(rc == 0, !changed.empty()) << text;
        return changed;
    }
};

// Bodies below are appended to this prefix and closed with "]".
const std::string P = "[TAVO_ZAX|parameter|";

} // namespace

TEST(Interpreter, IndexListsExpandOrRejectTheWholeCommand)
{
    struct Case {
        const char* key;
        std::vector<int> inputsMuted;
    };
    // A list may mix single indices and ascending ranges within 1…16. An empty item, a reversed or
    // open range, a non-digit, a missing ">" or trailing text rejects the whole command. So does
    // an expansion of more than 16 indices, even with a repeat.
    static const std::array cases{
        Case{"input<1,3-5>", {1, 3, 4, 5}},
        Case{"input<1-16>", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        Case{"input<16>", {16}},
        Case{"input<5-5>", {5}},
        Case{"input<+2>", {2}},
        Case{"input<5-3>", {}},
        Case{"input<0>", {}},
        Case{"input<17>", {}},
        Case{"input<1-17>", {}},
        Case{"input<1->", {}},
        Case{"input<-3>", {}},
        Case{"input<1-2-3>", {}},
        Case{"input<>", {}},
        Case{"input<1,>", {}},
        Case{"input<a>", {}},
        Case{"input<1", {}},
        Case{"input<1>x", {}},
        Case{"input<1.0>", {}},
        Case{"input<1-16,1>", {}},          // 17 indices after expansion
        Case{"input", {}},                  // no list: no channel
    };
    for (const auto& c : cases) {
        Images im;
        // Each case runs on fresh images, so an unlisted input must remain unmuted.
        im.apply(P + c.key + ".mute=on]");
        for (int ch = 1; ch <= 16; ++ch) {
            const bool want = std::find(c.inputsMuted.begin(), c.inputsMuted.end(), ch) != c.inputsMuted.end();
            EXPECT_EQ(im.image.input(ch).mute(), want) << c.key << " input " << ch;
        }
    }
}

TEST(Interpreter, ChangedOffsetsAreNewestFirst)
{
    Images im;
    // The volume is stored in tenths of a dB at offset 7, so -10.5dB is -105.
    EXPECT_EQ(im.apply(P + "input<1>.volume=-10.5dB]"), (ChangedOffsets{7}));
    EXPECT_EQ(im.image.input(1).volume(), -105);
    // Inputs 2 and 3 have mute at 160 + 5 and 320 + 5, and the later write is listed first.
    EXPECT_EQ(im.apply(P + "input<2-3>.mute=on]"), (ChangedOffsets{325, 165}));
    // outputs outer, inputs inner: the last pair written comes first
    EXPECT_EQ(im.apply(P + "output<1-2>.route_input<1,3>.mute=off]"),
              (ChangedOffsets{2789 + 213, 2789 + 211, 2560 + 213, 2560 + 211}));
    // appended after what the caller already holds
    ChangedOffsets list{99};
    // The command's offsets go after the 99 the caller already held. A rejected command leaves the
    // list untouched.
    ASSERT_EQ(applyCommand(P + "master.mute=on]", im.image, im.config, list), 0);
    EXPECT_EQ(list, (ChangedOffsets{99, 155}));
    ASSERT_EQ(applyCommand(P + "master.mute=maybe]", im.image, im.config, list), -1);
    EXPECT_EQ(list, (ChangedOffsets{99, 155}));
}

TEST(Interpreter, ChannelRows)
{
    struct Case {
        const char* body;
        ChangedOffsets offsets;
        std::size_t at;
        int width;
        long long value;
    };
    // Each case gives the body, the expected offsets, and where and how wide the stored value is.
    // Levels are in tenths of a dB, and "Off" gives -720 for volumes. Delays are in microseconds,
    // so "1m5s" is 1500 and "2s" is 2000000. The compressor's attack and release are in tenths of
    // a millisecond, so 64ms is 640 and 1s is 10000. Keys and on/off values match without regard
    // to case.
    static const std::array cases{
        Case{"input<1>.eq=off", {0}, 0, 1, 0},
        Case{"input<2>.invert=ON", {163}, 163, 1, 1},
        Case{"input<1>.Mute=on", {5}, 5, 1, 1},
        Case{"INPUT<1>.noise=on", {4}, 4, 1, 1},
        Case{"input<1>.phantom=on", {6}, 6, 1, 1},
        Case{"input<1>.inside_volume=Off", {9}, 9, 2, -720},
        Case{"input<1>.volume=-10DB", {7}, 7, 2, -100},
        Case{"input<1>.gain=mic", {11}, 11, 1, 3},
        Case{"input<1>.delay=1m5s", {12}, 12, 4, 1500},
        Case{"input<1>.delay=2s", {12}, 12, 4, 2000000},
        Case{"output<1>.eq=off", {2560}, 2560, 1, 0},
        Case{"output<1>.comp=on", {2561}, 2561, 1, 1},
        Case{"output<1>.invert=on", {2562}, 2562, 1, 1},
        Case{"output<1>.mute=on", {2563}, 2563, 1, 1},
        Case{"output<1>.volume=Off", {2568}, 2568, 2, -720},
        Case{"output<1>.inside_volume=3.5dB", {2570}, 2570, 2, 35},
        Case{"output<1>.gain=10dBv", {2572}, 2572, 1, 7},
        Case{"output<1>.gain=22dBu", {2572}, 2572, 1, 5},
        Case{"output<1>.delay=250us", {2573}, 2573, 4, 250},
        Case{"output<1>.auto_comp=off", {2736}, 2736, 1, 0},
        Case{"output<1>.comp.ratio=2", {2716}, 2716, 4, 50},
        Case{"output<1>.comp.ratio=\xA1\xDE", {2716}, 2716, 4, 0},
        Case{"output<1>.comp.ratio=0.5", {2716}, 2716, 4, 100},
        Case{"output<1>.comp.threshold=Off", {2720}, 2720, 4, 0},
        Case{"output<1>.comp.threshold=-20dB", {2720}, 2720, 4, -200},
        Case{"output<1>.comp.gain=6dB", {2732}, 2732, 4, 60},
        Case{"output<1>.comp.attack_time=64ms", {2724}, 2724, 4, 640},
        Case{"output<1>.comp.release_time=1s", {2728}, 2728, 4, 10000},
        Case{"output<2>.route_input<16>.volume=-6dB", {2789 + 177 + 30}, 2789 + 177 + 30, 2, -60},
        Case{"master.volume=-6.0dB", {156}, 156, 2, -60},
        Case{"master.volume=Off", {156}, 156, 2, -720},
        Case{"master.mute=on", {155}, 155, 1, 1},
    };
    for (const auto& c : cases) {
        Images im;
        EXPECT_EQ(im.apply(P + c.body + "]"), c.offsets) << c.body;
        // Width 1 reads the raw byte, and widths 2 and 4 read signed 16- and 32-bit values at the
        // offset.
        long long got = c.width == 1 ? im.image.bytes[c.at] : c.width == 2 ? readI16(im.image.bytes, c.at) : readI32(im.image.bytes, c.at);
        EXPECT_EQ(got, c.value) << c.body;
    }
}

TEST(Interpreter, RejectedCommandsWriteNothing)
{
    // The rejected bodies include a missing or space-separated unit, a field the channel kind
    // lacks, and a missing "=". They also include a band selector outside peq<1>…peq<7>, more than
    // ten segments, a segment name of 20 characters, and unknown keys.
    static const std::array bodies{
        "input<1>.volume=-10.0",            // unit missing
        "input<1>.volume=-10.0 dB",
        "input<1>.gain=10dbu",
        "output<1>.gain=MIC",               // not an output range
        "input<1>.comp=on",                 // no such input field
        "input<1>.mute",                    // no "="
        "master.pan=on",
        "output<1>.comp.knee=3",
        "output<1>.route_input<1>.pan=on",
        "input<1>.delay=5",
        "input<1>.peq<8>=PARAMETRIC,1khz",
        "input<1>.peq<0>=PARAMETRIC,1khz",
        "input<1>.peq=PARAMETRIC,1khz",
        "input<1>.peq<1>.bypass=maybe",
        "input<1>.peq<1>.foo=on",
        "a.b.c.d.e.f.g.h.i.j.k=on",         // eleven segments
        "inputinputinputinput<1>.mute=on",  // name of 20 characters
        "config.input<1>.name=ABCDE",       // three segments
        "bogus=1",
    };
    for (const char* body : bodies) {
        Images im;
        int status = 0;
        EXPECT_TRUE(im.apply(P + body + "]", &status).empty()) << body;
        EXPECT_EQ(status, -1) << body;
        // Rejection leaves both images equal to their starting state, not merely the change list
        // empty.
        EXPECT_EQ(im.image, defaultPreset()) << body;
        EXPECT_EQ(im.config, GlobalConfig{}) << body;
    }
}

TEST(Interpreter, LengthLimitsAndPrefixes)
{
    // 59 characters after the prefix, "]" included, is the longest accepted body
    Images im;
    // The whole body, "]" included, may be 59 characters, and one more is refused. The name field
    // holds six bytes at offset 148, so 44 x's store as "xxxxxx".
    const std::string name59 = "input<1>.name=" + std::string(44, 'x') + "]";
    ASSERT_EQ(name59.size(), 59u);
    EXPECT_EQ(im.apply(P + name59), (ChangedOffsets{148}));
    EXPECT_EQ(im.image.input(1).name(), "xxxxxx");
    EXPECT_TRUE(im.apply(P + "input<1>.name=" + std::string(45, 'x') + "]").empty());
    EXPECT_TRUE(im.apply(P + "input<1>.mute=on").empty()); // no closing bracket

    // control and keep_live prefixes are stripped too; other text is parsed whole
    EXPECT_EQ(im.apply("[TAVO_ZAX|control|input<1>.mute=on]"), (ChangedOffsets{5}));
    EXPECT_EQ(im.apply("[TAVO_ZAX|keep_live|input<1>.mute=off]"), (ChangedOffsets{5}));
    EXPECT_EQ(im.apply("input<1>.mute=on]"), (ChangedOffsets{5}));
    EXPECT_TRUE(im.apply("[TAVO_ZAX|reply|input<1>.mute=on]").empty());
    EXPECT_TRUE(im.apply("[TAVO_ZAX|Parameter|input<1>.mute=on]").empty());
}

TEST(Interpreter, NamesAreCutWithoutSplittingACharacter)
{
    Images im;
    // Names are cut to six bytes. In the second name the first byte is below 0x80 and the next six
    // come in high-byte pairs. The pair that would reach past byte 6 is dropped whole, so five
    // bytes remain.
    im.apply(P + "output<3>.name=ABCDEFGH]");
    EXPECT_EQ(im.image.output(3).name(), "ABCDEF");
    im.apply(P + "output<3>.name=A\xD6\xD0\xCE\xC4\xD7\xD6]");
    EXPECT_EQ(im.image.output(3).name(), "A\xD6\xD0\xCE\xC4");
    im.apply(P + "output<3>.name=]");
    EXPECT_EQ(im.image.output(3).name(), "");
}

TEST(Interpreter, FilterTexts)
{
    struct Case {
        const char* body;
        int slot;
        bool written;
        BandRecord band; // expected record when written
    };
    // Each case gives the body, the slot, whether it is written, and the expected record. For the
    // record, gain is in tenths of a dB, frequency in hundredths of a Hz and Q in hundredths. The
    // shelf cases show 15dB stored as 120, while PARAMETRIC keeps 150. Case 8 shows an empty Q
    // leaving 27 and a gain of "Off" stored as -300. A type must get exactly its field count,
    // though PINK accepts and ignores extra fields. NOTCH with NA as Q, an unknown type or unit,
    // and a unit-less gain are all refused.
    static const std::array cases{
        Case{"output<1>.peq<7>=HIGH_SHELF,8khz,0.70,15.0dB", 9, true, {3, 120, 800000, 70, 0, 0}},
        Case{"output<1>.peq<7>=PARAMETRIC,8khz,0.70,15.0dB", 9, true, {1, 150, 800000, 70, 0, 0}},
        Case{"output<1>.peq<1>=LOW_SHELF,100hz,1,15dB", 1, true, {4, 120, 10000, 100, 0, 0}},
        Case{"output<1>.HPF=24dB_LINKWITZ-RILEY,80Hz", 0, true, {2403, 0, 8000, 27, 1, 0}},
        Case{"output<1>.LPF=24dB_LINKWITZ-RILEY,80Hz", 10, true, {2413, 0, 8000, 27, 1, 0}},
        Case{"output<1>.LPF=24dB_LINKWITZ-RILEY_HIGH,80Hz", 10, false, {}},
        Case{"output<1>.peq<2>=12dB_BUTTERWORTH,1khz", 2, true, {1201, 0, 100000, 27, 0, 0}},
        Case{"output<1>.peq<2>=PARAMETRIC,1k5hz,,Off", 2, true, {1, -300, 150000, 27, 0, 0}},
        Case{"output<1>.peq<2>=PARAMETRIC,hz,2,dB", 2, true, {1, 0, 2000, 200, 0, 0}},
        Case{"output<1>.peq<2>=BAND_PASS,1khz,2,junk", 2, true, {2, 0, 100000, 200, 0, 0}},
        Case{"output<1>.peq<2>=NOTCH,1khz,NA,NA", 2, false, {}},
        Case{"output<1>.peq<2>=HPF_THING,1khz", 2, false, {}},
        Case{"output<1>.peq<2>=PARAMETRIC,1khz,2", 2, false, {}},
        Case{"output<1>.peq<2>=PARAMETRIC,1khz,2,3dB,4", 2, false, {}},
        Case{"output<1>.peq<2>=PARAMETRIC,1kilohz,2,3dB", 2, false, {}},
        Case{"output<1>.peq<2>=PARAMETRIC,1khz,2,3", 2, false, {}},
        Case{"output<1>.peq<2>=PINK,1khz,9,9dB", 2, true, {7, 0, 100000, 27, 0, 0}},
    };
    for (const auto& c : cases) {
        Images im;
        // Output 1's band records are 12 bytes each and start at offset 17 of the output record.
        const std::size_t at = 2560 + 17 + 12 * static_cast<std::size_t>(c.slot);
        // the reserved byte is cleared, the bypass byte kept
        im.image.bytes[at + 11] = 0x5A;
        const BandRecord before = BandRecord::read(im.image.bytes, at);
        const auto offsets = im.apply(P + c.body + "]");
        if (c.written) {
            EXPECT_EQ(offsets, (ChangedOffsets{static_cast<std::int32_t>(at)})) << c.body;
            EXPECT_EQ(BandRecord::read(im.image.bytes, at), c.band) << c.body;
        } else {
            EXPECT_TRUE(offsets.empty()) << c.body;
            EXPECT_EQ(BandRecord::read(im.image.bytes, at), before) << c.body;
        }
    }
}

TEST(Interpreter, BandListsAndBypass)
{
    Images im;
    // Input band records start at offset 16, so slot 9 is at 16 + 108. peq<7> is written after
    // peq<6> and listed first.
    EXPECT_EQ(im.apply(P + "input<1>.peq<6-7>.bypass=on]"), (ChangedOffsets{16 + 12 * 9, 16 + 12 * 6}));
    EXPECT_EQ(im.image.input(1).band(9).bypass, 1);
    EXPECT_EQ(im.image.input(1).band(6).bypass, 1);
    EXPECT_EQ(im.image.input(1).band(9).type, 3); // only the bypass byte changes
    EXPECT_EQ(im.apply(P + "input<2>.HPF.bypass=off]"), (ChangedOffsets{160 + 16}));
    // LPF has a single slot, 10, at 160 + 16 + 120. Each listed index writes that same record, so
    // its offset appears twice.
    EXPECT_EQ(im.apply(P + "input<2>.LPF<1,2>.bypass=off]"), (ChangedOffsets{160 + 136, 160 + 136}));
    // a list with a band above 7 names no band at all
    EXPECT_TRUE(im.apply(P + "input<1>.peq<1,8>.bypass=on]").empty());
    EXPECT_EQ(im.image.input(1).band(1).bypass, 0);
}

TEST(Interpreter, ConfigurationKeys)
{
    struct Case {
        const char* body;
        std::size_t at;
        std::vector<std::uint8_t> bytes; // empty: nothing stored
    };
    static const std::array cases{
        Case{"config.avaliable_preset<3>=on", 390, {1}},
        Case{"config.avaliable_preset<9>=on", 0, {}},
        Case{"config.avaliable_preset<1-2>=on", 0, {}},
        Case{"config.avaliable_preset=on", 0, {}},
        Case{"config.avaliable_preset<1>=yes", 0, {}},
        Case{"config.menu_key_function=volume_up", 398, {2, 0, 0, 0}},
        Case{"config.up_key_function=next_preset", 402, {1, 0, 0, 0}},
        Case{"config.down_key_function=VOLUME_DOWN", 406, {3, 0, 0, 0}},
        Case{"config.ip=192.168.1.100", 384, {192, 168, 1, 100}},
        Case{"config.ip=255.255.255.255", 0, {}},
        Case{"config.mac_address=00:1a:2b:3c:4d:5e", 894, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        Case{"config.preset_name<2>=Evening show 12", 245, {'E', 'v', 'e', 'n', 'i', 'n', 'g', ' ', 's', 'h', 'o', 'w', ' ', '1', '2', 0}},
        Case{"config.name=Hall B", 364, {'H', 'a', 'l', 'l', ' ', 'B', 0}},
        Case{"config.use_global_name=on", 0, {1, 0, 0, 0}},
        Case{"config.auto_saved=on", 396, {1}},
        Case{"config.lock_key=on", 397, {1}},
        Case{"config.filename=s12345678901", 426, {'s', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
        Case{"config.test=on", 436, {1}},
        Case{"config.usart1_ack=on", 437, {1}},
        Case{"config.usart3_ack=on", 438, {1}},
        Case{"config.lock_parameter=on", 507, {1}},
        Case{"CONFIG.Lock_Parameter=ON", 507, {1}},
        Case{"config.active_preset=2", 0, {}},
        Case{"config.action=reboot", 0, {}},
        Case{"config.whatever=1", 0, {}},
    };
    for (const auto& c : cases) {
        Images im;
        int status = 1;
        // every two-segment config key reports a configuration change, stored or not
        EXPECT_EQ(im.apply(P + c.body + "]", &status), (ChangedOffsets{-1})) << c.body;
        EXPECT_EQ(status, 0);
        GlobalConfig want;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            want.bytes[c.at + i] = c.bytes[i];
        EXPECT_EQ(im.config, want) << c.body;
        EXPECT_EQ(im.image, defaultPreset()) << c.body;
    }
}

TEST(Interpreter, ConfigTextIsPaddedAndCutToItsField)
{
    Images im;
    // The name field spans bytes 364…379 and holds at most 16 characters. Byte 380 stays zero.
    im.apply(P + "config.name=ABCDEFGHIJKLMNOPQRST]");
    EXPECT_EQ(im.config.name(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(im.config.bytes[380], 0); // the terminator stays
    im.apply(P + "config.name=XY]");
    EXPECT_EQ(im.config.name(), "XY");
    // A shorter name zero-fills the rest of the field, so nothing of the longer one remains.
    for (std::size_t i = 366; i < 380; ++i)
        EXPECT_EQ(im.config.bytes[i], 0) << i;
    // The text "auto" sets the stored address to zero.
    im.apply(P + "config.ip=auto]");
    EXPECT_EQ(im.config.ip(), 0u);
}
