/*
 * Tests the limit on running copies, which is kept in lock files inside a given folder.
 * InstanceLock::acquire hands out one of 16 places, or returns null when it refuses; the optional
 * Refusal out-parameter tells a full folder apart from one that cannot hold locks. A place comes
 * back when its lock object is destroyed, or when the process holding it dies. In that second
 * test, a helper program at ZAX_LOCK_HOLDER_PATH holds a place and is killed without cleaning up.
 */
#include "platform/InstanceLock.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using zax::platform::InstanceLock;

TEST(InstanceLimit, SeventeenthCopyIsRefusedAndAPlaceComesBack)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<InstanceLock>> copies;
    for (int i = 0; i < 16; ++i) {
        copies.push_back(InstanceLock::acquire(dir.path(), 16));
        ASSERT_NE(copies.back(), nullptr) << "copy " << i + 1;
    }
    // The out-parameter starts at the other value, so the check below proves that acquire wrote
    // Full.
    InstanceLock::Refusal why = InstanceLock::Refusal::Unavailable;
    EXPECT_EQ(InstanceLock::acquire(dir.path(), 16, &why), nullptr);
    EXPECT_EQ(why, InstanceLock::Refusal::Full);
    // The number of the place freed here must come back to the next acquire, so freed places are
    // reused before any new number.
    const int freed = copies[5]->place();
    copies[5].reset();
    auto again = InstanceLock::acquire(dir.path(), 16);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->place(), freed);
}

TEST(InstanceLimit, AKilledCopyGivesItsPlaceBack)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<InstanceLock>> copies;
    for (int i = 0; i < 15; ++i)
        copies.push_back(InstanceLock::acquire(dir.path(), 16));

    QProcess other;
    // With fifteen places held here, the helper must take the last one and print "held 15"; it
    // prints "full" and exits if it gets none.
    other.start(ZAX_LOCK_HOLDER_PATH, {dir.path()});
    ASSERT_TRUE(other.waitForStarted(5000));
    QByteArray out;
    ASSERT_TRUE(zax::test::waitFor(
        [&] {
            out += other.readAllStandardOutput();
            // The wait also ends when the helper exits, so a helper that printed "full" or crashed
            // fails at the next check instead of timing out.
            return out.contains("held") || other.state() != QProcess::Running;
        },
        10000));
    ASSERT_TRUE(out.contains("held 15")) << out.toStdString();
    EXPECT_EQ(InstanceLock::acquire(dir.path(), 16), nullptr) << "the other process holds the last place";

    other.kill(); // no chance to clean up, as in a crash
    ASSERT_TRUE(other.waitForFinished(5000));
    // The killed helper's place is free again, though nothing released it.
    EXPECT_NE(InstanceLock::acquire(dir.path(), 16), nullptr);
}

TEST(InstanceLimit, UnusableFolderIsNotAFullOne)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Starts at Full, so only acquire can make it Unavailable.
    InstanceLock::Refusal why = InstanceLock::Refusal::Full;
    // A folder path that runs through a plain file can never hold lock files.
    EXPECT_EQ(InstanceLock::acquire(dir.filePath("file/locks"), 16, &why), nullptr);
    EXPECT_EQ(why, InstanceLock::Refusal::Unavailable);
}
