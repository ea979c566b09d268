/*
 * Drives ChangeSync through scripted scenarios of keep-alive announcements, reply batches and
 * reply-timer firings. For each one it checks the last synchronised id, which entry ids reached
 * the image, and whether a gap was reported. batchArrived only buffers a batch. Entries are handed
 * out only on a timer step that finds the timer armed, disarms it and calls processWaiting. A
 * second test shows that an id announced ahead for three answers becomes a gap, and that local
 * progress in between restarts the count.
 */
#include "support/LinkFakes.h"

#include "link/ChangeSync.h"
#include "protocol/ReplyBatch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// One step of a scenario: a keep-alive answer announcing an id, or a batch of ids, or the reply
// timer firing.
struct Step {
    // Announce reads only ids[0], Batch turns all of ids into one batch, and Timer ignores ids.
    enum Kind { Announce, Batch, Timer } kind;
    std::vector<std::uint32_t> ids; // the announced id, or the batch's entry ids
};

struct Expect {
    std::uint32_t lastSynchronised;
    std::vector<std::uint32_t> applied; // entry ids handed to the image, in order
    bool inStep;                        // no gap was seen
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    Expect expect;
};

// Passes the ids through buildReplyBatch and parseReplyBatch, so ChangeSync sees the same slot
// list the wire parser produces. Every entry has the same text because only the ids matter here.
ReplyMsgList batchOf(const std::vector<std::uint32_t>& ids)
{
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    for (auto id : ids)
        entries.emplace_back(id, "[master.mute=on]");
    return *parseReplyBatch(buildReplyBatch(entries));
}

} // namespace

TEST(ChangeSync, WhichEntriesReachTheImage)
{
    using S = Step;
    // Worked case, the missing-entry scenario: announce 1 adopts 1. Batch {2,4} applies 2 and
    // holds 4 because 3 is absent, which reports a gap. Batch {3,4} then applies 3 and 4, ending
    // at 4 with inStep false.
    const std::vector<Case> cases = {
        {"first answer adopts the device's id", {{S::Announce, {7}}, {S::Timer, {}}}, {7, {}, true}},
        {"batches wait for the first answer",
         {{S::Batch, {8}}, {S::Timer, {}}, {S::Announce, {7}}, {S::Timer, {}}},
         {8, {8}, true}},
        {"entries after the last applied one are applied in order",
         {{S::Announce, {3}}, {S::Batch, {4, 5}}, {S::Batch, {6}}, {S::Timer, {}}},
         {6, {4, 5, 6}, true}},
        {"a batch of old entries is not needed", {{S::Announce, {5}}, {S::Batch, {4, 5}}, {S::Timer, {}}}, {5, {}, true}},
        {"a full batch beyond the next id is a gap",
         {{S::Announce, {10}},
          {S::Batch, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
          {S::Timer, {}}},
         {10, {}, false}},
        {"a batch carrying fewer than twenty entries shows its gap too",
         {{S::Announce, {10}}, {S::Batch, {12}}, {S::Timer, {}}},
         {10, {}, false}},
        {"entries after a missing one wait until it has come",
         {{S::Announce, {1}}, {S::Batch, {2, 4}}, {S::Timer, {}}, {S::Batch, {3, 4}}, {S::Timer, {}}},
         {4, {2, 3, 4}, false}},
        {"a batch carrying the whole history applies only what is new",
         {{S::Announce, {2}}, {S::Batch, {1, 2, 3}}, {S::Batch, {1, 2, 3, 4}}, {S::Timer, {}}},
         {4, {3, 4}, true}},
        {"a later announcement leaves the applied id until its batch arrives",
         {{S::Announce, {5}}, {S::Announce, {6}}, {S::Batch, {6}}, {S::Timer, {}}},
         {6, {6}, true}},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        CaptureSink sink;
        DebugLog log(sink, clock);
        ChangeSync sync(log);
        std::vector<std::uint32_t> applied;
        bool inStep = true;
        for (const auto& s : c.steps) {
            switch (s.kind) {
            case Step::Announce:
                // Only a Gap result takes the scenario out of step. Adopted and Ahead leave it as
                // it is.
                if (sync.announced(s.ids[0]) == ChangeSync::Announced::Gap)
                    inStep = false;
                break;
            case Step::Batch:
                sync.batchArrived(batchOf(s.ids));
                break;
            case Step::Timer:
                // The timer is armed by a batch arriving after the first answer, or by the first
                // answer when batches are waiting. In the second case a timer step before the
                // answer does nothing.
                if (sync.timerArmed()) {
                    sync.disarmTimer();
                    // The result is and-ed with the earlier value, so a gap seen at any timer step
                    // stays recorded.
                    inStep = sync.processWaiting([&](const ReplyMsgList::Slot& e) { applied.push_back(e.id); }) && inStep;
                }
                break;
            }
        }
        EXPECT_EQ(sync.lastSynchronisedId(), c.expect.lastSynchronised) << c.name;
        EXPECT_EQ(applied, c.expect.applied) << c.name;
        EXPECT_EQ(inStep, c.expect.inStep) << c.name;
    }
}

TEST(ChangeSync, AnIdThatStaysAheadForThreeAnswersIsAGap)
{
    FakeClock clock;
    CaptureSink sink;
    DebugLog log(sink, clock);
    ChangeSync sync(log);
    // The first answer becomes the baseline. A higher id after that is Ahead, and it becomes a Gap
    // on its third consecutive announcement with no progress in between.
    EXPECT_EQ(sync.announced(5), ChangeSync::Announced::Adopted);
    EXPECT_EQ(sync.announced(7), ChangeSync::Announced::Ahead);
    EXPECT_EQ(sync.announced(7), ChangeSync::Announced::Ahead);
    EXPECT_EQ(sync.announced(7), ChangeSync::Announced::Gap);
    EXPECT_TRUE(sink.contains("失联: local=5, device=7"));
    EXPECT_EQ(sync.lastSynchronisedId(), 5u) << "nothing is counted as applied that was not";

    // progress in between starts the count afresh
    sync.resetIds();
    sync.announced(5);
    sync.announced(7);
    // Entry 6 moves the local id from 5 to 6, which counts as progress. The two announcements of 7
    // that follow are therefore only Ahead, where a third in a row without progress would have
    // made a Gap.
    sync.batchArrived(batchOf({6}));
    sync.processWaiting([](const ReplyMsgList::Slot&) {});
    EXPECT_EQ(sync.announced(7), ChangeSync::Announced::Ahead);
    EXPECT_EQ(sync.announced(7), ChangeSync::Announced::Ahead);
}
