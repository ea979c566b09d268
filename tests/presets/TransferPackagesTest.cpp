/*
 * Checks the packet lists that drive a backup, a restore and a preset-file load. Each test checks
 * the port, length and last mark of every packet. It then decodes load packages with
 * parseLoadPackage and compares their payloads with the image, configuration or file blocks they
 * were built from.
 */
#include "presets/TransferPackages.h"

#include "presets/PresetFile.h"
#include "protocol/Message.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace zax;

TEST(TransferPackages, BackupRequests)
{
    const auto list = buildBackupRequests();
    // The addresses rise by 1024 from 0x08023800. Request 113, the last, therefore reads
    // 0x08023800 + 113 × 1024 = 0x0803FC00.
    ASSERT_EQ(list.size(), 114u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].port, 908);
        EXPECT_EQ(list[i].length, 38);
        // Every request carries a checksum byte, so that its payload bytes add up to zero.
        EXPECT_EQ(byteSum(list[i].payload), 0) << i;
        EXPECT_EQ(readU32(list[i].payload, 30), 0x08023800u + 1024u * i);
        EXPECT_EQ(list[i].lastMark, 0);
    }
    EXPECT_EQ(readU32(list.back().payload, 30), 0x0803FC00u);
}

TEST(TransferPackages, RestoreOfTwoPresets)
{
    DeviceModel model;
    model.preset(1) = test::patternedImage(1);
    model.preset(2) = test::patternedImage(2);
    BackupImage full = makeOfflineBackup(model);
    // Keep presets 1 and 2 (slots 0…7) and erase the rest of the parameter area.
    std::fill(full.flash().begin() + 8 * 2048, full.flash().begin() + 43 * 2048, 0xFF);
    GlobalConfig config;
    config.setName("HALL");

    const auto list = buildRestorePackages(full, config);
    // The list holds one configuration package (128), eight parts of preset 1 (129) and eight of
    // preset 2 (130). It ends with package 137, the only one carrying kLastPackageMark; the erased
    // presets send nothing.
    ASSERT_EQ(list.size(), 18u);
    for (const auto& p : list) {
        EXPECT_EQ(p.port, 907);
        EXPECT_EQ(p.length, 1066);
    }
    auto info = [&](std::size_t i) { return *parseLoadPackage(list[i].payload); };
    EXPECT_EQ(info(0).package, 128u);
    EXPECT_TRUE(std::equal(config.bytes.begin(), config.bytes.end(), info(0).payload.begin()));
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(info(static_cast<std::size_t>(i)).package, i <= 8 ? 129u : 130u);
        EXPECT_EQ(info(static_cast<std::size_t>(i)).part, static_cast<std::uint32_t>((i - 1) % 8));
        EXPECT_EQ(list[static_cast<std::size_t>(i)].lastMark, 0);
    }
    EXPECT_EQ(info(17).package, 137u);
    EXPECT_EQ(list[17].lastMark, kLastPackageMark);
    // Package 137 carries no data: every payload byte from 42 on is zero.
    EXPECT_TRUE(std::all_of(list[17].payload.begin() + 42, list[17].payload.end(), [](auto v) { return v == 0; }));

    // The parts rebuild the preset: inputs 1…4, 5…8, 9…12, 13…16, then the outputs.
    ConfigMap rebuilt = defaultPreset();
    // Parts 0…7 of preset 2 sit at list indices 9…16. Decoding them over the default preset must
    // give back the whole patterned image.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(decodePresetPart(info(static_cast<std::size_t>(9 + k)).payload, k, rebuilt));
    EXPECT_EQ(rebuilt, test::patternedImage(2));
    // There are only eight parts, so part index 8 is refused.
    EXPECT_FALSE(decodePresetPart(info(9).payload, 8, rebuilt));
}

TEST(TransferPackages, PartPayloadsStayInsideTheBlockAndThePackage)
{
    const ParamBlock out = ParamBlock::encodePreset(test::patternedImage(3), 1, 3);
    // A part payload is 80 leading bytes followed by four 229-byte records. For the odd part 7
    // those records are the block's records 4…7, starting at block offset 96 + 4 × 229.
    const Bytes odd = sectionPartPayload(out.bytes, 7);
    ASSERT_EQ(odd.size(), 80u + 4 * 229u);
    EXPECT_TRUE(std::equal(odd.begin() + 80, odd.end(), out.bytes.begin() + 96 + 4 * 229));

    ParamBlock wide = out;
    // With a stride of 1000, part 0 is clipped to the 1024-byte package limit. Part 1's records
    // would start beyond the 2048-byte block, so only its 80 leading bytes remain.
    writeU32(wide.bytes, 20, 1000); // a stride no package can carry four of
    EXPECT_EQ(sectionPartPayload(wide.bytes, 0).size(), 1024u);
    EXPECT_EQ(sectionPartPayload(wide.bytes, 1).size(), 80u); // records 4…7 lie beyond the block
    ParamBlock many = out;
    writeU32(many.bytes, 16, 0xFFFFFFFF);
    EXPECT_EQ(sectionPartPayload(many.bytes, 0).size(), 1024u); // the table alone, clipped
    // A span of only 20 bytes yields no payload at all.
    EXPECT_TRUE(sectionPartPayload(ByteSpan(out.bytes).first(20), 0).empty());
}

TEST(TransferPackages, PresetFileLoad)
{
    const Bytes file = encodePresetFile(test::patternedImage(6));
    // Loading into preset 4 gives eight parts numbered 132 and a closing 137. No packet carries
    // the last mark, so the link is not dropped.
    const auto list = buildPresetLoadPackages(4, file);
    ASSERT_EQ(list.size(), 9u);
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto info = *parseLoadPackage(list[k].payload);
        EXPECT_EQ(list[k].port, 907);
        EXPECT_EQ(list[k].length, 1066);
        EXPECT_EQ(list[k].lastMark, 0); // the link stays up afterwards
        EXPECT_EQ(list[k].payload[29], 0);
        EXPECT_EQ(info.package, k < 8 ? 132u : 137u);
        EXPECT_EQ(info.part, k < 8 ? k : 0u);
    }
    // Load part 2 carries block 1's table and records 0…3 (inputs 9…12).
    const auto part2 = *parseLoadPackage(list[2].payload);
    // The payload is compared with block 1 from its offset 16, at file offset 2048 + 16.
    EXPECT_TRUE(std::equal(part2.payload.begin(), part2.payload.begin() + 68 + 4 * 160, file.begin() + 2048 + 16));
    // A file one byte short of 8192 yields no packages rather than a partial load.
    EXPECT_TRUE(buildPresetLoadPackages(4, ByteSpan(file).first(8191)).empty());
}
