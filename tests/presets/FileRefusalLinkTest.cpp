// Files refused by the link before anything reaches the model or the device: a blank or oversized
// preset file, a backup whose flash image holds no parameter block and a damaged backup, on and off
// line.

#include "support/LinkFakes.h"
#include "support/RecordingObserver.h"

#include "link/DeviceLink.h"
#include "presets/BackupImage.h"
#include "presets/PresetFile.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

struct FileRefusal : ::testing::TestWithParam<bool> {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    RecordingObserver observer;
    MemoryFiles files;
    MemorySettings settings;
    DeviceLink link{model, transport, log, observer, files, settings};

    void SetUp() override
    {
        transport.active = GetParam();
        files.failWith = FileFailure::Other;
        for (int p = 1; p <= kPresetCount; ++p)
            model.preset(p) = zax::test::patternedImage(p);
        model.live = model.preset(1);
        model.config.setName("KEEP");
    }

    void expectUntouched(const Outcome& o, const DeviceModel& before)
    {
        ASSERT_FALSE(o.ok());
        EXPECT_TRUE(transport.sent.empty()) << transport.sent.size() << " datagrams sent";
        EXPECT_FALSE(link.transfer().busy());
        EXPECT_EQ(model.presets, before.presets);
        EXPECT_EQ(model.live, before.live);
        EXPECT_EQ(model.config, before.config);
    }
};

} // namespace

TEST_P(FileRefusal, BlankPresetFiles)
{
    const DeviceModel before = model;
    for (std::uint8_t fill : {0x00, 0xFF}) {
        const Outcome o = link.loadPresetFile(1, Bytes(kPresetFileSize, fill));
        expectUntouched(o, before);
        EXPECT_EQ(o.problem().code, ProblemCode::PresetFileMalformed);
        EXPECT_EQ(o.problem().block, 0);
    }
}

TEST_P(FileRefusal, PresetFilesLongerThanTheFormat)
{
    const DeviceModel before = model;
    Bytes file = encodePresetFile(zax::test::patternedImage(5));
    file.resize(file.size() + 4096, 0x5A);
    const Outcome o = link.loadPresetFile(model.currentPreset(), file);
    expectUntouched(o, before);
    EXPECT_EQ(o.problem().code, ProblemCode::PresetFileTooLong);
}

TEST_P(FileRefusal, BackupWithoutParameterBlocks)
{
    DeviceModel source;
    source.config.setName("OTHER");
    Bytes file = makeOfflineBackup(source).bytes();
    std::fill(file.begin() + kBackupHeaderSize, file.end(), 0x00);
    const DeviceModel before = model;
    const Outcome o = link.restoreFromFile(file, "blank.zax");
    expectUntouched(o, before);
    EXPECT_EQ(o.problem().code, ProblemCode::BackupFileNoBlocks);
}

// The console's restore and its offline viewer alike: a damaged image is neither sent nor shown
// in part, and the problem names the first block that would have been skipped.
TEST_P(FileRefusal, DamagedBackup)
{
    DeviceModel source;
    for (int p = 1; p <= kPresetCount; ++p)
        source.preset(p) = zax::test::patternedImage(10 + p);
    Bytes file = makeOfflineBackup(source).bytes();
    for (const int slot : {5, 9})
        file[kBackupHeaderSize + slot * kParamBlockSize + 300] ^= 0x40;
    const DeviceModel before = model;
    const Outcome o = link.restoreFromFile(file, "flipped.zax");
    expectUntouched(o, before);
    EXPECT_EQ(o.problem().code, ProblemCode::BackupFileDamaged);
    EXPECT_EQ(o.problem().block, 5);
    EXPECT_EQ(o.problem().count, 2);
    EXPECT_EQ(o.problem().preset, 0);
}

INSTANTIATE_TEST_SUITE_P(LinkedAndOffline, FileRefusal, ::testing::Bool());
