// zax-console run as a program: demo mode against its own simulator, and the limit on running copies.
#include "platform/AdapterMacs.h"
#include "platform/InstanceLock.h"
#include "support/DeviceNode.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

using zax::platform::InstanceLock;

namespace {

// The result of one run; finished stays false and exitCode -1 when the program did not start.
struct ConsoleExit {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

// Runs the console offscreen with its copy limit kept in `runtimeDir`; bounded by `timeoutMs`.
// With `enough`, the console is asked to quit (as by the desktop at log-out) as soon as its
// standard error shows what the test waits for.
ConsoleExit runConsole(const QStringList& args, const QString& runtimeDir, int timeoutMs,
                       const std::function<bool(const QString& errors)>& enough = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The runtime directory is the test's temporary directory, so only locks taken there count
    // against the copy limit.
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    p.setProcessEnvironment(env);
    p.start(ZAX_CONSOLE_PATH, args);
    ConsoleExit r;
    // A program that does not start returns with finished false, which the callers'
    // ASSERT_TRUE(r.finished) reports.
    if (!p.waitForStarted(5000))
        return r;
    if (enough && zax::test::waitFor(
                      [&] {
                          // Standard error is read on every poll and added to what was read
                          // before, so a line split over two reads still matches.
                          r.errors += QString::fromUtf8(p.readAllStandardError());
                          return enough(r.errors) || p.state() != QProcess::Running;
                      },
                      timeoutMs))
        p.terminate();
    // Without enough, or when the wait above ran out, the program gets timeoutMs more to end by
    // itself, for example through --quit-after.
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitCode();
    // Picks up whatever the program wrote between the last poll and its exit.
    r.errors += QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(ConsoleProcess, DemoModeLinksToItsSimulator)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath("demo.png");
    // It quits by itself at the latest; it is asked to once it has linked and taken the picture.
    const ConsoleExit r = runConsole({"--demo", "--quit-after", "60", "--log-stderr", "--screenshot", shot, "--page", "devices"},
                                     dir.path(), 60000, [](const QString& errors) {
                                         // Both must appear: the link has finished its
                                         // synchronisation and the picture has been written.
                                         return errors.contains("同步完成") && errors.contains("screenshot written");
                                     });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("demo device on 127.0.0.")) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("同步完成")) << r.errors.toStdString();
    const QImage image(shot);
    EXPECT_EQ(image.size(), QSize(1664, 778));
}

TEST(ConsoleProcess, DemoModeStartsSeveralDevicesOfTheirOwn)
{
    QTemporaryDir dir;
    const ConsoleExit r = runConsole({"--demo", "3", "--quit-after", "60", "--log-stderr"}, dir.path(), 60000,
                                     [](const QString& errors) { return errors.contains("同步完成"); });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    QSet<QString> addresses;
    // With "--demo 3" the devices are named ZAX-DEMO, ZAX-DEMO-2 and ZAX-DEMO-3; each line gives
    // that device's address.
    for (const char* name : {"ZAX-DEMO", "ZAX-DEMO-2", "ZAX-DEMO-3"}) {
        const QRegularExpression line(QStringLiteral("demo device on (127\\.0\\.0\\.\\d+) \\(%1\\)\\n").arg(name));
        const auto m = line.match(r.errors);
        ASSERT_TRUE(m.hasMatch()) << name << ": " << r.errors.toStdString();
        addresses.insert(m.captured(1));
    }
    // The set drops repeated addresses, so a size of 3 means three different addresses.
    EXPECT_EQ(addresses.size(), 3) << "each device has an address of its own";
    EXPECT_TRUE(r.errors.contains("同步完成")) << "the console linked";
}

TEST(ConsoleProcess, SeventeenthCopyIsRefusedUnlessOnADeveloperMachine)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<InstanceLock>> running;
    // Sixteen locks held by this process in the directory the console is given fill its limit of
    // 16.
    for (int i = 0; i < 16; ++i)
        running.push_back(InstanceLock::acquire(QDir(dir.path()).filePath("zax-console"), 16));
    // A lock for the sixteenth holder shows that all sixteen were granted.
    ASSERT_NE(running.back(), nullptr);

    const QString plain = dir.filePath("plain.ini");
    // With "--lang zh" the refusal is written in Chinese, which the check below expects.
    ConsoleExit r = runConsole({"--settings", plain, "--lang", "zh", "--quit-after", "1"}, dir.path(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errors.contains("最多只能打开 16 个上位机")) << r.errors.toStdString();

    const auto macs = zax::platform::localMacAddresses();
    if (macs.empty())
        GTEST_SKIP() << "no adapter with a MAC address: a developer machine cannot be named";
    const auto& m = macs.front();
    const QString developer = dir.filePath("developer.ini");
    {
        QSettings s(developer, QSettings::IniFormat);
        // The first adapter's address, written as six dash-separated upper-case hex bytes such as
        // 02-5A-00-00-00-01, names this machine in developer/macs.
        s.setValue("developer/macs", QString::asprintf("%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]));
        s.setValue("ui/language", "en"); // the refusal below is then said in English
    }
    r = runConsole({"--settings", developer, "--quit-after", "1"}, dir.path(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << "developer copies are not counted: " << r.errors.toStdString();

    // The same settings with "nodebug" in front: the machine is still listed as a developer's, yet
    // this copy counts against the limit.
    r = runConsole({"nodebug", "--settings", developer, "--quit-after", "1"}, dir.path(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << "with nodebug the copy counts";
    EXPECT_TRUE(r.errors.contains("At most 16 copies of the console can run at once")) << r.errors.toStdString();
}

TEST(ConsoleProcess, ASettingsFileThatIsAPipeOrADeviceIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const zax::test::NonRegularTargets t = zax::test::nonRegularTargets(dir.path(), ".ini");
    ASSERT_TRUE(t.made);
    for (const QString& path : {t.fifo, t.toFifo, t.toDevice}) {
        const ConsoleExit r = runConsole({"--settings", path, "--quit-after", "1"}, dir.path(), 30000);
        ASSERT_TRUE(r.finished) << path.toStdString();
        // Exit code 2 marks a refused argument, as in the --quit-after and --lang tests below; 1
        // is the copy limit.
        EXPECT_EQ(r.exitCode, 2) << path.toStdString();
        EXPECT_TRUE(r.errors.contains("--settings " + path + ": not a regular file")) << r.errors.toStdString();
    }
    // The refusals must not have changed any of the three paths or what they point to.
    EXPECT_TRUE(zax::test::leftAsTheyWere(t));
}

TEST(ConsoleProcess, QuitAfterSaysWhatIsWrongWithItsSeconds)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.ini");
    const ConsoleExit big = runConsole({"--settings", plain, "--quit-after", "1e9"}, dir.path(), 30000);
    ASSERT_TRUE(big.finished);
    EXPECT_EQ(big.exitCode, 2);
    EXPECT_TRUE(big.errors.contains("--quit-after can wait at most 2147483 seconds")) << big.errors.toStdString();
    // A value that is too large must not get the message meant for a value that is not positive.
    EXPECT_FALSE(big.errors.contains("positive")) << big.errors.toStdString();
}

TEST(ConsoleProcess, ALanguageItDoesNotSpeakIsRefused)
{
    QTemporaryDir dir;
    const ConsoleExit r = runConsole({"--settings", dir.filePath("plain.ini"), "--lang", "fr", "--quit-after", "1"},
                                     dir.path(), 30000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2);
    // Only zh and en are accepted; the message names both.
    EXPECT_TRUE(r.errors.contains("--lang fr: not a language of this program (zh or en)")) << r.errors.toStdString();
}
