// The console's words for what the link reports, as the source texts read them: every problem the
// console tells of has a text of its own with its values in place, and the ones it keeps quiet about
// on purpose stay quiet.

#include "app/MessageTable.h"

#include <gtest/gtest.h>

#include <map>

using namespace zax;
using link::Problem;
using link::ProblemCode;

TEST(MessageTable, EveryReportedProblemHasATextWithItsValues)
{
    const ProblemCode silent[] = {ProblemCode::BindFailed, ProblemCode::NoAvailablePreset, ProblemCode::InvalidPreset};
    const ProblemCode told[] = {
        ProblemCode::DeviceBusy,          ProblemCode::NotLinked,          ProblemCode::IncompatibleFirmware,
        ProblemCode::ConnectionPoolFull,  ProblemCode::FileNotWritten,     ProblemCode::FileNotReadable,
        ProblemCode::PresetFileTooShort,  ProblemCode::PresetFileTooLong,  ProblemCode::PresetFileDamaged,
        ProblemCode::PresetFileMalformed, ProblemCode::BackupFileTooShort, ProblemCode::BackupFileWrongVersion,
        ProblemCode::BackupFileNoBlocks,  ProblemCode::BackupFileDamaged,  ProblemCode::ConfigurationTableMissing,
    };
    for (const ProblemCode c : silent)
        EXPECT_TRUE(app::MessageTable::text(Problem::of(c)).isEmpty()) << static_cast<int>(c);

    std::map<QString, int> seen; // text -> code, to catch two problems told alike by mistake
    for (const ProblemCode c : told) {
        Problem p = Problem::of(c);
        p.block = 3;
        p.count = 1;
        p.mark = "05000000";
        const QString text = app::MessageTable::text(p);
        EXPECT_FALSE(text.isEmpty()) << static_cast<int>(c);
        EXPECT_FALSE(text.contains('%')) << text.toStdString();
        const bool shared = c == ProblemCode::FileNotReadable; // a file is told of alike either way
        if (!shared) {
            EXPECT_TRUE(seen.emplace(text, static_cast<int>(c)).second) << text.toStdString();
        }
        if (c == ProblemCode::PresetFileDamaged || c == ProblemCode::PresetFileMalformed || c == ProblemCode::BackupFileDamaged) {
            EXPECT_TRUE(text.contains("3")) << text.toStdString();
        }
    }
    EXPECT_EQ(app::MessageTable::text(Problem::of(ProblemCode::FileNotReadable)), app::MessageTable::fileFailed());
}

// A damaged backup is told by what the check found: the skipped blocks, an offered preset without a
// sound section, or a header that is not the image's configuration.
TEST(MessageTable, DamagedBackupsSayWhatIsWrong)
{
    auto damaged = [](int count, int block, int preset) {
        Problem p = Problem::of(ProblemCode::BackupFileDamaged);
        p.count = count;
        p.block = block;
        p.preset = preset;
        return app::MessageTable::text(p);
    };
    EXPECT_EQ(damaged(1, 7, 0), "备份文件已损坏：槽 7 中的块未通过校验；未恢复任何内容");
    EXPECT_EQ(damaged(12, 5, 3), "备份文件已损坏：12 个块未通过校验，第一个在槽 5；未恢复任何内容");
    EXPECT_EQ(damaged(0, -1, 4), "备份文件已损坏：提供了 Preset 4，但文件中没有它的声音数据段；未恢复任何内容");
    EXPECT_EQ(damaged(0, 32, 0), "备份文件已损坏：其配置与槽 32 中的配置块不同；未恢复任何内容");
}
