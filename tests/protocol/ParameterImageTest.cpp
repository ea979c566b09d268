/*
 * Tests fix the byte layout of the parameter image, the status payload, the two device blocks, and
 * the preset store in DeviceModel. Values are written through typed setters and read back with raw
 * readers at absolute offsets, so any change to record size or field order fails here. fieldAt is
 * checked on chosen offsets and then over all 6224 bytes. The meter test traces how raw level
 * words map to display positions.
 */
#include "protocol/DeviceBlocks.h"
#include "protocol/DeviceModel.h"
#include "protocol/ParameterImage.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax;

TEST(ParameterImage, DefaultPreset)
{
    // Every channel starts with EQ on, gain 7 and volume 0. Each output's route matrix mutes every
    // input except the one with its own number, so output c hears only input c.
    const ConfigMap m = defaultPreset();
    for (int c = 1; c <= 16; ++c) {
        const auto i = m.input(c);
        EXPECT_TRUE(i.eq());
        EXPECT_EQ(i.gain(), 7);
        EXPECT_EQ(i.volume(), 0);
        EXPECT_EQ(i.name(), "");
        const auto o = m.output(c);
        EXPECT_TRUE(o.eq());
        EXPECT_EQ(o.gain(), 7);
        EXPECT_EQ(o.compRatio(), 100);
        EXPECT_EQ(o.compThreshold(), -100);
        EXPECT_EQ(o.compAttack(), 640);
        EXPECT_EQ(o.compRelease(), 10000);
        EXPECT_EQ(o.compGain(), 0);
        EXPECT_TRUE(o.autoComp());
        for (int r = 1; r <= 16; ++r)
            EXPECT_EQ(o.routeMute(r), r != c) << "output " << c << " input " << r;
    }
    // The expected band per slot 0 to 10 is the same for inputs and outputs; input 5 and output 12
    // serve as samples. Only the first and last slots are bypassed, and every slot has q 409 and
    // gain 0.
    struct Band {
        int type;
        std::uint32_t freq;
        int bypass;
    };
    static constexpr std::array bands{Band{1201, 2000, 1},  Band{4, 5000, 0},    Band{1, 10000, 0},   Band{1, 20000, 0},
                                      Band{1, 50000, 0},    Band{1, 100000, 0},  Band{1, 200000, 0},  Band{0, 500000, 0},
                                      Band{0, 750000, 0},   Band{3, 1000000, 0}, Band{1211, 2000000, 1}};
    for (int s = 0; s < 11; ++s) {
        for (const BandRecord& b : {m.input(5).band(s), m.output(12).band(s)}) {
            EXPECT_EQ(b.type, bands[static_cast<std::size_t>(s)].type) << s;
            EXPECT_EQ(b.frequency, bands[static_cast<std::size_t>(s)].freq) << s;
            EXPECT_EQ(b.bypass, bands[static_cast<std::size_t>(s)].bypass) << s;
            EXPECT_EQ(b.q, 409);
            EXPECT_EQ(b.gain, 0);
        }
    }
    EXPECT_EQ(m.masterVolume(), 0);
    EXPECT_FALSE(m.masterMute());
}

TEST(ParameterImage, LayoutOffsets)
{
    ConfigMap m;
    // Master volume is a little-endian 16-bit value at 156, so -60 (0xFFC4) stores 0xC4 first. The
    // mute flag sits just before it, at 155.
    m.setMasterVolume(-60);
    EXPECT_EQ(m.bytes[156], 0xC4);
    EXPECT_EQ(m.bytes[157], 0xFF);
    m.setMasterMute(true);
    EXPECT_EQ(m.bytes[155], 1);

    // Input records are 160 bytes from offset 0, and output records are 229 bytes from 2560.
    // Output 16 therefore starts at 2560 + 15 × 229 = 5995 and ends exactly at 6224.
    EXPECT_EQ(outputRecordOffset(16), 5995u);
    m.output(16).setRouteVolume(16, -720);
    EXPECT_EQ(readI16(m.bytes, 6202), -720);
    m.output(16).setRouteMute(16, true);
    EXPECT_EQ(m.bytes[6221], 1);

    // 16- and 32-bit fields at odd offsets, little-endian
    m.input(2).setDelay(0x01020304);
    // Input 2 starts at 160 and its delay sits at +12. The lowest byte of 0x01020304 lands at 172
    // and the highest at 175.
    EXPECT_EQ(m.bytes[160 + 12], 0x04);
    EXPECT_EQ(m.bytes[160 + 15], 0x01);
    m.output(1).setCompThreshold(-1);
    EXPECT_EQ(readI32(m.bytes, 2560 + 160), -1);
    // Band 9 of output 1 at 2685 means output bands start 17 bytes into the record, with 12 bytes
    // per slot. The record must round-trip both through the raw reader and through the accessor.
    BandRecord b{3, 120, 800000, 70, 1, 0};
    m.output(1).setBand(9, b);
    EXPECT_EQ(BandRecord::read(m.bytes, 2685), b);
    EXPECT_EQ(m.output(1).band(9), b);
}

TEST(ParameterImage, EveryOffsetNamesOneField)
{
    struct Case {
        long offset;
        ChannelSide side;
        int channel;
        FieldId id;
        std::size_t start;
        int slot, route;
    };
    // Any byte inside a field reports that field's start, as with offset 8 in the volume at 7.
    // Band fields carry their slot and route fields their input number, and both are -1 for every
    // other field.
    static constexpr std::array cases{
        Case{7, ChannelSide::Input, 1, FieldId::Volume, 7, -1, -1},
        Case{8, ChannelSide::Input, 1, FieldId::Volume, 7, -1, -1},
        Case{155, ChannelSide::Input, 1, FieldId::MasterMute, 155, -1, -1},
        Case{156, ChannelSide::Input, 1, FieldId::MasterVolume, 156, -1, -1},
        Case{165, ChannelSide::Input, 2, FieldId::Mute, 165, -1, -1},
        Case{325, ChannelSide::Input, 3, FieldId::Mute, 325, -1, -1},
        Case{16 + 12 * 3 + 5, ChannelSide::Input, 1, FieldId::Band, 16 + 36, 3, -1},
        Case{2685, ChannelSide::Output, 1, FieldId::Band, 2685, 9, -1},
        Case{2560 + 156, ChannelSide::Output, 1, FieldId::CompRatio, 2716, -1, -1},
        Case{6202, ChannelSide::Output, 16, FieldId::RouteVolume, 6202, -1, 16},
        Case{6221, ChannelSide::Output, 16, FieldId::RouteMute, 6221, -1, 16},
        Case{6222, ChannelSide::Output, 16, FieldId::RouteMute, 6222, -1, 17},
        Case{6223, ChannelSide::Output, 16, FieldId::Reserved, 6223, -1, -1},
        Case{1, ChannelSide::Input, 1, FieldId::Reserved, 1, -1, -1},
    };
    for (const auto& c : cases) {
        auto f = fieldAt(c.offset);
        ASSERT_TRUE(f) << c.offset;
        EXPECT_EQ(f->side, c.side) << c.offset;
        EXPECT_EQ(f->channel, c.channel) << c.offset;
        EXPECT_EQ(f->id, c.id) << c.offset;
        EXPECT_EQ(f->offset, c.start) << c.offset;
        EXPECT_EQ(f->bandSlot, c.slot) << c.offset;
        EXPECT_EQ(f->routeInput, c.route) << c.offset;
    }
    // The image is 6224 bytes, so -1 and 6224 lie outside it and give no field.
    EXPECT_FALSE(fieldAt(-1));
    EXPECT_FALSE(fieldAt(6224));
    // every byte of the image belongs to exactly one field, and fields tile the records
    for (long o = 0; o < 6224; ++o) {
        auto f = fieldAt(o);
        ASSERT_TRUE(f) << o;
        ASSERT_LE(f->offset, static_cast<std::size_t>(o));
        ASSERT_LT(static_cast<std::size_t>(o), f->offset + f->width);
    }
}

TEST(ParameterImage, MeterPositions)
{
    // Level words map to positions as follows: 0xFFFFFF gives 25, 1677722 gives 5, and zero or
    // negative gives -71. Outputs 1 to 5 read their levels from peak indices 16 to 20.
    NotStorageCmd s;
    s.setPeakLevel(0, 0xFFFFFF);      // full scale: +25
    s.setPeakLevel(1, 1677722);       // just above −20 dB: +5
    s.setPeakLevel(2, 0);             // no signal
    s.setPeakLevel(3, -5);
    for (int o = 1; o <= 16; ++o)
        s.setCompLevel(o, -100);
    // Outputs 4 and 5 are given a compressor level, yet they show -100 because their own level is
    // silent.
    s.setCompLevel(1, 0xFFFFFF);
    s.setCompLevel(2, 0);
    s.setCompLevel(4, 1677722);
    s.setCompLevel(5, 1677722);
    s.setPeakLevel(16, 1677722); // outputs 1–3 carry a signal, output 4 none, output 5 a negative word
    s.setPeakLevel(17, 1677722);
    s.setPeakLevel(18, 1677722);
    s.setPeakLevel(19, 0);
    s.setPeakLevel(20, -3);
    auto m = meterLevels(s);
    EXPECT_EQ(m[0], (MeterPair{25, -100}));
    EXPECT_EQ(m[1].level, 5);
    EXPECT_EQ(m[2].level, -71);
    EXPECT_EQ(m[3].level, -71);
    EXPECT_EQ(m[16], (MeterPair{5, 25}));   // output 1: compressor indication
    EXPECT_EQ(m[17], (MeterPair{5, -71}));  // output 2: compressor level 0
    EXPECT_EQ(m[18], (MeterPair{5, -100})); // output 3: no indication
    EXPECT_EQ(m[19], (MeterPair{-71, -100})) << "a silent output shows no reduction";
    EXPECT_EQ(m[20], (MeterPair{-71, -100}));
    // Idle meters show -49 with no reduction on every channel.
    for (auto p : idleMeters())
        EXPECT_EQ(p, (MeterPair{-49, -100}));
}

TEST(ParameterImage, StatusPayloadFields)
{
    NotStorageCmd s;
    // A preset byte of 0x83 reads as active preset 3 with the change flag set, so the preset
    // number and the flag share that byte. The running time is a u64 at 220, and supply (2, 20) is
    // a float at 484.
    s.setNewestMessageId(0xDEADBEEF);
    s.setPresetByte(0x83);
    s.setRunningTimeMs(0x0123456789ull);
    s.setSupply(2, 20, 1.5f);
    EXPECT_EQ(s.newestMessageId(), 0xDEADBEEFu);
    EXPECT_EQ(s.activePreset(), 3);
    EXPECT_TRUE(s.presetChanged());
    EXPECT_EQ(readU64(s.bytes, 220), 0x0123456789ull);
    EXPECT_EQ(s.supply(2, 20), 1.5f);
    EXPECT_EQ(readF32(s.bytes, 484), 1.5f);
}

TEST(DeviceBlocks, GlobalConfigFields)
{
    GlobalConfig g;
    // The device name is 17 bytes at 364. Preset names are 17-byte slots from 228 and are numbered
    // from 1. The MAC is stored in order at 894 to 899, and the IP is a u32 at 384.
    g.setName("Hall B");
    g.setPresetName(8, "Evening");
    g.setAvailablePreset(1, true);
    g.setMac({1, 2, 3, 4, 5, 6});
    g.setIp(0x6401A8C0);
    EXPECT_EQ(readText(g.bytes, 364, 17), "Hall B");
    EXPECT_EQ(readText(g.bytes, 228 + 17 * 7, 17), "Evening");
    EXPECT_EQ(g.bytes[388], 1);
    EXPECT_EQ(g.bytes[894], 1);
    EXPECT_EQ(g.bytes[899], 6);
    EXPECT_EQ(readU32(g.bytes, 384), 0x6401A8C0u);
    // Byte 396 reads as auto-saved at 255 but not at 2, and an int32 of 255 at 0 selects the
    // global name.
    g.bytes[396] = 255;
    EXPECT_TRUE(g.autoSaved());
    g.bytes[396] = 2;
    EXPECT_FALSE(g.autoSaved());
    writeI32(g.bytes, 0, 255);
    EXPECT_TRUE(g.useGlobalName());
}

TEST(DeviceBlocks, DeviceInfoHardwareTableAndCpuMask)
{
    // A fresh block has no hardware table, and setting byte 285 marks one present. Hardware words
    // sit inside the table, with inputs at 285 + 108. The input gain mask 0x88 comes from bits 3
    // and 7, and supply limits are float pairs with an 8-byte stride from 117.
    DeviceInfoBlock d;
    EXPECT_FALSE(d.hasHardwareTable());
    d.bytes[285] = 1;
    d.setHwWord(hw::inputs, 8);
    d.setHwWord(hw::outputs, 4);
    d.setHwWord(hw::phantom, 1);
    d.setHwWord(hw::inputGains, (1 << 3) | (1 << 7));
    EXPECT_TRUE(d.hasHardwareTable());
    EXPECT_EQ(readI32(d.bytes, 285 + 108), 8);
    EXPECT_EQ(d.inputCount(), 8);
    EXPECT_EQ(d.outputCount(), 4);
    EXPECT_TRUE(d.hasPhantom());
    EXPECT_FALSE(d.hasCompressor());
    EXPECT_EQ(d.inputGainSet(), 0x88u);

    d.setDeviceType("*ZAX-1616");
    EXPECT_EQ(d.deviceType(), "*ZAX-1616");
    d.setSupplyLimits(19, 5500.0f, 4500.0f);
    EXPECT_EQ(readF32(d.bytes, 117 + 8 * 19), 5500.0f);
    EXPECT_EQ(readF32(d.bytes, 121 + 8 * 19), 4500.0f);

    // Each stored word is the target XORed with its mask word, so applying the mask XORs it back
    // to 0xAAAAAAAA, 0xBBBBBBBB and 0xCCCCCCCC.
    const CpuIdMask mask{{0x11111111u, 0x22222222u, 0x11111111u}};
    d.setCpuIdWord(0, 0xAAAAAAAA ^ 0x11111111u);
    d.setCpuIdWord(1, 0xBBBBBBBB ^ 0x22222222u);
    d.setCpuIdWord(2, 0xCCCCCCCC ^ 0x11111111u);
    d.applyCpuIdMask(mask);
    EXPECT_EQ(d.cpuIdWord(0), 0xAAAAAAAAu);
    EXPECT_EQ(d.cpuIdWord(1), 0xBBBBBBBBu);
    EXPECT_EQ(d.cpuIdWord(2), 0xCCCCCCCCu);
    const CpuIdMask defaults;
    EXPECT_EQ(defaults.words[0], defaults.words[2]);
}

TEST(DeviceModel, HoldsTheImagesWithoutGlobals)
{
    // The live image starts as the default preset, and current preset starts at 1. Storing live
    // into slot 3 leaves slot 1 untouched. Setting preset 9 is ignored while 8 is accepted.
    // RefreshGuard raises refreshFlag for its scope and clears it when the scope ends.
    DeviceModel m;
    EXPECT_EQ(m.live, defaultPreset());
    EXPECT_EQ(m.currentPreset(), 1);
    m.live.input(1).setMute(true);
    m.storeLiveInto(3);
    EXPECT_TRUE(m.preset(3).input(1).mute());
    EXPECT_FALSE(m.preset(1).input(1).mute());
    m.setCurrentPreset(9);
    EXPECT_EQ(m.currentPreset(), 1);
    m.setCurrentPreset(8);
    EXPECT_EQ(m.currentPreset(), 8);
    {
        RefreshGuard g(m);
        EXPECT_TRUE(m.refreshFlag);
    }
    EXPECT_FALSE(m.refreshFlag);
}
