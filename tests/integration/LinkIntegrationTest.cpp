/*
 * Drives the console link runtime against a live simulator, one scenario per test. The scenarios
 * cover discovery, queued commands reaching a second host, device-side changes, recall, backup and
 * restore, preset files, the event log, password login and reconnection. Each test starts the
 * simulator through `SimFixture`, then `linkHost` builds a `LinkHarness` and waits for it to link.
 * `stored` wraps a store so that the next step waits until the device's event log has grown. All
 * waits poll through `waitFor` with bounded timeouts.
 */
#include "Devsim.h"
#include "LinkHarness.h"

#include "platform/AtomicFile.h"
#include "presets/BlockScan.h"
#include "presets/PresetFile.h"
#include "protocol/Commands.h"
#include "protocol/Password.h"
#include "protocol/ValueCodec.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>

using namespace zax;
using namespace zax::test;

namespace {

struct SimFixture : ::testing::Test {
    Devsim sim;
    // `host` is declared after `sim`, so the runtime is destroyed before `Devsim`'s destructor
    // stops the process.
    std::unique_ptr<LinkHarness> host;

    void startSim(const QStringList& args = {})
    {
        // A failed ASSERT in a void helper only leaves the helper, so callers wrap it in
        // `ASSERT_NO_FATAL_FAILURE` to end the test.
        ASSERT_TRUE(sim.start(args)) << "zax-devsim did not start: " << sim.errors().toStdString();
    }

    // A console-side runtime that finds the simulator by its direct target and links by itself.
    void linkHost()
    {
        host = std::make_unique<LinkHarness>(sim.ip());
        host->start();
        ASSERT_TRUE(waitFor([&] { return host->linked(); }, 15000)) << "no link";
    }

    // A store has no answer, and what follows it travels to another port of the device, which
    // may take it first: wait until the device has logged the store (it adds an event-log entry).
    void stored(const std::function<void()>& store)
    {
        // The count is taken before the store; `logSize`'s own "state" answer also confirms that
        // earlier commands were carried out.
        const int before = sim.logSize();
        ASSERT_GE(before, 0) << "the device did not tell its state";
        store();
        // Each poll sends another "state" command and waits for its answer.
        ASSERT_TRUE(waitFor([&] { return sim.logSize() > before; }, 5000)) << "the device did not store";
    }

    Bytes readAll(const QString& path)
    {
        QFile f(path);
        // An EXPECT is used here because the helper returns a value; a failed open yields empty
        // bytes, which the later size checks catch.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
};

} // namespace

TEST_F(SimFixture, DiscoveryAndConnectionEndInSynchronisation)
{
    ASSERT_NO_FATAL_FAILURE(startSim({"--name", "Hall B", "--inputs", "8", "--outputs", "4"}));
    ASSERT_NO_FATAL_FAILURE(linkHost());
    EXPECT_TRUE(host->logged("同步完成"));
    ASSERT_EQ(host->search->devices().rows().size(), 1u);
    const auto& row = host->search->devices().rows()[0];
    EXPECT_EQ(row.name, "Hall B");
    EXPECT_EQ(row.ip, sim.ip().toStdString());
    EXPECT_EQ(row.mark, "YES");
    EXPECT_GE(host->observer.linkUps, 1);
    EXPECT_EQ(host->model.config.name(), "Hall B");
    EXPECT_EQ(host->model.info.inputCount(), 8);
    EXPECT_EQ(host->model.info.outputCount(), 4);
    EXPECT_EQ(host->model.info.cpuIdWord(0), 0x0031A5C3u) << "the identifier is unmasked on arrival";
}

TEST_F(SimFixture, CommandsAreAcknowledgedAndChangesReachOtherHosts)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    // The second host has its own temporary directory and settings but targets the same simulator.
    LinkHarness second(sim.ip());
    second.start();
    ASSERT_TRUE(waitFor([&] { return second.linked(); }, 15000));

    auto& ch = host->link().channel();
    // Values run 0, -10 … -290. The model stores tenths of a dB (as "-6.0dB" reads back as -60),
    // so the last value, -290, is -29.0 dB.
    for (int v = 0; v < 30; ++v) // a fader dragged: only the newest value stays queued
        ch.queuedSend(inputCommand(1, "volume", formatLevel(-v * 10)));
    ch.queuedSend(outputCommand(2, "mute", "on"));
    ch.queuedSend(routeCommand(3, 4, "volume", "-6.0dB"));
    ASSERT_TRUE(waitFor([&] { return ch.queue().empty(); }, 5000));
    // At most one link closing is tolerated during the burst.
    EXPECT_LT(ch.statistics().linkClosings, 2u);

    ASSERT_TRUE(waitFor([&] { return second.model.live.input(1).volume() == -290; }, 5000))
        << "the other host follows through reply batches";
    EXPECT_TRUE(second.model.live.output(2).mute());
    EXPECT_EQ(second.model.live.output(3).routeVolume(4), -60);
    EXPECT_TRUE(second.linked());
}

TEST_F(SimFixture, DeviceSideChangesArriveInReplyBatches)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    // Simulator commands take loose text ("1khz", "-6dB"); the host must see the gain as -60
    // tenths.
    sim.command("change input<2>.mute=on");
    sim.command("change output<1>.peq<3>=PARAMETRIC,1khz,2,-6dB");
    ASSERT_TRUE(waitFor([&] { return host->model.live.input(2).mute(); }, 5000));
    ASSERT_TRUE(waitFor([&] { return host->model.live.output(1).band(3).gain == -60; }, 5000));
    EXPECT_TRUE(host->linked());
    EXPECT_FALSE(host->observer.changes.empty());
}

TEST_F(SimFixture, RecallFromTheConsoleAndFromTheFrontPanel)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    host->link().channel().queuedSend(inputCommand(5, "volume", "-5.0dB"));
    ASSERT_TRUE(waitFor([&] { return host->link().channel().queue().empty(); }, 5000));
    // Storing into preset 3 first makes the recall load the -5.0 dB just sent.
    ASSERT_NO_FATAL_FAILURE(stored([&] { host->link().storeAs(3); }));
    host->link().recall(3, false);
    // At least two synchronisations: the one from linking and one after the recall.
    ASSERT_TRUE(waitFor([&] { return host->model.currentPreset() == 3 && host->observer.syncs >= 2; }, 8000));
    EXPECT_EQ(host->model.live.input(5).volume(), -50);

    // The count is taken here, so the front-panel recall must bring a new synchronisation.
    const int syncs = host->observer.syncs;
    sim.command("recall 1");
    ASSERT_TRUE(waitFor([&] { return host->model.currentPreset() == 1 && host->observer.syncs > syncs; }, 8000));
}

TEST_F(SimFixture, BackupAndRestoreLeaveTheParameterFlashAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    host->link().channel().queuedSend(outputCommand(4, "volume", "-12.5dB"));
    ASSERT_TRUE(waitFor([&] { return host->link().channel().queue().empty(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(stored([&] { host->link().store(); }));
    const QString first = host->dir.filePath("first.zax");
    ASSERT_TRUE(host->link().backupToFile(first.toStdString(), "first.zax"));
    // `transfers` grows by one per finished transfer, so this backup, the restore and the second
    // backup wait for 1, 2 and 3.
    ASSERT_TRUE(waitFor([&] { return host->observer.transfers.size() == 1; }, 20000));
    ASSERT_TRUE(host->observer.transfers.back().second.ok());
    const Bytes backup = readAll(first);
    ASSERT_EQ(backup.size(), 133560u);
    // The scan and the decode both start from the same offset in the backup image.
    const auto decoded = decodePreset(1, ByteSpan(backup).subspan(2488), scanBlocks(ByteSpan(backup).subspan(2488)));
    EXPECT_EQ(decoded.output(4).volume(), -125);

    // the link ends after a backup and comes back by itself
    ASSERT_TRUE(waitFor([&] { return !host->linked(); }, 5000));
    ASSERT_TRUE(waitFor([&] { return host->linked(); }, 15000));

    // change the device, then restore the file
    host->link().channel().queuedSend(outputCommand(4, "volume", "Off"));
    ASSERT_TRUE(waitFor([&] { return host->link().channel().queue().empty(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(stored([&] { host->link().store(); }));
    ASSERT_TRUE(host->link().restoreFromFile(backup, "first.zax"));
    ASSERT_TRUE(waitFor([&] { return host->observer.transfers.size() == 2; }, 20000));
    // Waiting for the link and the synchronisation count ensures the restored values have been
    // read into the model before the check.
    ASSERT_TRUE(waitFor([&] { return host->linked() && host->observer.syncs >= 3; }, 15000));
    EXPECT_EQ(host->model.live.output(4).volume(), -125);

    const QString second = host->dir.filePath("second.zax");
    ASSERT_TRUE(host->link().backupToFile(second.toStdString(), "second.zax"));
    ASSERT_TRUE(waitFor([&] { return host->observer.transfers.size() == 3; }, 20000));
    const Bytes again = readAll(second);
    ASSERT_EQ(again.size(), 133560u);
    const auto scanA = scanBlocks(ByteSpan(backup).subspan(2488));
    const auto scanB = scanBlocks(ByteSpan(again).subspan(2488));
    // All eight presets must decode the same from both backups.
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(decodePreset(p, ByteSpan(backup).subspan(2488), scanA), decodePreset(p, ByteSpan(again).subspan(2488), scanB))
            << "preset " << p;
}

TEST_F(SimFixture, PresetFileSavedAndLoadedWithALink)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    host->link().channel().queuedSend(inputCommand(7, "name", "VOX"));
    ASSERT_TRUE(waitFor([&] { return host->link().channel().queue().empty(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(stored([&] { host->link().storeAs(2); }));
    const QString path = host->dir.filePath("two.preset");
    // The save completes later, so the test waits for the file to exist.
    host->link().savePresetToFile(2, path.toStdString());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path); }, 5000));
    const Bytes file = readAll(path);
    const auto read = readPresetFile(file);
    ASSERT_EQ(read.error, PresetFileError::None);
    EXPECT_EQ(read.image.input(7).name(), "VOX");

    // Preset 2's content goes into slot 6, which is read back below.
    ASSERT_TRUE(host->link().loadPresetFile(6, file));
    ASSERT_TRUE(waitFor([&] { return host->observer.transfers.size() == 1; }, 10000));
    // The link lives on: the device goes on answering keep-alives after the load.
    const auto& stats = host->link().channel().statistics();
    // `stats` is a reference, so the lambda sees live counts; two further answers show the
    // keep-alives still flow.
    const std::uint32_t answers = stats.answersReceived, closings = stats.linkClosings;
    // The wait also ends on link loss, so the next expectation reports the loss instead of a
    // timeout.
    EXPECT_TRUE(waitFor([&] { return stats.answersReceived >= answers + 2 || !host->linked(); }, 10000));
    EXPECT_TRUE(host->linked()) << "loading a preset file keeps the link";
    EXPECT_EQ(stats.linkClosings, closings);
    const QString back = host->dir.filePath("six.preset");
    host->link().savePresetToFile(6, back.toStdString());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(back); }, 5000));
    EXPECT_EQ(readPresetFile(readAll(back)).image.input(7).name(), "VOX");
}

TEST_F(SimFixture, EventLogIsRead)
{
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_NO_FATAL_FAILURE(linkHost());
    const int logged = sim.logSize();
    ASSERT_GE(logged, 0) << "the device did not tell its state";
    sim.command("log 5 3");
    // Because commands run in order, a larger log size shows that "log 5 3" has been carried out.
    ASSERT_GT(sim.logSize(), logged) << "the device takes its commands in order";
    host->link().requestEventLog();
    ASSERT_TRUE(waitFor([&] { return host->observer.logUpdates == 1; }, 10000));
    const auto& entries = host->link().eventLog().entries();
    ASSERT_GE(entries.size(), 10u);
    EXPECT_EQ(entries[0].entry.code(), 5) << "the newest entry comes first";
    EXPECT_EQ(host->link().eventLog().macs().size(), 2u);
    EXPECT_TRUE(entries[0].calendar.has_value()) << "this run carries a time synchronisation";
}

TEST_F(SimFixture, PasswordLoginAcceptedAndRefused)
{
    ASSERT_NO_FATAL_FAILURE(startSim({"--password", "secret"}));
    ASSERT_NO_FATAL_FAILURE(linkHost());
    // Before any login, the configuration reports the password as needed.
    EXPECT_EQ(host->model.config.adminPassword(), "need password");
    auto& ch = host->link().channel();
    // `directSend` bypasses the queue: a wrong configuration password, then the right parameter
    // password, yielding one refusal and one success of different kinds.
    ch.directSend(buildMessage(Category::Control, "config.admin=" + encodePassword("wrong")));
    ch.directSend(buildMessage(Category::Control, "parameter.admin=" + encodePassword("secret")));
    ASSERT_TRUE(waitFor([&] { return host->observer.loginsRefused.size() == 1 && host->observer.loginsOk.size() == 1; }, 5000));
    EXPECT_EQ(host->observer.loginsRefused[0], link::LoginKind::Configuration);
    EXPECT_EQ(host->observer.loginsOk[0], link::LoginKind::Parameter);
    // No forwarded line may contain the encoded password.
    for (const auto& line : host->log)
        EXPECT_EQ(line.find(encodePassword("secret")), std::string::npos) << "no password in the log: " << line;
}

TEST_F(SimFixture, LinkLossAndAutomaticReconnection)
{
    // Naming the state file by process ID keeps concurrent runs apart; removing it first starts
    // the device from scratch.
    const QString state = QDir::temp().filePath(QString("zax-sim-%1.zax").arg(QCoreApplication::applicationPid()));
    QFile::remove(state);
    ASSERT_NO_FATAL_FAILURE(startSim({"--state", state}));
    ASSERT_NO_FATAL_FAILURE(linkHost());
    host->link().channel().queuedSend(inputCommand(3, "mute", "on"));
    ASSERT_TRUE(waitFor([&] { return host->link().channel().queue().empty(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(stored([&] { host->link().store(); }));
    // Restarting on the same address keeps the host's direct target valid.
    const QString ip = sim.ip();
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return !host->linked(); }, 10000));
    EXPECT_TRUE(host->logged("保活计数器达到超时阈值"));
    // Clearing the mute in the local model means a true mute after reconnection can only come from
    // the device.
    host->model.live.input(3).setMute(false);

    // The same state file brings back the stored preset.
    ASSERT_TRUE(sim.start({"--state", state}, ip));
    ASSERT_TRUE(waitFor([&] { return host->linked(); }, 20000)) << "reconnected by itself";
    EXPECT_TRUE(host->model.live.input(3).mute()) << "the device kept its stored preset";
    sim.stop();
    QFile::remove(state);
}
