// Decoding the device's event log: the write position of a ring, the newest-first entry list,
// calendar times from the time synchronisations, and a reading assembled from its pages.
#include "eventlog/EventLog.h"

#include "eventlog/LogRing.h"
#include "protocol/Packages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zax;
using zax::test::Ring;

namespace {

std::vector<std::uint16_t> codes(const std::vector<LogListEntry>& list)
{
    std::vector<std::uint16_t> c;
    for (const auto& e : list)
        c.push_back(e.entry.code());
    return c;
}

} // namespace

TEST(EventLog, WritePositionOfAnImage)
{
    struct Case {
        const char* name;
        std::function<void(Ring&)> fill;
        int index;
    };
    const Case cases[] = {
        {"all erased", [](Ring&) {}, 0},
        {"newest power-off followed by three used entries",
         [](Ring& r) {
             r.next = 100;
             r.add(10, 1, 4).add(1, 40, 5).add(5, 19).add(9, 1, 5).add(1, 40, 6).add(2, 19).add(3, 19);
         },
         107},
        {"the greatest start count, not the last written",
         [](Ring& r) {
             r.next = 500;
             r.add(10, 1, 9).add(11, 40);
             r.next = 700;
             r.add(10, 1, 3).add(11, 40).add(12, 19);
         },
         502},
        {"no power-off: after the last used entry", [](Ring& r) { r.add(1, 40).add(2, 19).add(3, 19); }, 3},
        {"power-off in entry 0: after the last used entry",
         [](Ring& r) {
             r.add(10, 1, 9).add(1, 40, 10);
             r.set(2000, 5, 19);
         },
         2001},
        {"last used entry at the end of the ring wraps to 0", [](Ring& r) { r.set(2303, 1, 40); }, 0},
    };
    for (const auto& c : cases) {
        Ring r;
        c.fill(r);
        EXPECT_EQ(offlineWritePosition(r.bytes), ringAddress(c.index)) << c.name;
    }
}

TEST(EventLog, WritePositionOfAFullRing)
{
    // No erased entry: the search still ends, on the page boundary where older data follows the
    // newest entry (running time 900 → 50), past the one just after the power-off.
    Ring r;
    for (int i = 0; i < kLogEntries; ++i)
        r.set(i, 50 + static_cast<std::uint32_t>(i), 19);
    r.set(127, 100000, 1, 30); // newest power-off, last entry of page 0
    for (int i = 128; i < 384; ++i)
        r.set(i, static_cast<std::uint32_t>(i), 19); // the current run, up to page 3
    r.set(384, 50, 19);
    EXPECT_EQ(offlineWritePosition(r.bytes), ringAddress(384));

    // Nothing drops at any boundary: the first boundary after the power-off entry.
    Ring flat;
    for (int i = 0; i < kLogEntries; ++i)
        flat.set(i, 7, 19);
    flat.set(1000, 7, 1, 2);
    EXPECT_EQ(offlineWritePosition(flat.bytes), ringAddress(1024));
}

TEST(EventLog, EntryListIsNewestFirst)
{
    Ring r;
    r.next = 2300; // wraps around the end of the ring
    for (std::uint16_t i = 0; i < 6; ++i)
        r.add(100 + i, 19, i);
    const auto list = rebuildEntries(r.bytes, 2);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].ringIndex, 1);
    EXPECT_EQ(list[0].entry.parameter(), 5);
    EXPECT_EQ(list[5].ringIndex, 2300);

    // An erased entry inside the used part still counts; erased ones beyond the oldest do not.
    Ring gap;
    gap.add(1, 40).add(2, 19);
    gap.next = 5;
    gap.add(3, 19);
    EXPECT_EQ(rebuildEntries(gap.bytes, 6).size(), 6u);
    EXPECT_TRUE(rebuildEntries(Ring{}.bytes, 0).empty());
}

TEST(EventLog, CalendarReconstructionAcrossRuns)
{
    const std::uint64_t v = 864000ull * 8766; // this run was powered on 2024-01-01 00:00:00
    Ring r;
    // run 1: no synchronisation
    r.add(1, 40, 1).add(40, 19).add(90, 1, 2);
    // run 2: synchronised in the middle, ends with a power-down save
    r.add(1, 40, 2).add(20, 5, 1).sync(30, v).add(45, 6, 2).add(60, 4, 3);
    // run 3: no synchronisation
    r.add(1, 40, 3).add(8, 19);
    const auto list = rebuildEntries(r.bytes, r.next);
    ASSERT_EQ(codes(list), (std::vector<std::uint16_t>{19, 40, 4, 6, 23, 22, 21, 20, 5, 40, 1, 19, 40}));
    const std::optional<std::uint64_t> none;
    const std::vector<std::optional<std::uint64_t>> want = {
        none, none,                                     // run 3
        v + 60, v + 45, v + 30, v + 30, v + 30, v + 30, // after the synchronisation
        v + 20, v + 1,                                  // before it, back to the power-on
        none, none, none,                               // run 1
    };
    for (std::size_t k = 0; k < list.size(); ++k)
        EXPECT_EQ(list[k].calendar, want[k]) << "entry " << k << " code " << list[k].entry.code();
}

TEST(EventLog, BrokenSynchronisationGivesNoTimes)
{
    Ring r;
    // 20, 21, 23, 22: out of order; and a pattern cut off at the newest end of the list
    r.add(1, 40).add(5, 20).add(5, 21, 1).add(5, 23, 1).add(5, 22, 1).add(9, 19).add(10, 20).add(10, 21, 1).add(10, 22, 1);
    const auto list = rebuildEntries(r.bytes, r.next);
    EXPECT_TRUE(std::ranges::none_of(list, [](const auto& e) { return e.calendar.has_value(); }));
    // A synchronisation to offset 0 is no synchronisation.
    Ring zero;
    zero.add(1, 40).sync(5, 0).add(9, 19);
    const auto z = rebuildEntries(zero.bytes, zero.next);
    EXPECT_TRUE(std::ranges::none_of(z, [](const auto& e) { return e.calendar.has_value(); }));
}

TEST(EventLog, ReadingAssemblesPages)
{
    Ring r;
    r.add(1, 40, 1).add(5, 32, 1).add(7, 34, 4);
    Bytes macPage1(1024, 0xFF), macPage2(1024, 0xFF);
    const std::uint8_t a[8] = {1, 2, 3, 4, 5, 6, 0, 0}, b[8] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 9, 9};
    std::copy_n(a, 8, macPage1.begin() + 8 * 5);
    std::copy_n(b, 8, macPage2.begin());

    EventLog log;
    const auto addresses = logPageAddresses();
    ASSERT_EQ(addresses.size(), 20u);
    EXPECT_EQ(addresses.front(), 0x08039000u);
    EXPECT_EQ(addresses[18], 0x0803D800u);
    EXPECT_EQ(addresses[19], 0x0803DC00u);
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ(log.receivePage(addresses[static_cast<std::size_t>(k)],
                                  ByteSpan(r.bytes).subspan(static_cast<std::size_t>(k) * 1024, 1024), 0),
                  EventLog::PageEffect::RingPage);
    EXPECT_EQ(log.receivePage(0x0803D800, macPage1, ringAddress(3)), EventLog::PageEffect::Rebuilt);
    EXPECT_EQ(log.receivePage(0x0803DC00, macPage2, 0), EventLog::PageEffect::Finished);
    EXPECT_EQ(log.receivePage(0x0803DC00, macPage2, 0), EventLog::PageEffect::Finished); // a repeated answer
    EXPECT_EQ(log.receivePage(0x0803E000, macPage2, 0), EventLog::PageEffect::Ignored);

    EXPECT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.macs().size(), 2u);
    EXPECT_EQ(log.rowCount(), 5u);
}

TEST(EventLog, WritePositionOfAnAnswerOutsideTheRing)
{
    // A short answer reads the position as 0: the image search stands in for it.
    Ring r;
    r.next = 40;
    r.add(1, 40).add(2, 19).add(3, 19);
    struct Case {
        std::uint32_t position;
        int index;
    };
    const Case cases[] = {
        {0, 43},
        {0x0803D800, 0},         // the end of the ring is its start again
        {ringAddress(41) + 3, 41}, // between entries: the entry it falls in
        {0x08038FF8, 43},
    };
    for (const auto& c : cases) {
        EventLog log;
        for (int k = 0; k < 18; ++k)
            log.receivePage(kLogRingAddress + static_cast<std::uint32_t>(k * 1024),
                            ByteSpan(r.bytes).subspan(static_cast<std::size_t>(k) * 1024, 1024), 0);
        log.receivePage(0x0803D800, Bytes(1024, 0xFF), c.position);
        EXPECT_EQ(log.writePosition(), ringAddress(c.index)) << std::hex << c.position;
    }
}

TEST(EventLog, ImageLoadAndEmptyRing)
{
    // All erased: no log rows, the MAC rows still appear.
    Bytes macs(2048, 0xFF);
    macs[1024 + 8 * 127] = 0x42; // the last record of the second page
    EventLog log;
    log.loadImage(Bytes(kLogRingSize, 0xFF), macs);
    EXPECT_TRUE(log.entries().empty());
    ASSERT_EQ(log.rowCount(), 1u);
    EXPECT_EQ(log.macCount(), 1u);
    EXPECT_EQ(log.mac(0), (MacRecord{{0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
}
