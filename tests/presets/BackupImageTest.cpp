/*
 * Tests BackupImage's file layout and the functions around it. Header fields sit at fixed byte
 * offsets, makeOfflineBackup turns a DeviceModel into a backup, and readBackupFile refuses bad
 * files. On the device path, beginDeviceBackup, storePage and finishDeviceBackup build an image
 * page by page, and finishDeviceBackup must run after the pages are stored because it fills the
 * header's configuration from the newest configuration block. The offline round trip goes from
 * model to image, through readBackupFile, restoreIntoModel and openOffline, to a viewer model
 * compared preset by preset. restoredConfig stamps a shortened file name into the configuration.
 */
#include "presets/BackupImage.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zax;

TEST(BackupImage, HeaderLayout)
{
    BackupImage img;
    BackupHeader h;
    h.config.setName("ZAX-1");
    h.info.setDeviceType("MX1616");
    h.firmwareVersion = 0x01020304;
    h.cpuId = {0x11223344, 0x55667788, 0x99AABBCC};
    h.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    img.setHeader(h);
    const Bytes& b = img.bytes();
    // 133560 bytes are 2488 for the header, whose unused tail from byte 1450 must be zero, plus
    // the 131072 flash bytes that storePage accepts.
    ASSERT_EQ(b.size(), 133560u);
    EXPECT_EQ(readText(b, 364, 16), "ZAX-1");
    EXPECT_EQ(readText(b, 984, 20), "MX1616");
    // Offset 1424 holds the format version. It reads 3 although the test never set it.
    EXPECT_EQ(readU32(b, 1424), 3u);
    EXPECT_EQ(readU32(b, 1428), 0x01020304u);
    EXPECT_EQ(readU32(b, 1432), 0x11223344u);
    // The three CPU id words lie at 1432, 1436 and 1440, and the six MAC bytes at 1444 to 1449.
    EXPECT_EQ(readU32(b, 1440), 0x99AABBCCu);
    EXPECT_EQ(b[1444], 0x00);
    EXPECT_EQ(b[1449], 0x5E);
    EXPECT_TRUE(std::all_of(b.begin() + 1450, b.begin() + 2488, [](auto v) { return v == 0; }));
    // Reading the header back gives exactly what was set.
    EXPECT_EQ(img.header(), h);
}

TEST(BackupImage, OfflineBackupRoundTrip)
{
    DeviceModel model;
    for (int p = 1; p <= kPresetCount; ++p)
        model.preset(p) = test::patternedImage(p);
    // Preset 5 is current and the live image differs from its stored copy, so the test can show
    // the live image is stored before the backup is taken.
    model.setCurrentPreset(5);
    model.live = test::patternedImage(50); // edited since the last store
    model.config.setName("HALL");
    model.config.setPresetName(2, "SPEECH");
    model.info.setDeviceType("MX");

    const BackupImage img = makeOfflineBackup(model);
    EXPECT_EQ(model.preset(5), test::patternedImage(50)); // the live image was stored first
    EXPECT_EQ(model.config.currentPreset(), 5);
    ASSERT_EQ(img.bytes().size(), kBackupFileSize);
    const BackupHeader h = img.header();
    EXPECT_EQ(h.formatVersion, 3u);
    // The offline backup carries firmware version 0.
    EXPECT_EQ(h.firmwareVersion, 0u);
    EXPECT_EQ(h.info.deviceType(), "MX");

    // Blocks in slots 0…31 in preset, section order; no configuration block.
    const BlockScan scan = scanBlocks(img.flash());
    // Preset p section s sits in slot (p − 1) × 4 + s. For example, preset 3 section 2 is in slot
    // 10.
    for (int p = 1; p <= kPresetCount; ++p)
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(scan.section(p, s), (BlockRef{(p - 1) * 4 + s, 1}));
    EXPECT_FALSE(scan.config);
    // No log is known off line: the ring and MAC pages read as erased flash, the rest is zero.
    EXPECT_TRUE(std::ranges::all_of(img.logRing(), [](auto v) { return v == 0xFF; }));
    EXPECT_TRUE(std::ranges::all_of(img.macPages(), [](auto v) { return v == 0xFF; }));
    // The flash is zero between slot 32 (32 × 2048 bytes in) and the log ring, and again after the
    // first 1024 bytes of the second MAC page.
    EXPECT_TRUE(std::all_of(img.flash().begin() + 32 * 2048, img.flash().begin() + flashOffset(kLogRingAddress),
                            [](auto v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(img.flash().begin() + flashOffset(kMacPageAddress2) + 1024, img.flash().end(),
                            [](auto v) { return v == 0; }));

    // Opened off line (the viewer): every preset, the configuration and the current preset.
    auto read = readBackupFile(img.bytes());
    ASSERT_EQ(read.error, BackupFileError::None);
    DeviceModel viewer;
    // Both calls are needed for the viewer to end up with the presets, the configuration, the
    // current preset and its live image.
    restoreIntoModel(read.image, "hall.zax", viewer);
    openOffline(read.image, viewer);
    for (int p = 1; p <= kPresetCount; ++p)
        EXPECT_EQ(viewer.preset(p), model.preset(p)) << "preset " << p;
    EXPECT_EQ(viewer.currentPreset(), 5);
    EXPECT_EQ(viewer.live, test::patternedImage(50));
    EXPECT_EQ(viewer.config.name(), "HALL");
    EXPECT_EQ(viewer.config.presetName(2), "SPEECH");
    EXPECT_EQ(viewer.info.deviceType(), "MX");
}

TEST(BackupImage, FilesRefusedWithoutChange)
{
    DeviceModel model;
    BackupImage img = makeOfflineBackup(model);
    // One byte short of kBackupFileSize is TooShort.
    EXPECT_EQ(readBackupFile(ByteSpan(img.bytes()).first(kBackupFileSize - 1)).error, BackupFileError::TooShort);
    // Versions on both sides of 3, and 0, are WrongVersion, and the version read is reported back.
    for (std::uint32_t version : {2u, 4u, 0u}) {
        Bytes file = img.bytes();
        writeU32(file, 1424, version);
        const auto r = readBackupFile(file);
        EXPECT_EQ(r.error, BackupFileError::WrongVersion) << version;
        EXPECT_EQ(r.version, version);
    }
    // Longer files are read up to the image's size.
    Bytes longer = img.bytes();
    // Ten extra bytes are ignored, and the image read equals the original.
    longer.resize(kBackupFileSize + 10, 0xAB);
    const auto r = readBackupFile(longer);
    ASSERT_EQ(r.error, BackupFileError::None);
    EXPECT_EQ(r.image, img);
}

TEST(BackupImage, DeviceBackupTakesTheNewestConfigurationBlock)
{
    const std::array<std::uint32_t, 3> id{1, 2, 3};
    const std::array<std::uint8_t, 6> mac{1, 2, 3, 4, 5, 6};
    // Records the device info, firmware, CPU id and MAC. The header's configuration is filled in
    // later by finishDeviceBackup.
    BackupImage img = beginDeviceBackup(DeviceInfoBlock{}, 0x02000105, id, mac);
    finishDeviceBackup(img); // no configuration block at all
    // With no configuration block stored, the header falls back to defaultGlobalConfig(): block
    // size 984, current preset 1, and only preset 1 offered.
    EXPECT_EQ(img.header().config, defaultGlobalConfig());
    const GlobalConfig d = defaultGlobalConfig();
    EXPECT_EQ(d.blockSize(), 984);
    EXPECT_EQ(d.currentPreset(), 1);
    EXPECT_TRUE(d.availablePreset(1));
    EXPECT_FALSE(d.availablePreset(2));

    GlobalConfig older, newer;
    older.setName("OLD");
    newer.setName("NEW");
    // The newer block (sequence 11) goes into the lower slot 3 and the older (10) into slot 30, so
    // the choice is by sequence, not by slot order.
    const ParamBlock a = ParamBlock::encodeConfig(older, 10), b = ParamBlock::encodeConfig(newer, 11);
    // Pages arrive one kilobyte at a time: a block spans two pages.
    for (int half = 0; half < 2; ++half) {
        const std::uint32_t at = static_cast<std::uint32_t>(half * 1024);
        // Each address is kFlashBase + slot × 2048 + half × 1024.
        EXPECT_TRUE(img.storePage(kFlashBase + 3 * 2048 + at, ByteSpan(b.bytes).subspan(at, 1024)));
        EXPECT_TRUE(img.storePage(kFlashBase + 30 * 2048 + at, ByteSpan(a.bytes).subspan(at, 1024)));
    }
    finishDeviceBackup(img);
    EXPECT_EQ(img.header().config.name(), "NEW");
    EXPECT_EQ(img.header().firmwareVersion, 0x02000105u);
    EXPECT_EQ(img.header().cpuId, id);
    EXPECT_EQ(img.header().mac, mac);

    const Bytes page(1024, 1);
    // storePage refuses an address below the flash, one off a page start, one at or beyond 131072
    // bytes in, and a page shorter than 1024 bytes.
    EXPECT_FALSE(img.storePage(kFlashBase - 1024, page));
    EXPECT_FALSE(img.storePage(kFlashBase + 100, page));         // not a page start
    EXPECT_FALSE(img.storePage(kFlashBase + 131072, page));      // past the image
    EXPECT_FALSE(img.storePage(kFlashBase, ByteSpan(page).first(1000)));
    EXPECT_TRUE(img.storePage(0x0803FC00, page));                 // the last page of a backup
}

TEST(BackupImage, RestoreStampsTheFileName)
{
    BackupImage img;
    BackupHeader h;
    h.config.setFilename("s123456789");
    img.setHeader(h);
    struct Case {
        std::string file, field;
    };
    // The field is "l" followed by at most the first 8 bytes of the file name, so "studio.zax"
    // gives "lstudio.z". The last case is cut to 7 bytes so that no character is split.
    const Case cases[] = {
        {"studio.zax", "lstudio.z"},
        {"ab", "lab"},                       // zero-padded, no trace of the older name
        {"\xC9\xF9\xD2\xF4\xCC\xA8\xC5\xE4\xD6\xC3.zax", "l\xC9\xF9\xD2\xF4\xCC\xA8\xC5\xE4"},
        {"abc\xC9\xF9\xD2\xF4\xCC\xA8", "labc\xC9\xF9\xD2\xF4"}, // never half a character
    };
    // restoredConfig replaces the older name "s123456789" entirely.
    for (const auto& c : cases)
        EXPECT_EQ(restoredConfig(img, c.file).filename(), c.field) << c.file;
}

TEST(BackupImage, FlashStrings)
{
    BackupImage img;
    // The serial is written into an 84-byte field and the configuration file name into a 10-byte
    // field, at their flash addresses.
    writeText(img.flash(), flashOffset(kSerialAddress), 84, "SN2018-0042");
    writeText(img.flash(), flashOffset(kConfigFilenameAddress), 10, "lhall");
    EXPECT_EQ(img.serialNumber(), "SN2018-0042");
    EXPECT_EQ(img.configFilename(), "lhall");
    // The log ring is 18432 bytes and the two MAC pages together are 2048.
    EXPECT_EQ(img.logRing().size(), 18432u);
    EXPECT_EQ(img.macPages().size(), 2048u);
}

TEST(BackupImage, ImagesWithoutAnyParameterBlockAreRefused)
{
    // A valid header over a parameter area that holds nothing a device could have written:
    // restoring it would send the header's configuration and the end package, and report success.
    DeviceModel model;
    const BackupImage good = makeOfflineBackup(model);
    auto withArea = [&](auto fill) {
        Bytes file = good.bytes();
        // The first 43 slots of 2048 bytes after the header, slots 0 to 42, filled by each variant
        // on its own copy of the file.
        MutableByteSpan area = MutableByteSpan(file).subspan(kBackupHeaderSize, 43 * 2048);
        fill(area);
        return file;
    };
    auto sealedAt = [](MutableByteSpan area, int slot, const ParamBlock& b) {
        std::ranges::copy(b.bytes, area.begin() + slot * 2048);
    };
    // A sealed preset block whose field table is 0, and a configuration block of a blank
    // GlobalConfig; the case that holds only these two is still refused.
    ParamBlock noTable = ParamBlock::encodePreset(test::patternedImage(1), 2, 1);
    writeU32(noTable.bytes, 16, 0);
    noTable.seal();
    ParamBlock blankConfig = ParamBlock::encodeConfig(GlobalConfig{});
    const Bytes refused[] = {
        withArea([](MutableByteSpan a) { std::fill(a.begin(), a.end(), 0x00); }),
        withArea([](MutableByteSpan a) { std::fill(a.begin(), a.end(), 0xFF); }),
        withArea([&](MutableByteSpan a) {
            std::fill(a.begin(), a.end(), 0xFF);
            sealedAt(a, 5, noTable);
            sealedAt(a, 6, blankConfig);
        }),
    };
    for (const Bytes& file : refused) {
        const auto r = readBackupFile(file);
        // An all-zero area, an all-erased area and one with only those two blocks are all
        // NoBlocks.
        EXPECT_EQ(r.error, BackupFileError::NoBlocks);
    }

    // One sound block of either kind is enough: a device's image always holds its configuration
    // (the one its header carries), an offline backup only presets.
    const Bytes accepted[] = {
        withArea([&](MutableByteSpan a) {
            std::fill(a.begin(), a.end(), 0xFF);
            // A single configuration block, with sequence 7 in slot 42 over erased flash, is
            // enough.
            sealedAt(a, 42, ParamBlock::encodeConfig(good.header().config, 7));
        }),
        withArea([&](MutableByteSpan a) {
            std::fill(a.begin(), a.end(), 0x00);
            // A single preset block, preset 8 section 3 in slot 17 over zeros, is also enough.
            sealedAt(a, 17, ParamBlock::encodePreset(test::patternedImage(2), 8, 3));
        }),
    };
    for (const Bytes& file : accepted)
        EXPECT_EQ(readBackupFile(file).error, BackupFileError::None);
}
