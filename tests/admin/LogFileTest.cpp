/*
 * Checks how event log rows are written to a tab-separated log file, whose first line is a fixed
 * header, and how they are merged into it. Rows arrive newest first. mergeLogFile takes the lines
 * of the file already saved and the rows of a new reading, and returns the whole new file: newly
 * seen entries go above the saved history, and MAC lines follow the entries. The helpers build
 * numbered entries with distinct addresses, MAC rows, and the file lines a reading would produce,
 * so each expected file can be spelled out from them.
 */
#include "admin/LogFile.h"

#include <gtest/gtest.h>

using namespace zax;

namespace {

// Log row n: a distinct address, running time and event type.
LogRow entry(int n, const std::string& calibrated = "")
{
    char address[16];
    // Entries sit eight bytes apart from 0x08039000, so entry 3 is at 0x08039018.
    std::snprintf(address, sizeof address, "0x%08X", 0x08039000 + 8 * n);
    return LogRow{address, "_0:00:0" + std::to_string(n % 10) + ".0", "开启电源", "本次启动次数" + std::to_string(n), calibrated, false};
}

LogRow mac(const std::string& text)
{
    // A MAC row has no address, the word mac in the running-time field, the MAC text as its event
    // type, and its last flag set.
    return LogRow{"", "mac", text, "", "", true};
}

// Rows newest first: entries `newest` down to `oldest`.
std::vector<LogRow> entries(int newest, int oldest)
{
    std::vector<LogRow> rows;
    for (int n = newest; n >= oldest; --n)
        rows.push_back(entry(n));
    return rows;
}

std::vector<std::string> lines(const std::vector<LogRow>& rows)
{
    std::vector<std::string> l;
    for (const auto& r : rows)
        l.push_back(logFileLine(r));
    return l;
}

std::vector<std::string> file(const std::vector<std::string>& body)
{
    std::vector<std::string> f{kLogFileHeader};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

} // namespace

TEST(LogFile, NameAndLines)
{
    // The name joins the three numbers as eight zero-padded uppercase hex digits each, then adds
    // the .log extension.
    EXPECT_EQ(logFileName({0x0012ABCD, 0xFFFFFFFF, 1}), "0012ABCDFFFFFFFF00000001.log");
    EXPECT_EQ(logFileLine(entry(3, "2024-01-01 00:00:00.3")),
              "0x08039018\t_0:00:03.0\t开启电源\t本次启动次数3\t2024-01-01 00:00:00.3");
    // A MAC line has four fields ending with its label, where an entry line has five.
    EXPECT_EQ(logFileLine(LogRow{"", "mac", "00-1A-2B-3C-4D-5E", "bench", "", true}), "\tmac\t00-1A-2B-3C-4D-5E\tbench");
    EXPECT_EQ(std::string(kLogFileHeader), "地址\t运行时间\t事件类型\t附加信息\t校准时间");
}

TEST(LogFile, Merges)
{
    std::vector<LogRow> withMacs = entries(5, 1);
    withMacs.push_back(mac("01-01-01-01-01-01"));
    const auto history = lines(entries(5, 1)); // a file of an earlier reading of entries 5…1

    struct Case {
        const char* name;
        std::vector<std::string> old;
        std::vector<LogRow> rows;
        std::vector<std::string> want;
    };
    // Entries shared by the saved file and the reading mark where the two meet, and only the newer
    // rows (6 to 8) go above the history. A shared entry matches even when its calibrated time
    // differs, and the saved line is kept. With no shared entry the old lines simply follow. When
    // the saved file has an entry above the shared ones that the reading lacks (99 over 4 and 3),
    // the old lines follow a note line.
    const std::vector<Case> cases = {
        {"first save", {}, withMacs, file(lines(withMacs))},
        {"no new log rows keeps the old ones", file(history), {mac("02-02-02-02-02-02")},
         file([&] {
             auto w = history;
             w.push_back("\tmac\t02-02-02-02-02-02\t");
             return w;
         }())},
        {"newer reading continues the history", file(history), entries(8, 3),
         file([&] {
             auto w = lines(entries(8, 6));
             w.insert(w.end(), history.begin(), history.end());
             return w;
         }())},
        {"calibrated times may differ: the history's lines are kept", file(history),
         {entry(6, "2024-01-01 00:00:00.6"), entry(5, "2024-01-01 00:00:00.5")},
         file([&] {
             auto w = lines({entry(6, "2024-01-01 00:00:00.6")});
             w.insert(w.end(), history.begin(), history.end());
             return w;
         }())},
        {"no overlap: old lines appended without a note", file(history), entries(30, 20),
         file([&] {
             auto w = lines(entries(30, 20));
             w.insert(w.end(), history.begin(), history.end());
             return w;
         }())},
        {"contradiction: old lines after the note", file(lines({entry(99), entry(4), entry(3)})), entries(6, 3),
         file([&] {
             auto w = lines(entries(6, 3));
             w.push_back("日志文件无法合并");
             for (const auto& l : lines({entry(99), entry(4), entry(3)}))
                 w.push_back(l);
             return w;
         }())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeLogFile(c.old, c.rows), c.want) << c.name;
}

TEST(LogFile, SavingTwiceChangesNothing)
{
    std::vector<LogRow> rows = entries(40, 1);
    rows.push_back(mac("01-01-01-01-01-01"));
    rows.push_back(mac("02-02-02-02-02-02"));
    const auto first = mergeLogFile({}, rows);
    // Merging again with the same rows must return the file unchanged, so shared lines are never
    // duplicated.
    EXPECT_EQ(mergeLogFile(first, rows), first);

    // After a contradiction too, and whatever line ends the file was read with.
    const auto conflicted = mergeLogFile(file(lines({entry(99), entry(2), entry(1)})), rows);
    ASSERT_NE(std::find(conflicted.begin(), conflicted.end(), "日志文件无法合并"), conflicted.end());
    std::vector<std::string> crlf = conflicted;
    // Trailing carriage returns and a final empty line, as from a file read with CRLF endings,
    // must not change the result, and the note and the old lines are not repeated.
    for (auto& l : crlf)
        l += '\r';
    crlf.push_back("");
    EXPECT_EQ(mergeLogFile(crlf, rows), conflicted);
}

TEST(LogFile, MacLinesAreUnited)
{
    const std::vector<std::string> old = file({"\tmac\t01-01-01-01-01-01\t", "\tmac\t03-03-03-03-03-03\told label"});
    // The reading's MAC lines come first in their own order. 01 appears once although both sides
    // have it, and 03, known only to the old file, is kept with its old label.
    const auto merged = mergeLogFile(old, {mac("02-02-02-02-02-02"), mac("01-01-01-01-01-01")});
    EXPECT_EQ(merged, file({"\tmac\t02-02-02-02-02-02\t", "\tmac\t01-01-01-01-01-01\t",
                            "\tmac\t03-03-03-03-03-03\told label"}));
}
