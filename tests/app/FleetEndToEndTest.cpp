// The fleet page against three simulated devices over UDP: the window links to the first, the
// other two are watched by light links; batches act on them in contexts of their own.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "changes/EditHistory.h"
#include "fleet/DeviceCompare.h"
#include "fleet/ui/CompareDialog.h"
#include "fleet/ui/FleetPage.h"
#include "support/QtWait.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <array>

using namespace zax;
using namespace zax::test;

namespace {

// Starts three simulated devices, A, B and C, at indices 0, 1 and 2, and opens the fleet page with
// the window linked to A. The same index names the same device in sims and macs in every test.
struct FleetEndToEnd : AppFixture {
    std::array<Devsim, 3> sims;
    std::array<QString, 3> macs;
    // Temporary folder that backups are written to, empty at the start of each test, so file
    // counts start from zero.
    QTemporaryDir folder;

    void SetUp() override
    {
        const unsigned pid = static_cast<unsigned>(QCoreApplication::applicationPid());
        QStringList targets;
        for (int i = 0; i < 3; ++i) {
            // MACs come from the low 24 bits of the process id and the device index. For example,
            // pid 0x012345 with i = 0 gives 02:5B:01:23:45:01.
            macs[i] = QString::asprintf("02:5B:%02X:%02X:%02X:%02X", (pid >> 16) & 0xFF, (pid >> 8) & 0xFF, pid & 0xFF,
                                        i + 1);
            // The third answers slowly, so that a test can lose it in the middle of a transfer.
            QStringList args{"--mac", macs[i], "--name", QString("Fleet %1").arg(QChar('A' + i))};
            // Only C gets a 20 ms delay.
            if (i == 2)
                args << "--delay-ms" << "20";
            // An ASSERT in SetUp ends the setup, and gtest then skips the test body.
            ASSERT_TRUE(sims[i].start(args))
                << sims[i].errors().toStdString();
            // The simulators' addresses become the discovery targets saved below.
            targets << sims[i].ip();
        }
        // Settings are synced to the ini file before the registry and window are built on them.
        // The last id names A, the device the window is expected to link to.
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        settings->setDiscoveryTargets(targets);
        settings->setLastId(macs[0]);
        settings->sync();
        registry = std::make_unique<fleet::DeviceRegistry>(*settings);
        form = std::make_unique<app::TForm1>(*registry, app::ShellOptions{});
        // Messages the window reports are collected so tests can read them.
        form->setMessageSink([this](const QString& m) { messages << m; });
        form->show();
        form->start();
        form->openPage(console::PageCode::Fleet);
        ASSERT_TRUE(waitFor([&] { return form->showsLinkedDevice(); }, 20000)) << "the window did not link";
        // B and C count as heard only once their roster entries exist, are Present and carry info.
        // find returns null before that, which keeps the wait going.
        ASSERT_TRUE(waitFor(
            [&] {
                for (int i = 1; i < 3; ++i) {
                    const auto* e = registry->roster().find(macs[i].toStdString());
                    if (!e || e->presence != fleet::Presence::Present || !e->info)
                        return false;
                }
                return true;
            },
            15000))
            << "the light links did not hear the other devices";
    }

    // Looks the page up by object name and dereferences it without a check, so it needs
    // openPage(Fleet) to have run.
    fleet::FleetPage& page() { return *form->findChild<fleet::FleetPage*>("FleetPage"); }
    // Turns indices into MAC strings in the order given; ours({1, 2}) gives B's MAC, then C's.
    std::vector<std::string> ours(std::initializer_list<int> which)
    {
        std::vector<std::string> v;
        for (int i : which)
            v.push_back(macs[i].toStdString());
        return v;
    }
    // False if no batch exists yet or the batch is not over within ms.
    bool batchOver(int ms = 30000)
    {
        return waitFor([&] { return page().batch() && page().batch()->over(); }, ms);
    }
    // Needs a batch to exist, since batch() is dereferenced without a check. Throws for a MAC that
    // is not in the batch, so a missing device fails the test instead of returning a bad
    // reference.
    const fleet::BatchItem& item(const QString& mac)
    {
        for (const auto& it : page().batch()->items())
            if (it.mac == mac.toStdString())
                return it;
        throw std::runtime_error("not in the batch");
    }
    // The state of a device, read as the fleet reads it.
    std::optional<ConfigMap> readLive(int i)
    {
        std::optional<ConfigMap> image;
        bool over = false;
        // A job with a default request, made apart from the window. Its finish callback stores the
        // image it read.
        platform::DeviceJob* job = registry->makeJob(macs[i].toStdString(), platform::JobRequest{});
        job->onFinished = [&](const platform::JobResult& r) {
            image = r.image;
            over = true;
        };
        job->start();
        // If the job does not finish within 20 s, image stays empty and nullopt is returned.
        waitFor([&] { return over; }, 20000);
        return image;
    }
};

} // namespace

TEST_F(FleetEndToEnd, ABackupOfThreeDevicesWithOneLostHalfwayWritesTwoWholeFilesAndNamesTheLostOne)
{
    page().prompts().chooseFolder = [&] { return folder.path(); };
    page().selectMacs(ours({0, 1, 2}));
    ASSERT_EQ(page().selectedMacs().size(), 3u);
    page().backUpSelected();
    ASSERT_TRUE(page().batchRunning());
    // The third loses its power once its transfer is under way.
    ASSERT_TRUE(waitFor([&] { return item(macs[2]).done > 2; }, 20000)) << "its backup did not start";
    sims[2].kill();
    ASSERT_TRUE(batchOver(40000));

    EXPECT_EQ(item(macs[0]).state, fleet::JobState::Done) << item(macs[0]).detail;
    EXPECT_EQ(item(macs[1]).state, fleet::JobState::Done) << item(macs[1]).detail;
    EXPECT_EQ(item(macs[2]).state, fleet::JobState::Failed);
    // Hidden files are listed too, so a hidden partial file would also make the count wrong.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString() << ": no partial file is left";
    for (int i = 0; i < 2; ++i) {
        const QString mac = QString(macs[i]).remove(':');
        // Expected file name: the device's name, its MAC without colons, eight digits, a dash,
        // four digits and ".zax". For A in the example MAC above, that is "Fleet A_025B01234501_"
        // followed by the digits.
        const QRegularExpression name(QString("^Fleet %1_%2_\\d{8}-\\d{4}\\.zax$").arg(QChar('A' + i), mac));
        const auto match = std::find_if(files.begin(), files.end(), [&](const QString& f) { return name.match(f).hasMatch(); });
        ASSERT_NE(match, files.end()) << "no backup of " << mac.toStdString() << " in " << files.join(", ").toStdString();
        QFile f(folder.filePath(*match));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The bytes are parsed back as a backup. ok() together with the stored device name shows
        // the file is complete and belongs to the right device.
        const auto read = fleet::stateOfBackup(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                        static_cast<std::size_t>(bytes.size())));
        EXPECT_TRUE(read.ok()) << "a whole, sound backup";
        EXPECT_EQ(read.state->config->name(), QString("Fleet %1").arg(QChar('A' + i)).toStdString());
    }
    const auto* results = page().findChild<QTreeWidget*>("fleetResults");
    ASSERT_NE(results, nullptr);
    // Row index 2 of the results tree must show, in column 3, one of three texts for a device
    // whose backup was not written.
    EXPECT_TRUE(results->topLevelItem(2)->text(3).contains("没有写入") || results->topLevelItem(2)->text(3).contains("未写入")
                || results->topLevelItem(2)->text(3).contains("没有连接"))
        << results->topLevelItem(2)->text(3).toStdString();
}

TEST_F(FleetEndToEnd, ACancelledBackupLeavesNoFile)
{
    page().prompts().chooseFolder = [&] { return folder.path(); };
    // The slow device, so that its backup is surely under way and not over when it is cancelled.
    page().selectMacs(ours({2}));
    // Only C is selected, and its 20 ms delay keeps the backup running when cancel is clicked.
    page().backUpSelected();
    ASSERT_TRUE(waitFor([&] { return item(macs[2]).done > 2; }, 20000));
    page().findChild<QPushButton*>("btnFleetCancel")->click();
    // 5 s, against 40 s for the lost device, because cancel must not wait out the transfer.
    ASSERT_TRUE(batchOver(5000)) << "cancel ends the run at once";
    EXPECT_EQ(page().batch()->count(fleet::JobState::Cancelled), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FleetEndToEnd, RecallAndNamesReachEveryDeviceSelected)
{
    page().prompts().askPreset = [] { return std::optional<int>(3); };
    page().selectMacs(ours({1, 2}));
    page().recallOnSelected();
    ASSERT_TRUE(batchOver());
    EXPECT_EQ(page().batch()->count(fleet::JobState::Done), 2) << item(macs[1]).detail << " / " << item(macs[2]).detail;
    // The preset is read from the registry's roster, that is, as the light links report it, not
    // from the window.
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(waitFor([&] { return registry->roster().find(macs[i].toStdString())->preset() == 3; }, 5000))
            << "the light link sees preset 3 on device " << i;

    // The pattern numbers devices in selection order, so B becomes Room 01 and C becomes Room 02.
    // The confirm text must list both before anything is written.
    page().prompts().askPattern = [] { return std::optional<QString>("Room ##"); };
    QString asked;
    page().prompts().confirm = [&](const QString& text) {
        asked = text;
        return true;
    };
    page().nameSelected();
    EXPECT_TRUE(asked.contains("Fleet B → Room 01")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("Fleet C → Room 02")) << asked.toStdString();
    ASSERT_TRUE(batchOver());
    EXPECT_EQ(page().batch()->count(fleet::JobState::Done), 2);
    EXPECT_TRUE(waitFor([&] { return registry->device(macs[1].toStdString())->name == "Room 01"; }, 5000))
        << "the search hears the new name";
    EXPECT_TRUE(waitFor([&] { return registry->device(macs[2].toStdString())->name == "Room 02"; }, 5000));
}

TEST_F(FleetEndToEnd, AChannelCopiedOntoTwoDevicesArrivesThereAndNowhereElse)
{
    // The volumes are set on A, the source. Volumes read back in tenths of a dB, so -17.0 dB is
    // -170 and -9.0 dB is -90.
    sims[0].command("change input<1>.volume=-17.0dB");
    sims[0].command("change input<2>.volume=-9.0dB");
    ASSERT_GE(sims[0].logSize(), 0);
    page().selectMacs(ours({0, 1, 2}));
    page().prompts().askChannel = [](const QStringList& choices) -> std::optional<int> {
        EXPECT_EQ(choices.size(), 33);
        return 1; // input A
    };
    QString asked;
    page().prompts().confirm = [&](const QString& text) {
        asked = text;
        return true;
    };
    page().copySettingsOfSelected();
    EXPECT_TRUE(asked.contains("Fleet A")) << "the current row gives: " << asked.toStdString();
    // The batch holds only the two targets; reading the source adds no item.
    ASSERT_TRUE(waitFor([&] { return page().batch() && page().batch()->items().size() == 2 && page().batch()->over(); },
                        30000))
        << "the source is read, then both targets take it";
    EXPECT_EQ(page().batch()->count(fleet::JobState::Done), 2);
    for (int i = 1; i < 3; ++i) {
        // Each target is read back by a job of its own, not through the window.
        const auto live = readLive(i);
        ASSERT_TRUE(live.has_value());
        EXPECT_EQ(live->input(1).volume(), -170) << "device " << i;
        // A's input 2 was set to -9.0 dB, so any value but -90 shows it did not travel.
        EXPECT_NE(live->input(2).volume(), -90) << "only input A was copied";
    }
}

TEST_F(FleetEndToEnd, CopyToTheRightAfterComparingIsOneGroupThatUndoTakesBack)
{
    sims[0].command("change output<2>.volume=-6.0dB");
    sims[0].command("change output<2>.mute=on");
    ASSERT_GE(sims[0].logSize(), 0);
    page().selectMacs(ours({0, 1}));
    page().compareSelected();
    // The dialog appears only after both devices are read, and only then can its differences be
    // checked.
    ASSERT_TRUE(waitFor([&] { return page().compareDialog() != nullptr; }, 30000)) << "both devices are read first";
    fleet::CompareDialog& dialog = *page().compareDialog();
    std::vector<FieldDifference> output2;
    for (const FieldDifference& d : dialog.differences())
        if (d.key == "output<2>.volume" || d.key == "output<2>.mute")
            output2.push_back(d);
    ASSERT_EQ(output2.size(), 2u) << "the two changed fields differ";
    ASSERT_TRUE(dialog.rightWritable());
    ASSERT_TRUE(dialog.onCopyToRight);
    std::vector<FieldDifference> copy;
    for (const FieldDifference& d : output2)
        copy.push_back({d.key, d.after, d.before}); // what the right side must become
    dialog.onCopyToRight(copy);

    // The window links to the right device and sends both fields as one group.
    const auto onRight = [&] {
        const auto& open = form->runtime().actions().connectedDevice();
        const auto status = form->runtime().actions().status();
        return open && open->mac == macs[1].toStdString() && status.linked && !status.presetReadPending;
    };
    // undoDepth > 0 shows the copy went into the window's history.
    ASSERT_TRUE(waitFor([&] { return onRight() && form->history().undoDepth() > 0; }, 20000));
    // -60 is -6.0 dB in tenths, as set on A.
    EXPECT_EQ(form->model().live.output(2).volume(), -60);
    EXPECT_TRUE(form->model().live.output(2).mute());
    // Pending commands must drain first, so zaxctl reads what the device holds rather than an
    // older value.
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));
    EXPECT_EQ(zaxctlGet(sims[1].ip(), "output<2>.mute"), "output<2>.mute=on");

    // A single undo must take back both fields, showing the copy was recorded as one group.
    form->history().undo();
    EXPECT_FALSE(form->model().live.output(2).mute()) << "one undo takes back both";
    EXPECT_NE(form->model().live.output(2).volume(), -60);
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));
    EXPECT_EQ(zaxctlGet(sims[1].ip(), "output<2>.mute"), "output<2>.mute=off");
}

TEST_F(FleetEndToEnd, ClosingTheWindowDuringABackupEndsItWithoutAFile)
{
    page().prompts().chooseFolder = [&] { return folder.path(); };
    page().selectMacs(ours({2}));
    page().backUpSelected();
    ASSERT_TRUE(waitFor([&] { return item(macs[2]).done > 2; }, 20000));
    // Destroys the window in the middle of C's backup.
    form.reset(); // every link says goodbye; the page goes after its jobs
    // Checked right after destruction, before the event loop runs again.
    EXPECT_EQ(registry->runningJobs(), 0u);
    // The predicate is never true, so this only runs the event loop for 300 ms; any late write
    // would show up as a file.
    waitFor([] { return false; }, 300); // whatever was left to the event loop runs
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
