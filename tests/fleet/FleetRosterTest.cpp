// The fleet's roster and its light links against simulated devices in this process, and the
// arithmetic of the fleet table (filter, names from a pattern, batch runs).

#include "device/DeviceEngine.h"
#include "fleet/BatchRun.h"
#include "fleet/FleetFilter.h"
#include "fleet/FleetRoster.h"
#include "fleet/NamePattern.h"
#include "protocol/Message.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace zax::fleet {
namespace {

// A venue of simulated devices, and the console's one light-link socket among them.
struct Venue {
    // Engines are keyed by address, so each roster datagram's ip finds its engine.
    std::map<std::string, std::unique_ptr<device::DeviceEngine>> devices; // by address
    // Read with operator[] in second(), so an address never set counts as plugged in.
    std::map<std::string, bool> silent;                                    // unplugged
    FleetRoster roster;
    std::int64_t nowMs = 0;
    const device::Peer console{"127.0.0.1", 40123};
    // Datagrams each device sent the console other than statuses and blocks (change reports).
    int otherAnswers = 0;

    // Builds one simulated device with its identity and channel counts. Adding an address a second
    // time replaces its engine.
    void add(const std::string& ip, const std::string& mac, const std::string& name, int inputs, int outputs)
    {
        device::DeviceOptions o;
        o.ip = ip;
        o.mac = mac;
        o.name = name;
        o.inputs = inputs;
        o.outputs = outputs;
        devices[ip] = std::make_unique<device::DeviceEngine>(o, 0);
    }

    // Stands for the answers of a discovery search: one row per engine, in the map's address
    // order. The name is read from the engine's current configuration, so a rename on the device
    // shows up.
    std::vector<link::DeviceData> searchRows() const
    {
        std::vector<link::DeviceData> rows;
        for (const auto& [ip, d] : devices) {
            link::DeviceData row;
            row.ip = ip;
            // at() throws for an address missing from rowMac, so rowMac must be filled before the
            // first search, as SetUp does.
            row.mac = rowMac.at(ip);
            row.name = d->model().config.name();
            row.device = "ZAX1616";
            rows.push_back(row);
        }
        return rows;
    }
    std::map<std::string, std::string> rowMac;

    // One second: the roster's tick, every device's answers back to it.
    void second()
    {
        // Time moves in whole seconds, so each call is one roster tick. This keeps the miss
        // counting in the silence test in step with the loop counts.
        nowMs += 1000;
        // tick() yields the datagrams the roster wants sent. An unplugged device gets none of them
        // delivered, which is how the roster sees misses.
        for (const LightSend& s : roster.tick()) {
            if (silent[s.ip])
                continue;
            auto& engine = *devices.at(s.ip);
            for (const device::Outgoing& out : engine.receive(s.port, console, s.payload, nowMs)) {
                // Only datagrams addressed to the console's socket reach the roster; anything the
                // engine sends elsewhere is dropped.
                if (out.to.address != console.address || out.to.port != console.port)
                    continue;
                // The roster's clock runs 1,000,000 ms ahead of nowMs, so lastSeenMs is told apart
                // from the venue's own time: after three seconds it is 1,003,000. A negative
                // return marks a datagram the roster did not take as a status or a block.
                if (roster.onDatagram(s.ip, out.fromPort, out.data, 1'000'000 + nowMs) < 0)
                    ++otherAnswers;
            }
        }
    }
};

struct FleetVenue : ::testing::Test {
    Venue v;
    void SetUp() override
    {
        v.add("127.0.1.1", "02:5A:00:00:00:01", "Hall A", 16, 16);
        v.add("127.0.1.2", "02:5A:00:00:00:02", "Hall B", 8, 4);
        v.add("127.0.1.3", "02:5A:00:00:00:03", "Foyer", 4, 8);
        v.rowMac = {{"127.0.1.1", "02:5A:00:00:00:01"}, {"127.0.1.2", "02:5A:00:00:00:02"},
                    {"127.0.1.3", "02:5A:00:00:00:03"}};
        // The first search lists three new devices, so discovered must report that the roster
        // grew.
        ASSERT_TRUE(v.roster.discovered(v.searchRows()).grew);
    }
    const FleetEntry& entry(const std::string& mac) { return *v.roster.find(mac); }
};

TEST_F(FleetVenue, LightLinksLearnPresenceChannelsPresetAndSupplyWithoutChangeReports)
{
    // Before any tick no device has answered, so every entry is waiting.
    for (const FleetEntry& e : v.roster.entries())
        EXPECT_EQ(e.presence, Presence::Waiting);
    for (int s = 0; s < 3; ++s)
        v.second();
    const std::pair<const char*, std::pair<int, int>> expected[] = {
        {"02:5A:00:00:00:01", {16, 16}}, {"02:5A:00:00:00:02", {8, 4}}, {"02:5A:00:00:00:03", {4, 8}}};
    for (const auto& [mac, counts] : expected) {
        const FleetEntry& e = entry(mac);
        EXPECT_EQ(e.presence, Presence::Present) << mac;
        EXPECT_EQ(e.inputs(), counts.first) << mac;
        EXPECT_EQ(e.outputs(), counts.second) << mac;
        EXPECT_EQ(e.preset(), 1) << mac;
        // Asserted, because the next line compares against the configuration.
        ASSERT_TRUE(e.config.has_value());
        EXPECT_EQ(e.presetName(), e.config->presetName(1));
        EXPECT_EQ(e.supplyAlarm(), false) << "the simulator's rails stay within their limits";
        // The last answer came in the final second, stamped with the roster's offset clock.
        EXPECT_EQ(e.lastSeenMs, 1'000'000 + v.nowMs);
    }
    // A change on a device's front panel is reported to linked hosts, not to a light link.
    std::vector<device::Outgoing> pushed;
    // The change goes out through pushed to linked hosts. The three seconds that follow must bring
    // the light link nothing but statuses and blocks.
    ASSERT_TRUE(v.devices.at("127.0.1.2")->change("input<1>.mute=on", pushed));
    for (int s = 0; s < 3; ++s)
        v.second();
    EXPECT_EQ(v.otherAnswers, 0);
}

TEST_F(FleetVenue, ADeviceThatFallsSilentIsMarkedAndComesBack)
{
    for (int s = 0; s < 2; ++s)
        v.second();
    // Remembered before the device goes silent, to show that silence leaves it unchanged.
    const auto seen = entry("02:5A:00:00:00:03").lastSeenMs;
    v.silent["127.0.1.3"] = true;
    // With kSilentAfterMisses at 3, for example, the device is still present after misses 1, 2 and
    // 3 and silent after the fourth.
    for (int s = 0; s < kSilentAfterMisses; ++s) {
        v.second();
        EXPECT_EQ(entry("02:5A:00:00:00:03").presence, Presence::Present) << "not yet, after " << s + 1 << " s";
    }
    v.second();
    EXPECT_EQ(entry("02:5A:00:00:00:03").presence, Presence::Silent);
    EXPECT_EQ(entry("02:5A:00:00:00:03").lastSeenMs, seen) << "last seen stays when it was";
    EXPECT_EQ(entry("02:5A:00:00:00:01").presence, Presence::Present);
    v.silent["127.0.1.3"] = false;
    // One answered tick is enough to bring a silent device back.
    v.second();
    EXPECT_EQ(entry("02:5A:00:00:00:03").presence, Presence::Present);
}

TEST_F(FleetVenue, ARecalledPresetIsSeenAndItsNamesReadAgain)
{
    for (int s = 0; s < 2; ++s)
        v.second();
    // The recall happens on the engine itself. The next tick sees preset 3 and drops the names it
    // had read, and the tick after that reads them again.
    ASSERT_TRUE(v.devices.at("127.0.1.1")->recall(3));
    v.second();
    EXPECT_EQ(entry("02:5A:00:00:00:01").preset(), 3);
    EXPECT_FALSE(entry("02:5A:00:00:00:01").config.has_value()) << "names are read again for the new preset";
    v.second();
    ASSERT_TRUE(entry("02:5A:00:00:00:01").config.has_value());
    EXPECT_EQ(entry("02:5A:00:00:00:01").presetName(), entry("02:5A:00:00:00:01").config->presetName(3));
}

TEST_F(FleetVenue, TheDeviceOpenInTheWindowHasNoLightLinkAndTheListKeepsDevicesThatLeftIt)
{
    // An open device is left out of tick() entirely. Clearing the open device puts it back to
    // waiting, not present, until it answers a light link.
    v.roster.setOpen("02:5A:00:00:00:02");
    for (const LightSend& s : v.roster.tick())
        EXPECT_NE(s.ip, "127.0.1.2") << "the window's own link watches it";
    EXPECT_EQ(entry("02:5A:00:00:00:02").presence, Presence::Open);
    v.roster.setOpen({});
    EXPECT_EQ(entry("02:5A:00:00:00:02").presence, Presence::Waiting);

    auto rows = v.searchRows();
    // changed holds roster indices of rows whose shown data moved. A different round-trip time
    // does not count, a new name does.
    EXPECT_TRUE(v.roster.discovered(rows).changed.empty()) << "the same answers change no row";
    rows[1].roundTripMs = 3;
    EXPECT_TRUE(v.roster.discovered(rows).changed.empty()) << "nor does a new round-trip time";
    rows[1].name = "Hall C";
    EXPECT_EQ(v.roster.discovered(rows).changed, std::vector<int>{1});
    // Dropping the first device from the answers keeps its entry (still three) but unlists it, and
    // reports its index 0 as changed.
    rows.erase(rows.begin());
    const auto left = v.roster.discovered(rows);
    EXPECT_FALSE(left.grew) << "nothing new";
    EXPECT_EQ(left.changed, std::vector<int>{0}) << "the device that left the list";
    EXPECT_EQ(v.roster.entries().size(), 3u);
    EXPECT_FALSE(entry("02:5A:00:00:00:01").listed);
    EXPECT_TRUE(entry("02:5A:00:00:00:02").listed);
}

TEST(FleetSupply, AnAlarmNeedsLimitsAndARailOutsideThem)
{
    FleetEntry e;
    EXPECT_EQ(e.supplyAlarm(), std::nullopt) << "nothing known";
    DeviceInfoBlock info;
    // Setting info and status alone is not enough for a verdict: a device with no limits set
    // raises no alarm either way.
    e.info = info;
    e.status = NotStorageCmd{};
    EXPECT_EQ(e.supplyAlarm(), std::nullopt) << "a device without limits raises none";
    for (int k = 0; k < 20; ++k)
        e.info->setSupplyLimits(k, 100000.0f, -100000.0f);
    EXPECT_EQ(e.supplyAlarm(), false);
    e.info->setSupplyLimits(0, 1.0f, 0.5f); // a rail's present value 0 V is below its lower limit
    EXPECT_EQ(e.supplyAlarm(), true);
}

TEST(FleetFilterWords, EveryWordInSomeColumnRegardlessOfCase)
{
    const std::vector<std::string> row{"Room 3", "127.0.1.3", "02:5A:00:00:00:03", "ZAX1616", "在线"};
    // The typed text is split on whitespace, including tabs, with the ends trimmed. Each word must
    // appear in some column, ignoring case, and empty text matches every row. "room 4" fails
    // because no column contains a 4; "room\tfoyer" fails on "foyer".
    const std::pair<const char*, bool> cases[] = {
        {"", true},          {"room", true},     {"ROOM 3", true}, {"room 4", false},
        {"127.0.1", true},   {"5a:00", true},    {"在线", true},   {"hall", false},
        {"  zax1616  ", true}, {"room\tfoyer", false},
    };
    for (const auto& [typed, match] : cases)
        EXPECT_EQ(FleetFilter(typed).matches(row), match) << '"' << typed << '"';
}

TEST(FleetNames, PatternsNumberNameAndCheck)
{
    const std::vector<NamedDevice> devices{{"Hall", "127.0.1.7"}, {"Bar", "10.0.0.12"}};
    struct Case {
        const char* pattern;
        int first;
        std::vector<std::string> names;
    } cases[] = {
        {"Room ##", 1, {"Room 01", "Room 02"}},
        {"R#", 9, {"R9", "R10"}},
        {"{name}-{ip}", 1, {"Hall-7", "Bar-12"}},
        {"Zone ###", 100, {"Zone 100", "Zone 101"}},
    };
    for (const Case& c : cases) {
        const auto r = namesFromPattern(c.pattern, devices, c.first);
        ASSERT_EQ(r.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(r[i].name, c.names[i]) << c.pattern;
            EXPECT_EQ(r[i].check, admin::NameCheck::Ok);
            EXPECT_FALSE(r[i].cut);
        }
    }
    // The name is cut to 16 characters ("A very long room") and flagged as cut.
    const auto longName = namesFromPattern("A very long room name #", devices);
    EXPECT_EQ(longName[0].name, "A very long room");
    EXPECT_TRUE(longName[0].cut);
    EXPECT_EQ(namesFromPattern("a;b", devices)[0].check, admin::NameCheck::Semicolon);
    EXPECT_EQ(namesFromPattern("   ", devices)[0].check, admin::NameCheck::AllSpaces);
}

TEST(FleetBatch, RunsAFewAtATimeAFailureStopsNothingAndCancelStopsTheRest)
{
    // Five jobs, at most two at once. startable() returns the indices it starts, so asking again
    // at once gives nothing.
    BatchRun run({"a", "b", "c", "d", "e"}, 2);
    EXPECT_EQ(run.startable(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(run.startable().empty()) << "two are running";
    // Job 0 is 5 of 10 done, half of one job out of five: 0.5 / 5 = 100 per mille.
    run.progress(0, 5, 10);
    EXPECT_EQ(run.overallPermille(), 100); // half of one of five
    run.finish(1, false, "silent");
    EXPECT_EQ(run.startable(), (std::vector<int>{2})) << "a failure frees its place";
    // A successful finish sets done to the job's total of 10.
    run.finish(0, true, "file");
    EXPECT_EQ(run.items()[0].done, 10);
    // cancel() returns only the job still running (2) and cancels the waiting jobs 3 and 4 at
    // once. The run is over only after the running job reports it stopped.
    const auto running = run.cancel();
    EXPECT_EQ(running, (std::vector<int>{2}));
    EXPECT_TRUE(run.startable().empty());
    EXPECT_FALSE(run.over()) << "the running one still has to stop";
    run.cancelled(2);
    EXPECT_TRUE(run.over());
    EXPECT_EQ(run.count(JobState::Done), 1);
    EXPECT_EQ(run.count(JobState::Failed), 1);
    // Jobs 2, 3 and 4 end cancelled. Once every job has ended, overall progress is full whatever
    // the outcomes.
    EXPECT_EQ(run.count(JobState::Cancelled), 3);
    EXPECT_EQ(run.overallPermille(), 1000);
    EXPECT_EQ(run.items()[1].detail, "silent");
}

} // namespace
} // namespace zax::fleet
