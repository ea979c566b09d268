/*
 * Tests checkBackupBlocks and readBackupFile on backups built by deviceBackup, which makes them
 * look like images read from a device. It moves the configuration block into slot 32 and erases
 * the rest of the parameter area. Each case changes one thing in a fresh image and compares the
 * resulting BackupCheck field by field. The fields are the skipped slots, the offered presets with
 * nothing stored, and whether the configuration differs from the header's. sound() must be true
 * exactly when all three are empty. slot and put reach one parameter block's bytes by its slot
 * number.
 */
#include "presets/BackupCheck.h"
#include "presets/BackupImage.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace zax;

namespace {

constexpr int kConfigSlot = 32;

// A backup as one is read from a device: presets 1…8 in slots 0…31, the configuration block in
// slot 32 and the same configuration in the header, erased flash in the free slots. Presets 1…5
// are offered.
BackupImage deviceBackup()
{
    DeviceModel model;
    for (int p = 1; p <= kPresetCount; ++p)
        model.preset(p) = test::patternedImage(p);
    // makeOfflineBackup stores the live image into the current preset, which is 1 by default, so
    // setting live to preset 1 keeps every stored preset as patterned.
    model.live = model.preset(1);
    model.config = defaultGlobalConfig();
    model.config.setName("HALL");
    // Offering presets 1 to 5 is what makes an empty preset 4 a fault while an empty preset 6 is
    // allowed.
    for (int p = 1; p <= 5; ++p)
        model.config.setAvailablePreset(p, true);
    BackupImage img = makeOfflineBackup(model);
    // The parameter area: kParamSlots blocks of kParamBlockSize bytes at the front of the flash.
    auto area = img.flash().first(kParamSlots * kParamBlockSize);
    // Everything from slot 32 to the end of the parameter area becomes erased flash, 0xFF.
    std::fill(area.begin() + kConfigSlot * static_cast<std::ptrdiff_t>(kParamBlockSize), area.end(), 0xFF);
    // The configuration block is encoded from the header's own configuration, so block and header
    // agree in the sound image.
    const ParamBlock config = ParamBlock::encodeConfig(img.header().config, 3);
    std::ranges::copy(config.bytes, area.begin() + kConfigSlot * static_cast<std::ptrdiff_t>(kParamBlockSize));
    return img;
}

MutableByteSpan slot(BackupImage& img, int n)
{
    // Slot n starts n × kParamBlockSize bytes into the flash. n is widened to size_t before the
    // multiply.
    return img.flash().subspan(static_cast<std::size_t>(n) * kParamBlockSize, kParamBlockSize);
}

void put(BackupImage& img, int n, const ParamBlock& b)
{
    std::ranges::copy(b.bytes, slot(img, n).begin());
}

// Keeps only the slot numbers, so the cases can compare against plain lists.
std::vector<int> skippedSlots(const BackupCheck& c)
{
    std::vector<int> slots;
    for (const auto& s : c.skipped)
        slots.push_back(s.slot);
    return slots;
}

} // namespace

// The two damaged files of a field report: a good backup with one byte in every 997 flipped, and
// one whose first 8 KiB are good and the rest random. Read as they were, they showed 2,050 log
// entries (or 2,304 rows of garbage) and restored "successfully" with most presets gone.
TEST(BackupCheck, DamagedFilesAreRefusedNamingTheSkippedBlocks)
{
    // The undamaged image must read and check as sound, so the refusals below come from the damage
    // alone.
    const BackupImage good = deviceBackup();
    const auto read = readBackupFile(good.bytes());
    ASSERT_EQ(read.error, BackupFileError::None);
    EXPECT_TRUE(read.check.sound());

    Bytes flipped = good.bytes();
    // Inverts the bytes at indices 996, 1993, 2990 and so on: one byte in every 997.
    for (std::size_t i = 996; i < flipped.size(); i += 997)
        flipped[i] = static_cast<std::uint8_t>(~flipped[i]);
    Bytes randomTail = good.bytes();
    // A fixed seed makes the random tail the same on every run.
    std::mt19937 rng(7);
    for (std::size_t i = 8192; i < randomTail.size(); ++i)
        randomTail[i] = static_cast<std::uint8_t>(rng());

    // Both damaged files must be refused as Damaged rather than read.
    for (const Bytes* file : {&flipped, &randomTail}) {
        const auto r = readBackupFile(*file);
        ASSERT_EQ(r.error, BackupFileError::Damaged);
        EXPECT_FALSE(r.check.sound());
        // Beyond the 8 KiB only random bytes: every slot from 2 on is skipped.
        EXPECT_GE(r.check.skipped.size(), file == &flipped ? 30u : 41u);
    }
}

TEST(BackupCheck, WhatMakesAnImageUnsound)
{
    // The configuration the header is swapped for in one case. It differs from the block's only by
    // name.
    GlobalConfig renamed = deviceBackup().header().config;
    renamed.setName("OTHER");
    struct Case {
        const char* name;
        std::function<void(BackupImage&)> change;
        std::vector<int> skipped;
        std::vector<int> emptyPresets;
        // The slot whose configuration disagrees with the header. In both configuration cases this
        // is kConfigSlot.
        std::optional<int> configDiffers;
    };
    const Case cases[] = {
        {"sound", [](BackupImage&) {}, {}, {}, {}},
        {"a damaged block beside a sound older generation of it",
         [](BackupImage& img) {
             // Slot 5 is preset 2 section 1, since (2 − 1) × 4 + 1 = 5. Slot 40 gets an older
             // generation of that section with sequence 0, yet the damaged slot 5 is still
             // reported as skipped.
             put(img, 40, ParamBlock::encodePreset(test::patternedImage(9), 2, 1, 0));
             slot(img, 5)[700] ^= 0x10;
         },
         {5}, {}, {}},
        {"a sealed block whose field table does not fit",
         [](BackupImage& img) {
             ParamBlock b = ParamBlock::encodePreset(test::patternedImage(1), 2, 2);
             // The word at offset 16 opens the field table, so 0 there leaves a table that does
             // not fit. seal() then makes the checksum hold again, so only the table is at fault.
             writeU32(b.bytes, 16, 0);
             b.seal();
             put(img, 6, b);
         },
         {6}, {}, {}},
        {"a block of another kind that adds up is left alone",
         [](BackupImage& img) {
             ParamBlock b = ParamBlock::encodePreset(test::patternedImage(1), 1, 0);
             // Offset 4 holds the block id, and 94 names a preset that does not exist. A sealed
             // block with such an id is expected to pass without a report.
             writeU32(b.bytes, 4, 94);
             b.seal();
             put(img, 41, b);
         },
         {}, {}, {}},
        {"foreign bytes in a free slot", [](BackupImage& img) { slot(img, 41)[100] = 0x12; }, {41}, {}, {}},
        {"a uniform fill other than erased or zeroed", [](BackupImage& img) { std::ranges::fill(slot(img, 42), 0x55); },
         {42}, {}, {}},
        {"an offered preset with nothing stored",
         [](BackupImage& img) {
             // Slots 12 to 15 are preset 4's four sections. Erasing them leaves an offered preset
             // with nothing stored.
             for (int s = 12; s < 16; ++s)
                 std::ranges::fill(slot(img, s), 0xFF);
         },
         {}, {4}, {}},
        {"a preset that is not offered may be missing",
         [](BackupImage& img) {
             // Slots 20 to 23 are preset 6, which is not offered, so zeroing them is no fault.
             for (int s = 20; s < 24; ++s)
                 std::ranges::fill(slot(img, s), 0x00);
         },
         {}, {}, {}},
        {"a header that is not the image's configuration",
         [&](BackupImage& img) {
             BackupHeader h = img.header();
             h.config = renamed;
             img.setHeader(h);
         },
         {}, {}, kConfigSlot},
        {"a damaged configuration block (taken without a checksum)",
         [](BackupImage& img) { slot(img, kConfigSlot)[16 + 100] ^= 0x01; }, {}, {}, kConfigSlot},
    };
    for (const auto& c : cases) {
        BackupImage img = deviceBackup();
        c.change(img);
        // Checks only the flash against the header's configuration, without readBackupFile.
        const BackupCheck check = checkBackupBlocks(img.flash(), img.header().config);
        EXPECT_EQ(skippedSlots(check), c.skipped) << c.name;
        EXPECT_EQ(check.emptyPresets, c.emptyPresets) << c.name;
        EXPECT_EQ(check.configDiffers, c.configDiffers) << c.name;
        // sound() must agree with the three other fields, case by case.
        EXPECT_EQ(check.sound(), c.skipped.empty() && c.emptyPresets.empty() && !c.configDiffers) << c.name;
    }

    // A combined image: slot 5 is damaged, and slot 12 is 0xAA except for byte 3, so it is neither
    // a uniform fill nor a sound block. Slots 13 to 15 are erased, which leaves preset 4 empty.
    BackupImage img = deviceBackup();
    slot(img, 5)[700] ^= 0x10;
    std::ranges::fill(slot(img, 12), 0xAA);
    slot(img, 12)[3] = 0;
    for (int s = 13; s < 16; ++s)
        std::ranges::fill(slot(img, s), 0xFF);
    const BackupCheck check = checkBackupBlocks(img.flash(), img.header().config);
    // Each SkippedBlock gives the slot, the id read from the block and the fault. Slot 5 keeps id
    // 21, and slot 12's id word at offset 4 reads 0xAAAAAAAA.
    EXPECT_EQ(check.skipped, (std::vector<SkippedBlock>{{5, 21, BlockFault::Checksum}, {12, 0xAAAAAAAA, BlockFault::Checksum}}));
    EXPECT_EQ(check.emptyPresets, std::vector<int>{4});
}

// Reports name a skipped block by what its id says it holds.
TEST(BackupCheck, BlockIdsNameWhatABlockHolds)
{
    using Kind = BlockIdentity::Kind;
    // The ids that name something are preset × 10 + section, for presets 1 to 8 and sections 0 to
    // 3 (for example 83 is preset 8 section 3), and 500 for the configuration. Every other id, 0,
    // 9, 14, 90 and 0xAAAAAAAA among them, identifies as nothing.
    const std::pair<std::uint32_t, BlockIdentity> cases[] = {
        {10, {Kind::PresetSection, 1, 0}}, {21, {Kind::PresetSection, 2, 1}}, {83, {Kind::PresetSection, 8, 3}},
        {500, {Kind::Configuration}},      {0, {}},                           {9, {}},
        {14, {}} /* section 4 */,          {90, {}} /* preset 9 */,           {0xAAAAAAAA, {}},
    };
    for (const auto& [id, identity] : cases)
        EXPECT_EQ(identifyBlock(id), identity) << id;
}
