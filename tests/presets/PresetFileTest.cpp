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

TEST(PresetFile, ShortAndDamagedFilesAreRefused)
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
        EXPECT_NE(describe(r.error, r.damagedBlock).find("damaged"), std::string::npos);
    }
    Bytes longer = file;
    longer.push_back(0x42); // what follows the four blocks is not read
    EXPECT_EQ(readPresetFile(longer).error, PresetFileError::None);
}
