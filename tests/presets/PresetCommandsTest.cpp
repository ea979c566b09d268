/*
 * Checks the table of preset shortcuts and the helper that completes a typed file name with an
 * extension. The first test fixes the table's size and spot-checks rows by index. The second runs
 * typed paths through withExtension: an extension is added only when the path's last segment has
 * none of its own.
 */
#include "presets/PresetCommands.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax;

TEST(PresetCommands, ShortcutsCaptionsAndNames)
{
    const auto& all = presetShortcuts();
    // Row 0 is the plain store command. Row 3 stores as preset 3 and row 10 recalls preset 2, so
    // these checks pin the order of the rows as well as their content.
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all[0].keys, "Ctrl+S");
    EXPECT_EQ(all[0].menuText, "Store   Ctrl+S");
    EXPECT_EQ(all[3].command, PresetCommand::StoreAs);
    EXPECT_EQ(all[3].preset, 3);
    EXPECT_EQ(all[3].keys, "Ctrl+F3");
    EXPECT_EQ(all[3].menuText, "3    Ctrl+F3");
    EXPECT_EQ(all[3].name, "s3");
    EXPECT_EQ(all[10].command, PresetCommand::Recall);
    EXPECT_EQ(all[10].preset, 2);
    EXPECT_EQ(all[10].keys, "Shift+F2");
    EXPECT_EQ(all[10].name, "r2");
}

TEST(PresetCommands, TypedFileNamesGetTheirExtension)
{
    struct Case {
        const char* typed;
        const char* path;
    };
    // A dot in a directory name or at the start of a hidden name does not count as an extension. A
    // bare trailing dot is completed to ".preset" rather than doubled.
    static constexpr auto cases = std::array{
        Case{"/home/a/show", "/home/a/show.preset"},     Case{"/home/a/show.preset", "/home/a/show.preset"},
        Case{"/home/a/show.bak", "/home/a/show.bak"},     Case{"/home/a.b/show", "/home/a.b/show.preset"},
        Case{"/home/a/.hidden", "/home/a/.hidden.preset"}, Case{"/home/a/show.", "/home/a/show.preset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withExtension(c.typed, ".preset"), c.path) << c.typed;
    EXPECT_EQ(withExtension("dev", ".zax"), "dev.zax");
}
