/*
 * Tests ParamBlock encoding and scanBlocks. scanBlocks walks a flash image slot by slot and
 * records which slot to use for each preset section and for the configuration. decodePreset then
 * rebuilds a preset from those choices and keeps defaultPreset() values wherever no block was
 * chosen or a record lies outside its block. The Flash helper starts as erased flash and places
 * encoded blocks at chosen slots. The cases fix the rules: the greater signed sequence wins, a tie
 * keeps the lower slot, a block failing its checksum is passed over, and ids that name no section
 * are ignored.
 */
#include "presets/BlockScan.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zax;

namespace {

// A flash image with blocks written into chosen slots.
struct Flash {
    // kFlashImageSize bytes of 0xFF, the value of erased flash.
    Bytes bytes = Bytes(kFlashImageSize, 0xFF);
    void put(int slot, const ParamBlock& b)
    {
        // The block is copied to slot × kParamBlockSize; the slot is widened before the multiply.
        std::ranges::copy(b.bytes, bytes.begin() + slot * static_cast<std::ptrdiff_t>(kParamBlockSize));
    }
};

} // namespace

TEST(ParamBlock, EncodingLayoutAndChecksum)
{
    const ConfigMap image = test::patternedImage(3);
    for (int s = 0; s < kSectionsPerPreset; ++s) {
        // Preset 6 section s gets id 60 + s and, by default, sequence 1.
        const ParamBlock b = ParamBlock::encodePreset(image, 6, s);
        EXPECT_EQ(b.sequence(), 1);
        EXPECT_EQ(b.id(), static_cast<std::uint32_t>(60 + s));
        EXPECT_TRUE(b.checksumOk());
        // The bytes of a sealed block sum to 0 under byteSum.
        EXPECT_EQ(byteSum(b.bytes), 0);
        // Bytes 9 to 15 of the 16-byte block header are zero.
        EXPECT_TRUE(std::all_of(b.bytes.begin() + 9, b.bytes.begin() + 16, [](auto v) { return v == 0; }));
        const FieldTable& t = builtinTable(sectionKind(s));
        // The field table starts at offset 16 and equals the built-in table for the section's
        // kind.
        EXPECT_EQ(parseFieldTable(ByteSpan(b.bytes).subspan(16)), t);
        // Record r of the section sits at 16 + table + r × stride, byte for byte.
        const std::size_t first = 16 + t.encodedSize();
        // Eight records follow the table, each stride bytes long, and the rest of the block must
        // be zero.
        const std::size_t end = first + 8 * t.stride;
        for (int r = 0; r < 8; ++r) {
            const ByteSpan rec = recordBytes(image, sectionKind(s), sectionFirstChannel(s) + r);
            EXPECT_TRUE(std::equal(rec.begin(), rec.end(), b.bytes.begin() + static_cast<std::ptrdiff_t>(first + r * t.stride)))
                << "section " << s << " record " << r;
        }
        EXPECT_TRUE(std::all_of(b.bytes.begin() + static_cast<std::ptrdiff_t>(end), b.bytes.end(), [](auto v) { return v == 0; }));
    }
    ParamBlock broken = ParamBlock::encodePreset(image, 1, 0);
    // One flipped bit is enough to fail the checksum.
    broken.bytes[500] ^= 1;
    EXPECT_FALSE(broken.checksumOk());
}

TEST(BlockScan, ImageToBlocksToImage)
{
    Flash f;
    const ConfigMap image = test::patternedImage(9);
    for (int s = 0; s < 4; ++s)
        f.put(10 + s, ParamBlock::encodePreset(image, 2, s));
    const BlockScan scan = scanBlocks(f.bytes);
    EXPECT_EQ(decodePreset(2, f.bytes, scan), image);
    EXPECT_EQ(decodePreset(1, f.bytes, scan), defaultPreset()); // nothing stored: the default
    EXPECT_EQ(scan.section(2, 3), (BlockRef{13, 1}));
    EXPECT_FALSE(scan.config);
}

TEST(BlockScan, NewestSoundBlockWins)
{
    const ConfigMap older = test::patternedImage(1), newer = test::patternedImage(2);
    struct Case {
        const char* name;
        int seqA, seqB;   // preset 3 section 2 in slots 5 (A, older image) and 20 (B, newer image)
        bool breakA, breakB;
        std::optional<int> slot; // slot chosen
    };
    // In the signed case, sequence −1 is read as less than 1, so slot 5 wins; an unsigned reading
    // would have chosen slot 20.
    const Case cases[] = {
        {"greater sequence", 7, 9, false, false, 20},
        {"greater sequence in the lower slot", 9, 7, false, false, 5},
        {"tie keeps the lower slot", 9, 9, false, false, 5},
        {"newer one fails its checksum", 7, 9, false, true, 5},
        {"signed comparison", 1, -1, false, false, 5},
        {"both fail", 7, 9, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Flash f;
        ParamBlock a = ParamBlock::encodePreset(older, 3, 2, c.seqA);
        ParamBlock b = ParamBlock::encodePreset(newer, 3, 2, c.seqB);
        if (c.breakA)
            a.bytes[100] ^= 0x40;
        if (c.breakB)
            b.bytes[100] ^= 0x40;
        f.put(5, a);
        f.put(20, b);
        const BlockScan scan = scanBlocks(f.bytes);
        const auto& ref = scan.section(3, 2);
        ASSERT_EQ(ref.has_value(), c.slot.has_value()) << c.name;
        const ConfigMap decoded = decodePreset(3, f.bytes, scan);
        if (!c.slot) {
            EXPECT_EQ(decoded, defaultPreset()) << c.name;
            continue;
        }
        EXPECT_EQ(ref->slot, *c.slot) << c.name;
        const ConfigMap& want = *c.slot == 5 ? older : newer;
        // Only section 2 was stored, so output 1 comes from the chosen image while input 1 stays
        // at its default.
        EXPECT_TRUE(std::ranges::equal(decoded.output(1).bytes(), want.output(1).bytes())) << c.name;
        EXPECT_TRUE(std::ranges::equal(decoded.input(1).bytes(), defaultPreset().input(1).bytes())) << c.name;
    }
}

TEST(BlockScan, ConfigurationBlockAndForeignIds)
{
    Flash f;
    GlobalConfig c1, c2;
    c1.setName("OLD");
    c2.setName("NEW");
    ParamBlock unsealed = ParamBlock::encodeConfig(c2, 4);
    unsealed.bytes[8] ^= 0x55; // the configuration block is taken without a checksum test
    // Slot 0 has sequence 3 and slot 42 sequence 4, so slot 42's changed block still wins.
    f.put(0, ParamBlock::encodeConfig(c1, 3));
    f.put(42, unsealed);
    ParamBlock foreign = ParamBlock::encodePreset(test::patternedImage(5), 1, 0);
    // Ids 94 and 14 name neither a preset nor a section, so no section is recorded, although both
    // blocks are sealed.
    writeU32(foreign.bytes, 4, 94); // preset 9 does not exist
    foreign.seal();
    f.put(7, foreign);
    ParamBlock section4 = ParamBlock::encodePreset(test::patternedImage(5), 1, 0);
    writeU32(section4.bytes, 4, 14); // section 4 does not exist
    section4.seal();
    f.put(8, section4);

    const BlockScan scan = scanBlocks(f.bytes);
    ASSERT_TRUE(scan.config);
    EXPECT_EQ(scan.config->slot, 42);
    EXPECT_EQ(configFromBlock(slotBytes(f.bytes, 42)).name(), "NEW");
    EXPECT_TRUE(std::ranges::none_of(scan.sections, [](const auto& s) { return s.has_value(); }));
    // Slot 42 ends at 88,064: a shorter image simply has fewer slots.
    const BlockScan shorter = scanBlocks(ByteSpan(f.bytes).first(43 * 2048 - 1));
    // With slot 42 cut short, only slot 0's configuration block is found.
    ASSERT_TRUE(shorter.config);
    EXPECT_EQ(shorter.config->slot, 0);
}

TEST(BlockScan, MalformedTablesStayInsideTheBlock)
{
    // A block whose table announces more fields than the block holds, and one whose stride
    // reaches far beyond it: the sections decode to what fits, and never read outside.
    Flash f;
    ParamBlock many = ParamBlock::encodePreset(test::patternedImage(4), 1, 0);
    // The field table at offset 16 announces 100000 fields.
    writeU32(many.bytes, 16, 100000);
    many.seal();
    ParamBlock wide = ParamBlock::encodePreset(test::patternedImage(4), 1, 2);
    // The word at offset 20, the stride, becomes the largest positive 32-bit value, so every
    // record after the first would start far past the block.
    writeU32(wide.bytes, 20, 0x7FFFFFFF);
    wide.seal();
    f.put(41, many);
    f.put(42, wide);
    const BlockScan scan = scanBlocks(f.bytes);
    // Both sealed blocks are still chosen. Only their decoding is held to what fits.
    ASSERT_TRUE(scan.section(1, 0) && scan.section(1, 2));
    const ConfigMap decoded = decodePreset(1, f.bytes, scan);
    EXPECT_EQ(decoded.input(1).name(), defaultPreset().input(1).name());
    // Record 0 of the wide block is whole; records 1…7 lie beyond the block.
    EXPECT_TRUE(std::ranges::equal(decoded.output(1).bytes(), test::patternedImage(4).output(1).bytes()));
    EXPECT_TRUE(std::ranges::equal(decoded.output(2).bytes(), defaultPreset().output(2).bytes()));
}
