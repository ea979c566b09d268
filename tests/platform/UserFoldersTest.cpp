/*
 * Checks where settings, the journal and logs live, and how files from an older place are carried
 * over. UserFolders::standard() takes the config and data folders from XDG_CONFIG_HOME and
 * XDG_DATA_HOME, and the defaults of AppSettings and JournalFiles lie under them. The XdgHome
 * helper points both variables into a temporary home for one test and puts the saved values back
 * in its destructor. carryOverOldFiles is run against hand-built source folders to show which
 * files it copies and into which folder. The tests also show that it leaves the source as it was
 * and keeps files already in the destination.
 */
#include "platform/UserFolders.h"

#include "platform/AppSettings.h"
#include "platform/JournalFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zax::platform;

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a comparison
// fails with a readable value instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes)
{
    // Creates any missing parent folders first, because the tests write into nested paths under a
    // fresh temporary directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE inside a void helper returns only from this helper, and the calling test goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// XDG_CONFIG_HOME and XDG_DATA_HOME inside a temporary home for one test, restored after it.
struct XdgHome {
    QTemporaryDir home;
    // These are read when the object is built, before the constructor body changes them, so the
    // destructor can restore what the environment held.
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QByteArray data = qgetenv("XDG_DATA_HOME");
    XdgHome()
    {
        // "cfg" and "share" are the bases that the first test expects UserFolders to add "zax" to.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("cfg")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("share")));
    }
    ~XdgHome()
    {
        qputenv("XDG_CONFIG_HOME", config);
        qputenv("XDG_DATA_HOME", data);
    }
};

// A name of the kind the carry-over treats as an event log. The zaxctl.log written beside it in
// the second test is not carried over.
constexpr const char* kLog = "0012ABCDFFFFFFFF00000001.log";
// Settings with a connection id and a discovery target. They are read back through AppSettings to
// prove the copied file is usable, not just present.
const QByteArray kIni = "[connection]\nlast_id=00:1A:2B:3C:4D:5E\n[discovery]\ntargets=192.168.1.20\n";

} // namespace

TEST(UserFolders, SettingsJournalAndLogsFollowTheXdgFoldersForEveryProgram)
{
    XdgHome xdg;
    // Built after xdg, so it reads the temporary variables.
    const UserFolders folders = UserFolders::standard();
    EXPECT_EQ(folders.config, xdg.home.filePath("cfg/zax"));
    EXPECT_EQ(folders.data, xdg.home.filePath("share/zax"));
    // Never beside the executable any more, even though the test's folder is writable.
    EXPECT_EQ(AppSettings::defaultPath(), xdg.home.filePath("cfg/zax/ZAX.ini"));
    EXPECT_EQ(JournalFiles::defaultFolder(), xdg.home.filePath("share/zax/journal"));
}

TEST(UserFolders, AnOldPlaceIsCarriedOverOnceAndLeftAsItWas)
{
    QTemporaryDir root;
    const QString old = root.filePath("old");
    // The destination folders are given directly, so carryOverOldFiles is tested without touching
    // the environment.
    const UserFolders to{root.filePath("cfg/zax"), root.filePath("share/zax")};
    write(old + "/ZAX.ini", kIni);
    write(old + "/remote-token", "secret-token\n");
    // Owner-only permissions on the source token, which the copy must keep.
    QFile::setPermissions(old + "/remote-token", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    write(old + "/" + kLog, "log rows\n");
    // notes.txt and zaxctl.log are decoys, so only three of the five files count as copied.
    write(old + "/notes.txt", "not ours\n");
    write(old + "/zaxctl.log", "not an event log\n");

    const CarryOver first = carryOverOldFiles(old, to);
    // The three copies are the settings file and the token into config, and the log into data.
    EXPECT_EQ(first.copied.size(), 3) << first.copied.join('\n').toStdString();
    EXPECT_TRUE(first.failed.isEmpty());

    AppSettings settings(to.config + "/ZAX.ini");
    EXPECT_EQ(settings.lastId(), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(settings.discoveryTargets(), QStringList{"192.168.1.20"});
    EXPECT_EQ(readAll(to.config + "/remote-token"), "secret-token\n");
    // 0x0077 masks the group and other bits of QFileDevice::Permissions, and none of them may be
    // set on the copied token.
    EXPECT_EQ((QFile::permissions(to.config + "/remote-token") & 0x0077).toInt(), 0) << "the token stays its owner's";
    EXPECT_EQ(readAll(to.data + "/" + kLog), "log rows\n");
    EXPECT_FALSE(QFile::exists(to.data + "/notes.txt"));
    EXPECT_FALSE(QFile::exists(to.data + "/zaxctl.log"));
    // The old files are untouched.
    EXPECT_EQ(readAll(old + "/ZAX.ini"), kIni);
    EXPECT_EQ(readAll(old + "/" + kLog), "log rows\n");

    // The new files live on; a second start copies nothing over them.
    settings.setLastId("00:00:00:00:00:01");
    settings.sync();
    write(to.data + "/" + kLog, "newer rows\n");
    const CarryOver second = carryOverOldFiles(old, to);
    EXPECT_TRUE(second.copied.isEmpty()) << second.copied.join('\n').toStdString();
    EXPECT_EQ(AppSettings(to.config + "/ZAX.ini").lastId(), "00:00:00:00:00:01");
    EXPECT_EQ(readAll(to.data + "/" + kLog), "newer rows\n");
}

TEST(UserFolders, AnExistingNewFileIsNeverOverwritten)
{
    QTemporaryDir root;
    const QString old = root.filePath("old");
    const UserFolders to{root.filePath("cfg/zax"), root.filePath("share/zax")};
    write(old + "/ZAX.ini", kIni);
    write(old + "/" + kLog, "old rows\n");
    // A settings file is already in the destination. Its contents must survive, so only the log
    // counts as copied.
    write(to.config + "/ZAX.ini", "[ui]\nlanguage=en\n");

    const CarryOver done = carryOverOldFiles(old, to);
    EXPECT_EQ(done.copied.size(), 1);
    EXPECT_EQ(readAll(to.config + "/ZAX.ini"), "[ui]\nlanguage=en\n");
    EXPECT_EQ(readAll(to.data + "/" + kLog), "old rows\n") << "the log is carried over all the same";
}

TEST(UserFolders, LogsBesideTheSettingsInTheConfigFolderMoveToTheDataFolder)
{
    QTemporaryDir root;
    const UserFolders to{root.filePath("cfg/zax"), root.filePath("share/zax")};
    write(to.config + "/ZAX.ini", kIni);
    write(to.config + "/" + kLog, "rows\n");

    // Here the source is the destination's own config folder. The settings file stays where it is
    // and the log goes on to data.
    const CarryOver done = carryOverOldFiles(to.config, to);
    EXPECT_EQ(done.copied.size(), 1);
    EXPECT_EQ(readAll(to.data + "/" + kLog), "rows\n");
    EXPECT_EQ(readAll(to.config + "/ZAX.ini"), kIni);
    // A repeat run finds the log already in data. A source folder that does not exist gives no
    // copies.
    EXPECT_TRUE(carryOverOldFiles(to.config, to).copied.isEmpty());
    EXPECT_TRUE(carryOverOldFiles(root.filePath("nowhere"), to).copied.isEmpty());
}
