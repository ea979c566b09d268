#include "support/LinkFakes.h"
#include "support/RecordingObserver.h"

#include "link/ControlChannel.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/Commands.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

struct Journal : EditListener {
    std::vector<ParameterEdit> edits;
    void parameterEdited(const ParameterEdit& e) override { edits.push_back(e); }
};

struct EditFixture : ::testing::Test {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    RecordingObserver observer;
    ControlChannel channel{model, transport, log, observer};
    ParameterEdits edits{model, channel};
    Journal journal;

    void SetUp() override
    {
        channel.resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        channel.keepAliveAnswer(s);
        transport.clear();
        edits.addListener(&journal);
    }
};

} // namespace

TEST_F(EditFixture, AnEditWritesTheImageSendsAndTellsTheListenersBeforeAndAfter)
{
    model.live.input(1).setVolume(-30);
    EXPECT_TRUE(edits.edit("input<1>.volume", "-10.0dB", true).sent());
    EXPECT_EQ(model.live.input(1).volume(), -100);
    EXPECT_EQ(transport.texts(), std::vector<std::string>{inputCommand(1, "volume", "-10.0dB")});
    ASSERT_EQ(journal.edits.size(), 1u);
    const ParameterEdit& e = journal.edits[0];
    EXPECT_EQ(e.key, "input<1>.volume");
    EXPECT_EQ(e.value, "-10.0dB");
    EXPECT_EQ(e.before, (std::vector<std::pair<std::string, std::string>>{{"input<1>.volume", "-3.0dB"}}));
    EXPECT_TRUE(e.inGesture);

    // a drag's next position replaces the queued one; the one in flight stays
    edits.edit("input<1>.volume", "-11.0dB", true);
    edits.edit("input<1>.volume", "-12.0dB", false);
    EXPECT_EQ(channel.queue().size(), 2u);
    EXPECT_EQ(bytesToString(channel.queue().front().payload), inputCommand(1, "volume", "-12.0dB"));
    EXPECT_FALSE(journal.edits.back().inGesture);
}

TEST_F(EditFixture, RefusedAndRefreshingEditsChangeNothing)
{
    const ConfigMap before = model.live;
    const EditResult bad = edits.edit("input<1>.volume", "loud");
    EXPECT_EQ(bad.status, EditResult::Status::Refused);
    EXPECT_EQ(bad.refusal, Refusal::BadValue);
    EXPECT_EQ(edits.edit("input<1>.bogus", "1").refusal, Refusal::UnknownKey);

    model.refreshFlag = true;
    EXPECT_EQ(edits.edit("input<1>.mute", "on").status, EditResult::Status::Refreshing);
    model.refreshFlag = false;

    EXPECT_EQ(model.live, before);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(journal.edits.empty());
}

TEST_F(EditFixture, ListsOfChannelsAndDirectSends)
{
    EXPECT_TRUE(edits.edit("output<1-3>.mute", "on").sent());
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(model.live.output(c).mute()) << c;
    EXPECT_EQ(journal.edits[0].before.size(), 3u);

    edits.edit("config.name", "Hall B", false, SendMode::Direct);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.name=Hall B]");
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
        void imageChanged(const ChangedOffsets&) override { ++changes; }
        void transferFinished(TransferKind, const TransferOutcome&) override { ++finished; }
    };
    EventHub hub;
    StateOnly a;
    ImageAndTransfers b;
    hub.subscribe(&a);
    hub.subscribe(&b);
    hub.linkUp();
    hub.imageChanged({1});
    hub.transferFinished(TransferKind::Backup, {});
    hub.problem(Problem::of(ProblemCode::DeviceBusy));
    EXPECT_EQ(a.ups, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(b.finished, 1);
}
