/*
 * Checks how the device list builds, ages, merges and colours rows from search answers, and how
 * search targets are filtered and bounded. `answer` builds the key/value pairs of one answer. Each
 * answer's `APP_Time` is measured against `kNow` to get a round trip. Rows are keyed by MAC and
 * aged by calls to `age()`. Separate checks cover the free functions `rowColour` and
 * `boundSearchTargets`, and the `AutoConnectRule` decision.
 */
#include "link/DeviceList.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;

namespace {
// Builds the pairs of one search answer; an empty `time` leaves out the `APP_Time` pair
// altogether, so the list has no clock to measure a round trip from.
std::vector<T_slp_pack_Str> answer(const std::string& mac, const std::string& ver, const std::string& name = "Hall",
                                   const std::string& links = "2", const std::string& time = "2026/12/15 10:20:30.350")
{
    std::vector<T_slp_pack_Str> p{{"IP", "10.0.0.5"}, {"MAC", mac}, {"Name", name}, {"Device", "ZAX1616"},
                                  {"SN", "A7"},       {"Links", links}, {"VER", ver}};
    if (!time.empty())
        p.push_back({"APP_Time", time});
    return p;
}
// Lies 50 ms after the default `APP_Time` (30.350 to 30.400), which is where every expected round
// trip of 50 comes from.
const LocalTime kNow{2026, 12, 15, 10, 20, 30, 400};
} // namespace

TEST(DeviceList, RowsAgeOutAfterThreeOrFourTicks)
{
    DeviceList list(0x04000001);
    auto out = list.handleAnswer(answer("00:00:00:00:00:01", "4.0.0.1"), "10.0.0.1", kNow);
    ASSERT_TRUE(out.listed);
    EXPECT_EQ(out.roundTripMs, 50);
    const DeviceData& row = list.rows()[0];
    // The caption joins the upper-cased name, the links count and the round trip: "Hall", "2" and
    // 50 give "HALL|2|50".
    EXPECT_EQ(row.caption(), "HALL|2|50");
    EXPECT_EQ(row.subItems()[1], "10.0.0.1");
    EXPECT_EQ(row.subItems()[8], "YES");
    // A new row survives three ticks, and the fourth removes it.
    for (int i = 0; i < 3; ++i)
        list.age();
    EXPECT_EQ(list.rows().size(), 1u);
    list.age();
    EXPECT_TRUE(list.rows().empty()) << "a new row lives four ticks";

    list.handleAnswer(answer("00:00:00:00:00:01", "4.0.0.1"), "10.0.0.1", kNow);
    // A second answer from the same MAC updates the existing row, taking the newer local address,
    // instead of adding a row.
    list.handleAnswer(answer("00:00:00:00:00:01", "4.0.0.1"), "10.0.0.2", kNow);
    ASSERT_EQ(list.rows().size(), 1u) << "one row per MAC";
    EXPECT_EQ(list.rows()[0].localAddress, "10.0.0.2");
    for (int i = 0; i < 3; ++i)
        list.age();
    EXPECT_TRUE(list.rows().empty()) << "a refreshed row lives three ticks";
}

TEST(DeviceList, VersionMarksNamesAndColours)
{
    DeviceList list(0x04000001);
    // Answers carrying version 4.0.1 are not listed, with a name or without one.
    EXPECT_FALSE(list.handleAnswer(answer("m1", "4.0.1"), "", kNow).listed);
    auto out = list.handleAnswer(answer("m1", "4.0.1", ""), "", kNow);
    EXPECT_FALSE(out.listed);
    EXPECT_EQ(out.roundTripMs, 50) << "the round trip counts even for a dropped answer";

    // With an empty name, the row's name falls back to the header name, device and SN joined by a
    // dash.
    list.handleAnswer(answer("m1", "4.0.9.9", ""), "", kNow);
    list.handleAnswer(answer("m2", "4.1.0.0", "b"), "", kNow);
    list.handleAnswer(answer("m3", "5.0.0.1", "c"), "", kNow);
    ASSERT_EQ(list.rows().size(), 3u);
    const DeviceData* m1 = list.findByMac("m1");
    EXPECT_EQ(m1->name, "ZAX1616-A7");
    EXPECT_EQ(m1->mark, "YES");
    EXPECT_EQ(list.findByMac("m2")->mark, "YELLOW");
    EXPECT_EQ(list.findByMac("m3")->mark, "05000001");
    // The last argument turns the cyan of a row matching the given MAC into silver.
    EXPECT_EQ(rowColour(*m1, "m1", false), RowColour::Cyan);
    EXPECT_EQ(rowColour(*m1, "m1", true), RowColour::Silver);
    EXPECT_EQ(rowColour(*list.findByMac("m2"), "", false), RowColour::Yellow);
    EXPECT_EQ(rowColour(*list.findByMac("m3"), "", false), RowColour::Red);
    // sorted by caption
    EXPECT_EQ(list.rows()[0].mac, "m2");

    DeviceData d;
    d.device = "ZAX1616";
    // A twelve-character SN is left out of the header name, while a short one like "A7" is
    // appended.
    d.sn = "0123456789AB";
    EXPECT_EQ(d.headerName(), "ZAX1616");
    d.sn = "A7";
    EXPECT_EQ(d.headerName(), "ZAX1616-A7");

    // Without `APP_Time` no round trip is reported, and the row stores 1000. The non-numeric links
    // value "zz" is stored as 0.
    auto noTime = list.handleAnswer(answer("m1", "4.0.0.1", "x", "zz", ""), "", kNow);
    EXPECT_FALSE(noTime.roundTripMs);
    EXPECT_EQ(list.findByMac("m1")->roundTripMs, 1000);
    EXPECT_EQ(list.findByMac("m1")->links, 0);
}

TEST(DeviceList, AutomaticConnectionRule)
{
    AutoConnectRule rule;
    EXPECT_FALSE(rule.decide(true, false, "", "m1", 0)) << "a link is open";
    EXPECT_FALSE(rule.decide(false, true, "", "m1", 0)) << "the user disconnected";
    EXPECT_FALSE(rule.decide(false, false, "m9", "m1", 5000));
    EXPECT_TRUE(rule.decide(false, false, "m9", "m9", 5000));
    AutoConnectRule late;
    EXPECT_TRUE(late.decide(false, false, "m9", "m1", 10001)) << "the remembered device is gone";
    EXPECT_FALSE(late.decide(false, false, "m9", "m2", 20000)) << "only once";
    AutoConnectRule fresh;
    EXPECT_TRUE(fresh.decide(false, false, "", "m1", 0)) << "nothing remembered: the first device";
}

TEST(DeviceList, SearchTargetsAreBoundedAndEachSearchedOnce)
{
    using List = std::vector<std::string>;
    // Entries that are no address, or name one already listed, are skipped and not counted.
    const auto small = boundSearchTargets({"10.0.0.1", "auto", "0.0.0.0", "255.255.255.255", "host.example", "10.0.0.01",
                                           "127.0.0.9", "10.0.0.1"});
    EXPECT_EQ(small.targets, (List{"10.0.0.1", "127.0.0.9"}));
    EXPECT_EQ(small.leftOut, 0u);

    // Beyond the bound the first ones are kept, in order, and the rest counted.
    List many;
    // Makes 1100 distinct loopback addresses. `i / 250 + 1` gives third octets 1 to 5 and `i % 250
    // + 2` gives 2 to 251, so i = 251 yields 127.0.2.3.
    for (int i = 0; i < 1100; ++i)
        many.push_back("127.0." + std::to_string(i / 250 + 1) + "." + std::to_string(i % 250 + 2));
    many.push_back(many.front()); // a repeat beyond the bound is no target of its own
    const auto bounded = boundSearchTargets(many);
    ASSERT_EQ(bounded.targets.size(), kMaxSearchTargets);
    EXPECT_EQ(bounded.targets.front(), many.front());
    EXPECT_EQ(bounded.targets.back(), many[kMaxSearchTargets - 1]);
    // Only the distinct addresses past the bound are counted, so the trailing repeat adds nothing
    // to `leftOut`.
    EXPECT_EQ(bounded.leftOut, 1100u - kMaxSearchTargets);
}
