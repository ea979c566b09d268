/*
 * Tests the journal of changes kept on disk for each device, from both ends. A ChangeFeed
 * publishes changes and ChangeJournal hands them to JournalFiles, which appends them as CSV rows
 * to one file per device id and reads them back oldest first. The tests cover a journal that
 * outlives a restart of the console, password values masked before they are written, files that
 * only their owner may read, rotation once a file reaches its byte limit, a name that cannot lead
 * out of the folder, and a pipe at the journal's path that must neither block nor be replaced.
 */
#include "platform/JournalFiles.h"

#include "link/ChangeFeed.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace zax;
using namespace zax::link;
using namespace zax::platform;

namespace {
// now() is fixed but for its seconds field, and monotonicMs follows the same field times 1000, so
// setting second moves both clocks together.
struct StepClock : Clock {
    int second = 0;
    LocalTime now() const override { return {2026, 12, 15, 18, 0, second, 0}; }
    std::int64_t monotonicMs() const override { return second * 1000; }
};
} // namespace

TEST(JournalFiles, TheJournalSurvivesARestartOfTheConsoleWithPasswordsMasked)
{
    QTemporaryDir dir;
    StepClock clock;
    {
        // one run of the console
        JournalFiles files(dir.path());
        ChangeFeed feed(clock);
        ChangeJournal journal(feed, files);
        // The second run links the same MAC written in lower case. Both map to the journal named
        // 001A2B3C4D5E, as the read below and journals() holding one name show.
        feed.publishReplaced({StateReplaced::Reason::Linked, "00:1A:2B:3C:4D:5E"});
        // Each change gives a key, the value before, the value after, an origin and a number.
        // records[0].after reads back as "-10.0dB".
        feed.publish({{"input<1>.volume", "0.0dB", "-10.0dB", Origin::User, 1, {}}});
        // For the admin_password key both values must be stored as "***". The checks on the raw
        // file show the original strings never reach the disk.
        feed.publish({{"config.admin_password", "c2VjcmV0", "bmV3", Origin::User, 2, {}}});
    }
    // the next run reads what the last one wrote and adds to it
    JournalFiles files(dir.path());
    ChangeFeed feed(clock);
    ChangeJournal journal(feed, files);
    feed.publishReplaced({StateReplaced::Reason::Linked, "00:1a:2b:3c:4d:5e"});
    clock.second = 5;
    // The second is set to 5 first, so this third record reads back with time.second 5 and origin
    // "undo".
    feed.publish({{"input<1>.volume", "-10.0dB", "-3.0dB", Origin::Undo, 3, {}}});

    const auto records = files.read("001A2B3C4D5E");
    // Three records: two from the first run and one from the second. Reopening appends and does
    // not truncate, and the two publishReplaced calls add no rows.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].after, "-10.0dB");
    EXPECT_EQ(records[1].before, "***");
    EXPECT_EQ(records[1].after, "***");
    EXPECT_EQ(records[2].origin, "undo");
    EXPECT_EQ(records[2].time.second, 5);
    QFile f(files.pathOf("001A2B3C4D5E"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // The file opens with the CSV header, then one row per record.
    EXPECT_TRUE(all.startsWith("time,origin,group,key,before,after\n"));
    EXPECT_FALSE(all.contains("c2VjcmV0")) << "the password never reaches the disk";
    EXPECT_FALSE(all.contains("bmV3"));
    // Neither the group nor others may read the journal.
    EXPECT_EQ(QFileInfo(f).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(files.journals(), QStringList{"001A2B3C4D5E"});
}

TEST(JournalFiles, AFullFileIsRotatedAndTheRecordsStayInOrder)
{
    QTemporaryDir dir;
    // A limit of 200 bytes makes the 30 rows spread over several files. Row i has second i % 60
    // and group i + 1, so the groups run from 1 to 30.
    JournalFiles files(dir.path(), 200); // a file holds two or three records
    for (int i = 0; i < 30; ++i)
        files.append("AABBCCDDEEFF",
                     {formatRecord({{2026, 12, 15, 18, i / 60, i % 60, 0}, "user", static_cast<GroupId>(i + 1),
                                    "input<1>.mute", "off", "on"})});
    const auto records = files.read("AABBCCDDEEFF");
    ASSERT_FALSE(records.empty());
    // Rotation drops the oldest files, so fewer than 30 rows remain, but the newest, group 30, is
    // always kept last.
    EXPECT_LT(records.size(), 30u) << "the oldest files are dropped";
    EXPECT_EQ(records.back().group, 30u);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].group, records[i - 1].group + 1) << "oldest first, without a gap";
    // Rotated files are numbered and the numbers stop at 4: .4.csv exists, .5.csv does not.
    EXPECT_TRUE(QFile::exists(dir.filePath("AABBCCDDEEFF.4.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("AABBCCDDEEFF.5.csv")));
    // a name from outside cannot reach beyond the folder
    EXPECT_EQ(QFileInfo(files.pathOf("../../x")).dir().path(), dir.path());
}

// A pipe sits where the journal file would be. Both an append and a read would block on open if
// they treated it as a file, so they run together on another thread with a 5 s limit.
TEST(JournalFiles, APipeInPlaceOfAJournalIsNeitherWaitedOnNorReplaced)
{
    QTemporaryDir dir;
    JournalFiles files(dir.path());
    const QString path = files.pathOf("001A2B3C4D5E");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe without a reader to append, or without a writer to read, waits for ever.
    auto used = std::async(std::launch::async, [&] {
        files.append("001A2B3C4D5E", {formatRecord({{2026, 12, 15, 18, 0, 0, 0}, "user", 1, "input<1>.mute", "off", "on"})});
        return files.read("001A2B3C4D5E").size();
    });
    if (used.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting on the pipe after 5 s";
        // Both ends, opened and closed, let a blocked open return so that the test can end.
        for (int i = 0; i < 20 && used.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready; ++i)
            for (int mode : {O_RDONLY | O_NONBLOCK, O_WRONLY | O_NONBLOCK})
                if (const int fd = ::open(QFile::encodeName(path).constData(), mode); fd >= 0)
                    ::close(fd);
        used.wait();
        // After a timeout the pipe's state is unknown, so the checks below are skipped.
        return;
    }
    // The read finds no records, lastError gives the reason, and the pipe is still there as a
    // non-regular entry.
    EXPECT_EQ(used.get(), 0u);
    EXPECT_TRUE(files.lastError().contains("not a regular file")) << files.lastError().toStdString();
    EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}
