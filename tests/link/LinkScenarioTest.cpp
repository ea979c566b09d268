// The link against the simulated device in one process: connection, device-side changes,
// several consoles on one device, and what loss, duplication, reordering and truncation do to
// commands and transfers, over several seeds.

#include "LinkEngineHarness.h"

#include "protocol/Commands.h"
#include "protocol/Interpreter.h"
#include "protocol/ValueCodec.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;
using device::FaultRates;

namespace {

LinkEngineHarness::Options consoles(int n)
{
    LinkEngineHarness::Options o;
    o.hosts = n;
    return o;
}

LinkEngineHarness::Options faulty(const FaultRates& faults, std::uint32_t seed)
{
    LinkEngineHarness::Options o;
    o.faults = faults;
    o.seed = seed;
    return o;
}

// An edit made in a console: the image changes at once and the command is queued.
void consoleEdit(InProcessHost& host, const std::string& command)
{
    ChangedOffsets changed;
    ASSERT_EQ(applyCommand(command, host.model.live, host.model.config, changed), 0) << command;
    host.channel().queuedSend(command);
}

std::vector<std::string> sixteenEdits()
{
    std::vector<std::string> edits;
    for (int c = 1; c <= 8; ++c) {
        edits.push_back(inputCommand(c, "volume", formatLevel(-10 * c)));
        edits.push_back(outputCommand(c, "mute", c % 2 ? "on" : "off"));
    }
    return edits;
}

// Under faults the link may drop and come back by itself; the edits go out again (as a user
// would repeat them) until they are all acknowledged on a link that stayed up. False when that
// never happened within the rounds.
bool sendUntilAcknowledged(LinkEngineHarness& net, InProcessHost& host, const std::vector<std::string>& edits)
{
    for (int round = 0; round < 10; ++round) {
        if (!net.advanceUntil([&] { return host.linked(); }, 20000))
            return false;
        for (const auto& e : edits)
            consoleEdit(host, e);
        net.advanceUntil([&] { return host.channel().queue().empty(); }, 8000);
        net.advance(500);
        if (host.linked() && host.channel().queue().empty())
            return true;
    }
    return false;
}

std::string describe(const FaultRates& f, std::uint32_t seed)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "seed %u, loss %.2f, duplicate %.2f, reorder %.2f, truncate %.2f, delay %d ms", seed,
                  f.loss, f.duplicate, f.reorder, f.truncate, f.delayMs);
    return buf;
}

} // namespace

TEST(LinkScenario, ConnectionReadsTheDevicesImageAndKeepsTheLink)
{
    LinkEngineHarness::Options o;
    o.device.name = "Hall B";
    o.device.inputs = 8;
    o.device.outputs = 4;
    LinkEngineHarness net(o);
    ASSERT_TRUE(net.connectAndSync());
    InProcessHost& host = net.host();
    EXPECT_EQ(net.imageDifference(host), "");
    EXPECT_EQ(host.model.config.name(), "Hall B");
    EXPECT_EQ(host.model.info.inputCount(), 8);
    EXPECT_EQ(host.model.info.outputCount(), 4);
    EXPECT_TRUE(host.logged("同步完成"));

    net.advance(30000);
    EXPECT_TRUE(host.linked()) << "keep-alives hold the link";
    EXPECT_EQ(host.channel().statistics().linkClosings, 1u) << "only the closing that starts a connection";
    EXPECT_EQ(net.engine().linkedHosts(net.nowMs()), 1);
}

TEST(LinkScenario, ChangesMadeOnTheDeviceReachEveryConsole)
{
    LinkEngineHarness net(consoles(2));
    ASSERT_TRUE(net.connectAndSync(net.host(0)));
    ASSERT_TRUE(net.connectAndSync(net.host(1)));
    ASSERT_TRUE(net.deviceChange("input<2>.mute=on"));
    ASSERT_TRUE(net.deviceChange("output<1>.peq<3>=PARAMETRIC,1khz,2,-6dB"));
    // More than one reply batch's worth.
    for (int c = 1; c <= 16; ++c)
        ASSERT_TRUE(net.deviceChange("output<" + std::to_string(c) + ">.volume=" + formatLevel(-5 * c)));
    for (int c = 1; c <= 8; ++c)
        ASSERT_TRUE(net.deviceChange("input<" + std::to_string(c) + ">.name=IN" + std::to_string(c)));
    EXPECT_FALSE(net.deviceChange("input<2>.bogus=1"));
    net.advance(2000);
    for (std::size_t i = 0; i < net.hostCount(); ++i) {
        InProcessHost& host = net.host(i);
        EXPECT_EQ(net.imageDifference(host), "") << "console " << i;
        EXPECT_TRUE(host.model.live.input(2).mute()) << "console " << i;
        EXPECT_EQ(host.model.live.output(1).band(3).gain, -60) << "console " << i;
        EXPECT_FALSE(host.events.changes.empty()) << "console " << i;
        EXPECT_EQ(host.channel().lastSynchronisedId(), net.engine().newestChangeId()) << "console " << i;
        EXPECT_TRUE(host.linked()) << "console " << i;
    }
}

TEST(LinkScenario, EditsFromOneConsoleReachTheDeviceAndTheOther)
{
    LinkEngineHarness net(consoles(2));
    ASSERT_TRUE(net.connectAndSync(net.host(0)));
    ASSERT_TRUE(net.connectAndSync(net.host(1)));
    InProcessHost& editor = net.host(0);
    for (int v = 0; v < 30; ++v) // a fader dragged: only the newest value stays queued
        consoleEdit(editor, inputCommand(1, "volume", formatLevel(-v * 10)));
    consoleEdit(editor, outputCommand(2, "mute", "on"));
    consoleEdit(editor, routeCommand(3, 4, "volume", "-6.0dB"));
    EXPECT_LT(editor.channel().queue().size(), 30u);
    ASSERT_TRUE(net.advanceUntil([&] { return editor.channel().queue().empty(); }, 2000));
    net.advance(100);
    EXPECT_EQ(net.engine().model().live.input(1).volume(), -290);
    for (std::size_t i = 0; i < net.hostCount(); ++i)
        EXPECT_EQ(net.imageDifference(net.host(i)), "") << "console " << i;
}

// Loss and duplication on every datagram in both directions: the edits still reach the device,
// and a console that links afterwards reads them.
TEST(LinkScenario, QueuedSendsReachTheDeviceUnderFaults)
{
    const std::vector<FaultRates> mixes{
        {.loss = 0.1},
        {.loss = 0.2, .duplicate = 0.2},
        {.loss = 0.1, .duplicate = 0.1, .reorder = 0.1, .delayMs = 20},
        {.loss = 0.05, .reorder = 0.05, .truncate = 0.05},
    };
    const auto edits = sixteenEdits();
    for (const auto& faults : mixes) {
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            const std::string run = describe(faults, seed);
            LinkEngineHarness net(faulty(faults, seed));
            InProcessHost& host = net.host();
            (void)host.link().connect(net.discover(host));
            ASSERT_TRUE(sendUntilAcknowledged(net, host, edits)) << run;
            const ConfigMap& device = net.engine().model().live;
            for (int c = 1; c <= 8; ++c) {
                EXPECT_EQ(device.input(c).volume(), -10 * c) << run << ", input " << c;
                EXPECT_EQ(device.output(c).mute(), c % 2 == 1) << run << ", output " << c;
            }
            net.setFaults({});
            InProcessHost& reader = net.addHost();
            ASSERT_TRUE(net.connectAndSync(reader)) << run;
            EXPECT_EQ(net.imageDifference(reader), "") << run;
        }
    }
}

// A one-shot tool links once and has no later link to fall back on: at 25 % loss in each direction
// its read, given the tool's time-out, ends with the image in every seeded run. Given up after
// 900 ms of silence, as the console's read is, it ended in a closed link in several of them.
TEST(LinkScenario, APatientReadLinksUnderHeavyLoss)
{
    const FaultRates faults{.loss = 0.25};
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const std::string run = describe(faults, seed);
        LinkEngineHarness net(faulty(faults, seed));
        InProcessHost& host = net.host();
        host.autoConnect = false;
        host.link().transfer().setPresetReadPatience(5000);
        ASSERT_TRUE(host.link().connect(net.discover(host))) << run;
        ASSERT_TRUE(net.advanceUntil([&] { return host.events.syncs > 0 || !host.channel().socketActive(); }, 120000))
            << run;
        EXPECT_EQ(host.events.syncs, 1) << run << ": the link was closed during the read";
        EXPECT_FALSE(host.logged("超时太多")) << run;
        net.setFaults({});
        EXPECT_TRUE(net.advanceUntil([&] { return host.linked(); }, 10000)) << run;
        EXPECT_EQ(net.imageDifference(host), "") << run;
    }
}

// A backup under loss: a page whose request and answers go missing too often ends the transfer
// with a failure, which the user answers by starting again; the file finally written is the one
// a clean network gives.
TEST(LinkScenario, BackupCompletesUnderLoss)
{
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        LinkEngineHarness net(faulty({}, seed));
        InProcessHost& host = net.host();
        ASSERT_TRUE(net.connectAndSync());
        consoleEdit(host, outputCommand(4, "volume", "-12.5dB"));
        ASSERT_TRUE(net.advanceUntil([&] { return host.channel().queue().empty(); }, 1000));
        ASSERT_TRUE(host.link().backupToFile("clean.zax", "dev.zax"));
        ASSERT_TRUE(net.advanceUntil([&] { return host.events.transfers.size() == 1; }, 60000));
        ASSERT_TRUE(host.events.transfers.back().second.ok());
        ASSERT_EQ(host.files()["clean.zax"].size(), 133560u);

        const FaultRates faults{.loss = 0.1, .duplicate = 0.05, .reorder = 0.05};
        const std::string run = describe(faults, seed);
        net.setFaults(faults);
        int attempts = 0;
        while (!host.files().count("lossy.zax") && attempts < 5) {
            ++attempts;
            // The link ends after a backup (and after a failed one, often) and comes back by itself.
            ASSERT_TRUE(net.advanceUntil([&] { return host.linked() && !host.link().transfer().busy(); }, 60000)) << run;
            const std::size_t done = host.events.transfers.size();
            ASSERT_TRUE(host.link().backupToFile("lossy.zax", "dev.zax")) << run;
            ASSERT_TRUE(net.advanceUntil([&] { return host.events.transfers.size() > done; }, 120000)) << run;
        }
        ASSERT_TRUE(host.files().count("lossy.zax")) << run << ": no backup in " << attempts << " attempts";
        EXPECT_TRUE(host.files()["lossy.zax"] == host.files()["clean.zax"]) << run << " after " << attempts << " attempts";
    }
}


// Page requests kept in flight two or four at a time give the file that one at a time gives, also
// when a request or an answer in the middle is lost (the timer asks again) or arrives twice.
TEST(LinkScenario, PipelinedBackupIsByteIdenticalToTheSequentialOne)
{
    LinkEngineHarness net;
    InProcessHost& host = net.host();
    ASSERT_TRUE(net.connectAndSync());
    consoleEdit(host, outputCommand(4, "volume", "-12.5dB"));
    consoleEdit(host, inputCommand(2, "mute", "on"));
    auto backup = [&](const std::string& path, int window) {
        // The edits and the file name are acknowledged before the pages are read, so every backup
        // reads the same device.
        EXPECT_TRUE(net.advanceUntil(
            [&] { return host.linked() && !host.link().transfer().busy() && host.channel().queue().empty(); }, 60000))
            << path;
        host.link().transfer().setBackupWindow(window);
        const std::size_t done = host.events.transfers.size();
        EXPECT_TRUE(host.link().backupToFile(path, "dev.zax")) << path;
        EXPECT_TRUE(net.advanceUntil([&] { return host.events.transfers.size() > done; }, 60000)) << path;
        EXPECT_TRUE(host.events.transfers.back().second.ok()) << path;
        return host.files()[path];
    };
    const Bytes sequential = backup("one.zax", 1);
    ASSERT_EQ(sequential.size(), 133560u);
    EXPECT_TRUE(backup("two.zax", 2) == sequential);
    EXPECT_TRUE(backup("four.zax", 4) == sequential);

    for (int window : {2, 4}) {
        int requests = 0, answers = 0;
        net.tamper = [&](device::Direction d, const device::Packet& p) {
            if (p.port != kBackupPort)
                return 1;
            const int n = d == device::Direction::ToDevice ? ++requests : ++answers;
            if (d == device::Direction::ToDevice)
                return n == 50 ? 0 : n == 70 ? 2 : 1;
            return n == 30 ? 0 : n == 90 ? 2 : 1;
        };
        const std::string path = "faulty" + std::to_string(window) + ".zax";
        EXPECT_TRUE(backup(path, window) == sequential) << path;
        EXPECT_GT(answers, 90) << path; // every fault took place
        net.tamper = nullptr;
    }
}

// Device-side changes while the network loses, duplicates and reorders datagrams, with batches
// that carry only the new change or the history before it: once the network is quiet again every
// console holds the device's image. No change may be skipped, whichever datagram was lost.
TEST(LinkScenario, DeviceSideChangesAreNeverSkippedUnderFaults)
{
    const std::vector<FaultRates> mixes{
        {.loss = 0.05},
        {.loss = 0.1},
        {.loss = 0.2, .duplicate = 0.1},
        {.loss = 0.3},
        {.loss = 0.1, .duplicate = 0.1, .reorder = 0.2},
    };
    int runs = 0;
    for (const bool history : {false, true}) {
        for (const auto& faults : mixes) {
            for (std::uint32_t seed = 1; seed <= 12; ++seed) {
                const std::string run = describe(faults, seed) + (history ? ", history in batches" : "");
                LinkEngineHarness::Options o = faulty({}, seed);
                o.hosts = 2;
                o.device.historyInBatches = history;
                LinkEngineHarness net(o);
                ASSERT_TRUE(net.connectAndSync(net.host(0))) << run;
                ASSERT_TRUE(net.connectAndSync(net.host(1))) << run;
                net.setFaults(faults);
                for (int k = 1; k <= 32; ++k) {
                    const int c = (k - 1) % 16 + 1;
                    ASSERT_TRUE(net.deviceChange("output<" + std::to_string(c) + ">.volume=" + formatLevel(-k * 3))) << run;
                    if (k % 4 == 0) {
                        ASSERT_TRUE(net.deviceChange("input<" + std::to_string(c) + ">.mute=" + (k % 8 ? "on" : "off")));
                    }
                    net.advance(150);
                }
                net.advance(3000);
                net.setFaults({});
                for (std::size_t i = 0; i < net.hostCount(); ++i) {
                    InProcessHost& host = net.host(i);
                    ASSERT_TRUE(net.advanceUntil([&] { return host.linked() && net.imageDifference(host).empty(); }, 20000))
                        << run << ", console " << i << ": " << net.imageDifference(host);
                }
                ++runs;
            }
        }
    }
    EXPECT_EQ(runs, 120);
}

// A change made on the device after its image was read but before the console's first keep-alive
// answer is in the console's image too.
TEST(LinkScenario, AChangeRightAfterTheImageWasReadIsNotLost)
{
    for (const int afterMs : {0, 5, 100, 400, 900}) {
        LinkEngineHarness net;
        InProcessHost& host = net.host();
        ASSERT_TRUE(host.link().connect(net.discover(host)));
        ASSERT_TRUE(net.advanceUntil([&] { return host.events.syncs > 0; }, 5000));
        net.advance(afterMs);
        ASSERT_TRUE(net.deviceChange("input<1>.mute=on"));
        net.advance(3000);
        EXPECT_TRUE(host.model.live.input(1).mute()) << afterMs << " ms after the read";
        EXPECT_EQ(net.imageDifference(host), "") << afterMs << " ms after the read";
    }
}
