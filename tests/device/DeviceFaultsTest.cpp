/*
 * Exercises DeviceFaults, which queues datagrams per direction through submit at a millisecond
 * time and hands back through take the ones due by a given time. On the way it applies the loss,
 * duplication, delay, reordering and truncation that setRates sets for that direction. Helpers
 * build numbered packets and turn taken packets into text, so a whole run compares as a list of
 * strings. Rates are set before submitting. The seeded cases check that a run repeats under the
 * same seed and that observed rates stay near the set ones.
 */
#include "device/DeviceFaults.h"
#include "protocol/Message.h"

#include <gtest/gtest.h>

#include <string>

using namespace zax;
using namespace zax::device;

namespace {

const Peer kHost{"127.0.0.1", 50000};

// The payload is "datagram n", so order, duplicates and truncated prefixes all show in the text.
Packet numbered(int n)
{
    const std::string text = "datagram " + std::to_string(n);
    return Packet{kControlPort, kHost, Bytes(text.begin(), text.end())};
}

std::vector<std::string> texts(const std::vector<Packet>& packets)
{
    std::vector<std::string> out;
    for (const auto& p : packets)
        out.push_back(bytesToString(p.data));
    return out;
}

// Sends `n` datagrams one millisecond apart and collects what arrives within `untilMs`.
std::vector<std::string> run(DeviceFaults& f, int n, std::int64_t untilMs = 1000)
{
    std::vector<std::string> arrived;
    // Time advances one millisecond per step, and submission stops once t reaches n. take runs
    // every step, including the one that submitted, so an undelayed datagram arrives in the
    // millisecond it went in. With n = 2, datagrams 0 and 1 go in at t = 0 and 1, and the
    // remaining steps up to untilMs give delayed or held datagrams room to come out.
    for (std::int64_t t = 0; t <= untilMs; ++t) {
        if (t < n)
            f.submit(Direction::FromDevice, numbered(static_cast<int>(t)), t);
        for (auto& s : texts(f.take(Direction::FromDevice, t)))
            arrived.push_back(s);
    }
    return arrived;
}

} // namespace

TEST(DeviceFaults, CertainFaultsHaveTheirEffect)
{
    struct Case {
        const char* name;
        FaultRates rates;
        std::vector<std::string> arrives;
    };
    // At rate 1, loss drops both datagrams and duplicate delivers each one twice, back to back. A
    // 30 ms delay only shifts arrival, and run's 1000 ms window still covers it.
    const std::vector<Case> cases{
        {"none", {}, {"datagram 0", "datagram 1"}},
        {"loss", {.loss = 1}, {}},
        {"duplicate", {.duplicate = 1}, {"datagram 0", "datagram 0", "datagram 1", "datagram 1"}},
        {"delay", {.delayMs = 30}, {"datagram 0", "datagram 1"}},
    };
    for (const auto& c : cases) {
        // The seed; with rates of 0 or 1 the outcome does not depend on it.
        DeviceFaults f(3);
        f.setRates(Direction::FromDevice, c.rates);
        EXPECT_EQ(run(f, 2), c.arrives) << c.name;
        // An empty nextDueMs shows that nothing is still queued after the run.
        EXPECT_FALSE(f.nextDueMs()) << c.name << ": nothing left behind";
    }
}

TEST(DeviceFaults, DelayHoldsEveryDatagramItsTime)
{
    DeviceFaults f;
    f.setRates(Direction::FromDevice, {.delayMs = 30});
    f.submit(Direction::FromDevice, numbered(1), 100);
    // Submitted at 100 with a 30 ms delay, the datagram is due at 130, so a take at 129 returns
    // nothing.
    EXPECT_EQ(f.nextDueMs(), 130);
    EXPECT_TRUE(f.take(Direction::FromDevice, 129).empty());
    EXPECT_TRUE(f.take(Direction::ToDevice, 130).empty()) << "directions are separate";
    EXPECT_EQ(texts(f.take(Direction::FromDevice, 130)), std::vector<std::string>{"datagram 1"});
}

TEST(DeviceFaults, AHeldBackDatagramArrivesBehindTheNextOne)
{
    DeviceFaults f;
    f.setRates(Direction::ToDevice, {.reorder = 1});
    f.submit(Direction::ToDevice, numbered(1), 0);
    // Rates are read at submit time. Datagram 1 is held under reorder 1, while datagram 2 goes in
    // with no faults, and the same take returns 2 followed by 1.
    f.setRates(Direction::ToDevice, {});
    EXPECT_TRUE(f.take(Direction::ToDevice, 5).empty());
    f.submit(Direction::ToDevice, numbered(2), 5);
    EXPECT_EQ(texts(f.take(Direction::ToDevice, 5)), (std::vector<std::string>{"datagram 2", "datagram 1"}));

    // With nothing behind it, a held datagram is late, not lost.
    f.setRates(Direction::ToDevice, {.reorder = 1});
    f.submit(Direction::ToDevice, numbered(3), 10);
    // A held datagram with no successor comes out kMaxHoldMs after its submit time.
    EXPECT_EQ(f.nextDueMs(), 10 + DeviceFaults::kMaxHoldMs);
    EXPECT_TRUE(f.take(Direction::ToDevice, 10 + DeviceFaults::kMaxHoldMs - 1).empty());
    EXPECT_EQ(texts(f.take(Direction::ToDevice, 10 + DeviceFaults::kMaxHoldMs)), std::vector<std::string>{"datagram 3"});
}

TEST(DeviceFaults, TruncationCutsToAShorterPrefix)
{
    DeviceFaults f(11);
    f.setRates(Direction::FromDevice, {.truncate = 1});
    const Bytes whole = numbered(12345).data;
    std::size_t shortest = whole.size();
    // There are 200 truncated submissions, each taken in the same millisecond. Every result must
    // be a strict prefix of the whole, and across the 200 draws a length of 0 must appear.
    for (int i = 0; i < 200; ++i) {
        f.submit(Direction::FromDevice, numbered(12345), i);
        for (const auto& p : f.take(Direction::FromDevice, i)) {
            ASSERT_LT(p.data.size(), whole.size());
            EXPECT_TRUE(std::equal(p.data.begin(), p.data.end(), whole.begin()));
            shortest = std::min(shortest, p.data.size());
        }
    }
    EXPECT_EQ(shortest, 0u) << "every length below the whole can occur";
    // An empty payload has no shorter prefix, so it is still delivered.
    f.submit(Direction::FromDevice, Packet{kControlPort, kHost, {}}, 500);
    EXPECT_EQ(f.take(Direction::FromDevice, 500).size(), 1u) << "an empty datagram stays as it is";
}

TEST(DeviceFaults, ASeedRepeatsARunAndRatesHold)
{
    const FaultRates rates{.loss = 0.2, .duplicate = 0.1, .reorder = 0.1, .truncate = 0.05};
    // a and b share seed 42, so their runs must match exactly; c, with seed 43, must differ.
    DeviceFaults a(42), b(42), c(43);
    for (auto* f : {&a, &b, &c})
        f->setRates(Direction::FromDevice, rates);
    // Each run goes on past the last submission so that held and delayed datagrams can still
    // arrive.
    const auto runA = run(a, 2000, 2500), runB = run(b, 2000, 2500), runC = run(c, 2000, 2500);
    EXPECT_EQ(runA, runB);
    EXPECT_NE(runA, runC);
    const FaultCounts& n = a.counts();
    EXPECT_EQ(n.submitted, 2000u);
    EXPECT_NEAR(static_cast<double>(n.lost) / 2000, 0.2, 0.03);
    // Duplication, reordering and truncation are drawn only for what is not lost.
    const double kept = static_cast<double>(n.submitted - n.lost);
    EXPECT_NEAR(n.duplicated / kept, 0.1, 0.03);
    EXPECT_NEAR(n.reordered / kept, 0.1, 0.03);
    EXPECT_NEAR(n.truncated / kept, 0.05, 0.02);
    // Each kept datagram arrives once, plus once more per duplicate, so arrivals = submitted −
    // lost + duplicated. Truncation and reordering change content and order but not the count.
    EXPECT_EQ(runA.size(), n.submitted - n.lost + n.duplicated) << "nothing kept back for good";
}
