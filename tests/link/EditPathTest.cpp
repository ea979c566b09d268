/*
 * Drives edits through `ParameterEdits` on a rig whose channel is already open. Each edit writes
 * the device image in `model.live` and goes to the `ControlChannel` queue or straight to the
 * transport. The `ChangeFeed` publishes a `Change` with its before and after values, and the
 * fixture's `Recorder` subscribes to collect them. Groups, gestures, refusals, masking and channel
 * ranges are checked against that journal. A last test checks that `EventHub` routes each event
 * only to listeners implementing that topic's interface.
 */
#include "link/EditRig.h"

#include "link/ControlChannel.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/Commands.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

struct Recorder : ChangeListener {
    std::vector<Change> changes;
    // Appends every published batch in arrival order, so indexes into `changes` follow the order
    // of the edits.
    void changesPublished(std::span<const Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
};

struct EditFixture : ::testing::Test, EditRig {
    Recorder journal;

    void SetUp() override
    {
        // Opening first clears the transport, so `texts()` and `sent` hold only what the tests
        // themselves send.
        openChannel();
        feed.subscribe(&journal);
    }
};

} // namespace

TEST_F(EditFixture, AnEditWritesTheImageSendsAndPublishesBeforeAndAfter)
{
    // Volume is kept in tenths of a dB: -30 is published as "-3.0dB", and "-10.0dB" is stored as
    // -100.
    model.live.input(1).setVolume(-30);
    EXPECT_TRUE(edits.edit("input<1>.volume", "-10.0dB", true).sent());
    EXPECT_EQ(model.live.input(1).volume(), -100);
    EXPECT_EQ(transport.texts(), std::vector<std::string>{inputCommand(1, "volume", "-10.0dB")});
    ASSERT_EQ(journal.changes.size(), 1u);
    const Change& c = journal.changes[0];
    EXPECT_EQ(c.key, "input<1>.volume");
    EXPECT_EQ(c.before, "-3.0dB");
    EXPECT_EQ(c.after, "-10.0dB");
    EXPECT_EQ(c.origin, Origin::User);
    EXPECT_EQ(c.time, clock.now());

    // a drag's next position replaces the queued one; the one in flight stays; the whole drag is
    // one group, and the next edit starts another
    edits.edit("input<1>.volume", "-11.0dB", true);
    edits.edit("input<1>.volume", "-12.0dB", false);
    EXPECT_EQ(channel.queue().size(), 2u);
    EXPECT_EQ(bytesToString(channel.queue().front().payload), inputCommand(1, "volume", "-12.0dB"));
    ASSERT_EQ(journal.changes.size(), 3u);
    EXPECT_EQ(journal.changes[2].group, c.group);
    edits.edit("input<1>.volume", "-13.0dB", true);
    // Releasing the drag closes its group, so the -14.0dB edit that follows gets a group of its
    // own.
    edits.endGesture("input<1>.volume");
    edits.edit("input<1>.volume", "-14.0dB", true);
    EXPECT_NE(journal.changes[3].group, c.group);
    EXPECT_NE(journal.changes[4].group, journal.changes[3].group) << "a released drag ends its group";

    // an edit that leaves the value as it was changes nothing and publishes nothing
    edits.edit("input<1>.volume", "-14.0dB");
    EXPECT_EQ(journal.changes.size(), 5u);
}

TEST_F(EditFixture, AGroupHoldsEveryEditMadeWhileItLivesAndPasswordsArePublishedMasked)
{
    GroupId id = 0;
    {
        // The group lives until the end of this scope. Every edit in it takes its id and its
        // `Paste` origin, including the gesture and the edit under the nested `Import` group.
        const auto group = edits.group(Origin::Paste, "Paste Input A onto Input B");
        id = group.id();
        edits.edit("input<2>.mute", "on");
        edits.edit("input<2>.volume", "-5.0dB", true); // a gesture inside a group joins the group
        const auto inner = edits.group(Origin::Import);
        edits.edit("input<2>.eq", "off");
    }
    // Once the group's scope has ended, edits go back to `User` origin and to a fresh group.
    edits.edit("input<3>.mute", "on");
    ASSERT_EQ(journal.changes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(journal.changes[i].group, id) << i;
        EXPECT_EQ(journal.changes[i].origin, Origin::Paste) << i;
    }
    EXPECT_EQ(feed.groupLabel(id), "Paste Input A onto Input B");
    EXPECT_NE(journal.changes[3].group, id);
    EXPECT_EQ(journal.changes[3].origin, Origin::User);

    edits.edit("config.admin_password", "c2VjcmV0", false, SendMode::Direct);
    EXPECT_EQ(journal.changes.back().key, "config.admin_password");
    // Password values are masked as "***" on both sides of the change.
    EXPECT_EQ(journal.changes.back().before, "***");
    EXPECT_EQ(journal.changes.back().after, "***");
}

TEST_F(EditFixture, RefusedAndRefreshingEditsChangeNothing)
{
    // Snapshot used to prove that refused and refreshing edits leave the image untouched.
    const ConfigMap before = model.live;
    const EditResult bad = edits.edit("input<1>.volume", "loud");
    EXPECT_EQ(bad.status, EditResult::Status::Refused);
    EXPECT_EQ(bad.refusal, Refusal::BadValue);
    EXPECT_EQ(edits.edit("input<1>.bogus", "1").refusal, Refusal::UnknownKey);

    // While the model's refresh flag is set, edits are answered with `Refreshing` and applied
    // nowhere.
    model.refreshFlag = true;
    EXPECT_EQ(edits.edit("input<1>.mute", "on").status, EditResult::Status::Refreshing);
    model.refreshFlag = false;

    EXPECT_EQ(model.live, before);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(journal.changes.empty());
}

TEST_F(EditFixture, ListsOfChannelsAndDirectSends)
{
    // "<1-3>" expands to one change per channel, and all three share one group.
    EXPECT_TRUE(edits.edit("output<1-3>.mute", "on").sent());
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(model.live.output(c).mute()) << c;
    ASSERT_EQ(journal.changes.size(), 3u);
    EXPECT_EQ(journal.changes[2].key, "output<3>.mute");
    EXPECT_EQ(journal.changes[0].group, journal.changes[2].group);

    edits.edit("config.name", "Hall B", false, SendMode::Direct);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.name=Hall B]");
    // Written to the transport at once, so the queue still holds only its one earlier entry.
    EXPECT_EQ(channel.queue().size(), 1u) << "a direct send is not queued";
}

TEST(EventHub, EachListenerHearsOnlyItsTopics)
{
    struct StateOnly : LinkStateEvents {
        int ups = 0;
        void linkUp() override { ++ups; }
    };
    struct ImageAndTransfers : ImageEvents, TransferEvents {
        int changes = 0, finished = 0;
        void configurationReceived() override { ++changes; }
        void transferFinished(TransferKind, const TransferOutcome&) override { ++finished; }
    };
    EventHub hub;
    StateOnly a;
    ImageAndTransfers b;
    hub.subscribe(&a);
    hub.subscribe(&b);
    hub.linkUp();
    hub.configurationReceived();
    hub.transferFinished(TransferKind::Backup, {});
    // No subscriber implements the problem topic, so this reaches neither listener and changes no
    // count.
    hub.problem(Problem::of(ProblemCode::DeviceBusy));
    EXPECT_EQ(a.ups, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(b.finished, 1);
}
