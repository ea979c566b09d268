// zaxctl backup --all against three simulators, one of which dies while its backup runs.

#include "Devsim.h"

#include "platform/SystemClock.h"
#include "presets/FleetBackupName.h"
#include "protocol/ValueCodec.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zax;
using namespace zax::test;

namespace {

// These devices are told apart from the simulators of other tests by MACs of their own.
QString macFor(int device)
{
    static const int run = QRandomGenerator::global()->bounded(1 << 16);
    return QString("02:5B:%1:%2:%3:%4")
        .arg(QCoreApplication::applicationPid() & 0xFF, 2, 16, QChar('0'))
        .arg(run >> 8, 2, 16, QChar('0'))
        .arg(run & 0xFF, 2, 16, QChar('0'))
        .arg(device, 2, 16, QChar('0'))
        .toUpper();
}

} // namespace

TEST(BackupAll, EachDeviceGetsItsFileOrItsReasonAndADeviceThatDiesLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names{"Hall/1", "Hall 2", "Gone"};
    Devsim sims[3];
    for (int i = 0; i < 3; ++i) {
        // The third answers late, so its backup is still running when it is switched off.
        QStringList args{"--name", names[i], "--mac", macFor(i)};
        if (i == 2)
            args << "--delay-ms" << "40";
        ASSERT_TRUE(sims[i].start(args)) << sims[i].errors().toStdString();
    }
    const QString victim = sims[2].ip();

    // Only these three: the simulators of tests running beside this one are not to be backed up.
    QStringList args{"backup", "--all", dir.path(), "--parallel", "2", "--timeout", "2", "--no-broadcast"};
    for (const Devsim& s : sims)
        args << "--target" << s.ip();
    const LocalTime before = platform::SystemClock().now();
    QProcess zaxctl;
    zaxctl.start(QStringLiteral(ZAXCTL_PATH), args);
    QString err;
    const QRegularExpression victimStarted("backup " + QRegularExpression::escape(victim) + " \\d+/114");
    const bool started = waitFor(
        [&] {
            err += QString::fromUtf8(zaxctl.readAllStandardError());
            return victimStarted.match(err).hasMatch() || zaxctl.state() == QProcess::NotRunning;
        },
        30000);
    sims[2].kill();
    const bool finished = zaxctl.waitForFinished(60000);
    if (!finished) {
        zaxctl.kill();
        zaxctl.waitForFinished(2000);
    }
    const LocalTime after = platform::SystemClock().now();
    err += QString::fromUtf8(zaxctl.readAllStandardError());
    const QString out = QString::fromUtf8(zaxctl.readAllStandardOutput());
    ASSERT_TRUE(started && finished) << err.toStdString();
    EXPECT_FALSE(err.contains("backup " + victim + " 114/114")) << "the device was gone before its backup ended";
    EXPECT_EQ(zaxctl.exitCode(), 1) << err.toStdString();

    // One line per device: ip, MAC, name, result; no other device was searched.
    EXPECT_EQ(out.count('\n'), 3) << out.toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString head = sims[i].ip() + '\t' + macFor(i) + '\t' + names[i] + '\t';
        const qsizetype at = out.indexOf(head);
        ASSERT_GE(at, 0) << out.toStdString();
        const QString result = out.mid(at + head.size()).section('\n', 0, 0);
        if (i == 2) {
            EXPECT_TRUE(result.startsWith("failed: the device stopped answering at package")) << result.toStdString();
            continue;
        }
        ASSERT_TRUE(result.startsWith("written ")) << result.toStdString();
        const QFileInfo file(result.mid(8));
        EXPECT_EQ(file.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_EQ(file.size(), 133560);
        // Named after the device and the minute its backup started.
        const auto mac = *parseMac(macFor(i).toStdString());
        const std::string name = file.fileName().toStdString();
        const std::string first = fleetBackupName(names[i].toStdString(), mac, before);
        const std::size_t timeAt = first.size() - std::string_view("YYYYMMDD-HHMM.zax").size();
        EXPECT_EQ(name.size(), first.size()) << name;
        EXPECT_EQ(name.substr(0, timeAt), first.substr(0, timeAt));
        EXPECT_GE(name, first);
        EXPECT_LE(name, fleetBackupName(names[i].toStdString(), mac, after));
    }
    // Only whole backups in the folder: nothing of the dead device, no temporary file.
    const QString deadMac = macFor(2).remove(':');
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(f.isFile() && f.fileName().endsWith(".zax") && f.size() == 133560) << f.fileName().toStdString();
        EXPECT_FALSE(f.fileName().contains(deadMac)) << f.fileName().toStdString();
    }
}
