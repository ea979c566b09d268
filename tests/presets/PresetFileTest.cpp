#include "presets/PresetFile.h"

#include "presets/ParamBlock.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace zax;

TEST(PresetFile, RoundTripAndLayout)
{
    const ConfigMap image = test::patternedImage(5);
    const Bytes file = encodePresetFile(image);
    ASSERT_EQ(file.size(), 8192u);
    for (int s = 0; s < 4; ++s) {
        const ByteSpan block = ByteSpan(file).subspan(static_cast<std::size_t>(s) * 2048, 2048);
        EXPECT_EQ(blockId(block), static_cast<std::uint32_t>(10 + s)); // preset 1's ids, whatever the slot
        EXPECT_EQ(blockSequence(block), 1);
        EXPECT_TRUE(blockChecksumOk(block));
    }
    const auto r = readPresetFile(file);
    ASSERT_EQ(r.error, PresetFileError::None);
    EXPECT_EQ(r.image, image);
}

TEST(PresetFile, BlocksAreTakenByPosition)
{
    // A file whose blocks carry other ids and sequences loads all the same.
    Bytes file = encodePresetFile(test::patternedImage(2));
    for (int s = 0; s < 4; ++s) {
        const MutableByteSpan block = MutableByteSpan(file).subspan(static_cast<std::size_t>(s) * 2048, 2048);
        writeU32(block, 0, 77);
        writeU32(block, 4, static_cast<std::uint32_t>(50 + s));
        block[8] = 0;
        block[8] = static_cast<std::uint8_t>(0x100 - byteSum(block));
    }
    const auto r = readPresetFile(file);
    ASSERT_EQ(r.error, PresetFileError::None);
    EXPECT_EQ(r.image, test::patternedImage(2));
}

TEST(PresetFile, AnInputTableWithoutAFieldLeavesItAtItsDefault)
{
    // Block 0 written by a firmware whose input table ends before the master volume field.
    ConfigMap source = test::patternedImage(8);
    Bytes file = encodePresetFile(source);
    ParamBlock b = ParamBlock::encodePreset(source, 1, 0);
    FieldTable shorter = inputFieldTable();
    shorter.fields.pop_back();
    std::fill(b.bytes.begin() + 16, b.bytes.end(), 0);
    shorter.encodeInto(MutableByteSpan(b.bytes).subspan(16));
    for (int r = 0; r < 8; ++r) {
        const ByteSpan rec = source.input(1 + r).bytes();
        std::ranges::copy(rec, b.bytes.begin() + 16 + 64 + r * 160);
    }
    b.seal();
    std::ranges::copy(b.bytes, file.begin());
    const auto read = readPresetFile(file);
    ASSERT_EQ(read.error, PresetFileError::None);
    EXPECT_EQ(read.image.masterVolume(), defaultPreset().masterVolume());
    EXPECT_EQ(read.image.masterMute(), source.masterMute());
    EXPECT_EQ(read.image.input(8).name(), source.input(8).name());
    EXPECT_EQ(read.image.input(9).bytes()[in::masterVolume], source.input(9).bytes()[in::masterVolume]);
}

TEST(PresetFile, FilesOfAnotherSizeAndDamagedFilesAreRefused)
{
    const Bytes file = encodePresetFile(test::patternedImage(1));
    EXPECT_EQ(readPresetFile(ByteSpan(file).first(8191)).error, PresetFileError::TooShort);
    EXPECT_EQ(readPresetFile(Bytes{}).error, PresetFileError::TooShort);
    for (int block = 0; block < 4; ++block) {
        Bytes damaged = file;
        damaged[static_cast<std::size_t>(block) * 2048 + 700] ^= 0x01;
        const auto r = readPresetFile(damaged);
        EXPECT_EQ(r.error, PresetFileError::Damaged) << block;
        EXPECT_EQ(r.damagedBlock, block);
        EXPECT_EQ(r.fault, BlockFault::Checksum);
    }
    // Whatever follows four sound blocks, a longer file is not a preset file: rewriting it after an
    // edit would drop the rest.
    Bytes longer = file;
    longer.push_back(0x42);
    EXPECT_EQ(readPresetFile(longer).error, PresetFileError::TooLong);
    EXPECT_EQ(readPresetFile(file).error, PresetFileError::None);
}

namespace {

// A sound preset file with block `s` changed by `edit` and sealed again, so that only its
// structure is wrong.
template <class Edit>
Bytes withBlock(int s, Edit edit)
{
    Bytes file = encodePresetFile(test::patternedImage(4));
    ParamBlock b;
    std::copy_n(file.begin() + s * 2048, 2048, b.bytes.begin());
    edit(b);
    b.seal();
    std::ranges::copy(b.bytes, file.begin() + s * 2048);
    return file;
}

} // namespace

TEST(PresetFile, BlocksThatAddUpButHoldNoPresetSectionAreRefused)
{
    // 2,048 bytes of 0x00 or of 0xFF add up to 0 modulo 256: the checksum alone takes them.
    struct Case {
        const char* name;
        Bytes file;
        int block;
        BlockFault fault;
    };
    const Case cases[] = {
        {"all zeros", Bytes(8192, 0x00), 0, BlockFault::Blank},
        {"all 0xFF", Bytes(8192, 0xFF), 0, BlockFault::Blank},
        {"one zeroed block", withBlock(3, [](ParamBlock& b) { b.bytes.fill(0); }), 3, BlockFault::Blank},
        {"another section's block", withBlock(1, [](ParamBlock& b) { writeU32(b.bytes, 4, 12); }), 1, BlockFault::WrongId},
        {"preset 9", withBlock(0, [](ParamBlock& b) { writeU32(b.bytes, 4, 90); }), 0, BlockFault::WrongId},
        {"configuration block", withBlock(2, [](ParamBlock& b) { writeU32(b.bytes, 4, 500); }), 2, BlockFault::WrongId},
        {"no fields", withBlock(2, [](ParamBlock& b) { writeU32(b.bytes, 16, 0); }), 2, BlockFault::FieldTable},
        {"table cut off", withBlock(0, [](ParamBlock& b) { writeU32(b.bytes, 16, 1000); }), 0, BlockFault::FieldTable},
        {"records beyond the block", withBlock(3, [](ParamBlock& b) { writeU32(b.bytes, 20, 300); }), 3, BlockFault::FieldTable},
        {"zero stride", withBlock(1, [](ParamBlock& b) { writeU32(b.bytes, 20, 0); }), 1, BlockFault::FieldTable},
        {"field beyond the stride", withBlock(0, [](ParamBlock& b) { writeU32(b.bytes, 24 + 4 * 14, 0x0102009F); }), 0,
         BlockFault::FieldTable},
        {"unknown element size", withBlock(2, [](ParamBlock& b) { writeU32(b.bytes, 24, 0x01030000); }), 2,
         BlockFault::FieldTable},
    };
    for (const auto& c : cases) {
        const auto r = readPresetFile(c.file);
        EXPECT_EQ(r.error, PresetFileError::Malformed) << c.name;
        EXPECT_EQ(r.damagedBlock, c.block) << c.name;
        EXPECT_EQ(r.fault, c.fault) << c.name;
    }
    // An absent field may carry any size; a stride larger than the fields is fine while the eight
    // records fit.
    const Bytes roomy = withBlock(0, [](ParamBlock& b) {
        writeU32(b.bytes, 20, 200);
        writeU32(b.bytes, 24 + 4 * 1, 0x00FFFFFF);
    });
    EXPECT_EQ(readPresetFile(roomy).error, PresetFileError::None);
}
