/*
 * Exercises ControlChannel against a fake transport and clock. It covers the send gate, the retry
 * schedule of queued commands counted in send-timer ticks, acknowledgement by echo or by package
 * address word, and reply batches applied to the live model. It also covers keep-alive answers and
 * the watchdog that counts misses and closes the link. The fixture subscribes a recorder to a
 * ChangeFeed, so applied batches can be checked as published facts. link() takes the channel to
 * the linked state and clears the transport log, and most tests start from it.
 */
#include "support/LinkFakes.h"
#include "support/RecordingObserver.h"

#include "link/ControlChannel.h"
#include "protocol/Commands.h"
#include "protocol/ReplyBatch.h"

#include <gtest/gtest.h>

using namespace zax;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// Member order matters: channel is built from model, transport, log and observer, which are
// declared, and therefore constructed, before it. log in turn needs sink and clock declared before
// it.
struct ChannelFixture : ::testing::Test {
    DeviceModel model;
    FakeTransport transport;
    FakeClock clock;
    CaptureSink sink;
    DebugLog log{sink, clock};
    RecordingObserver observer;
    ControlChannel channel{model, transport, log, observer};
    ChangeFeed feed{clock};
    ChangeRecorder changes;
    // Each (preset, changed) pair that the channel passes to onActivePreset.
    std::vector<std::pair<int, bool>> followed;
    // transferShowsProgress returns this value. While it is true the watchdog neither counts nor
    // sends.
    bool progressShown = false;

    void SetUp() override
    {
        channel.setChangeFeed(&feed);
        feed.subscribe(&changes);
        channel.onActivePreset = [this](int p, bool changed) { followed.emplace_back(p, changed); };
        channel.transferShowsProgress = [this] { return progressShown; };
    }

    // A keep-alive answer naming the device's newest change id. The default preset byte of 1 reads
    // as preset 1 with no change mark, since later tests use 0x83 for preset 3 changed.
    static NotStorageCmd status(std::uint32_t newestId, std::uint8_t presetByte = 1)
    {
        NotStorageCmd s;
        s.setNewestMessageId(newestId);
        s.setPresetByte(presetByte);
        return s;
    }

    // A connection whose first keep-alive answer has arrived.
    void link(std::uint32_t newestId = 0)
    {
        // Reset first, so each call starts a fresh connection, including repeated calls in one
        // test. The answer adopts newestId as the synchronised id.
        channel.resetForConnection();
        channel.keepAliveAnswer(status(newestId));
        ASSERT_TRUE(channel.linked());
        // The tick flushes whatever the first answer armed. Clearing the transport then leaves
        // only what the test itself sends.
        channel.replyTimerTick();
        transport.clear();
    }

    void tick(int n)
    {
        for (int i = 0; i < n; ++i)
            channel.sendTimerTick();
    }

    static Bytes batch(std::vector<std::pair<std::uint32_t, std::string>> entries) { return buildReplyBatch(entries); }
};

const std::string kVol = "[TAVO_ZAX|parameter|input<1>.volume=-10.0dB]";

} // namespace

// A send passes only when all of these hold: the channel is linked, the model is not refreshing,
// the link is not marked lost, and the transport is active. Keep-alives pass even before linking.
TEST_F(ChannelFixture, SendGate)
{
    channel.resetForConnection();
    channel.directSend(kVol);
    EXPECT_TRUE(transport.sent.empty()) << "not linked: only keep-alives leave";
    channel.directSend(keepAliveMessage(0));
    EXPECT_EQ(transport.sent.size(), 1u);

    link();
    model.refreshFlag = true;
    channel.queuedSend(kVol);
    channel.directSend(kVol);
    EXPECT_TRUE(transport.sent.empty()) << "controls being filled never send";
    model.refreshFlag = false;
    channel.markLost(LossReason::Closed);
    channel.directSend(kVol);
    EXPECT_TRUE(transport.sent.empty());
    // clearMisses undoes the loss, so that in the next step only the inactive transport blocks the
    // send.
    channel.clearMisses();
    transport.active = false;
    channel.directSend(kVol);
    EXPECT_TRUE(transport.sent.empty());
    transport.active = true;
    channel.directSend(kVol);
    EXPECT_EQ(transport.texts(), std::vector<std::string>{kVol});
}

TEST_F(ChannelFixture, RetriesThreeTimesThenGivesUpAt3P)
{
    link();
    channel.queuedSend(kVol);
    ASSERT_EQ(transport.sent.size(), 1u);
    // The countdown starts at three periods of 5 ticks. A repeat goes out each time it reaches
    // 2P+1, P+1 and 1, that is 11, 6 and 1.
    EXPECT_EQ(channel.retryCountdown(), 15);
    std::vector<int> sendTicks;
    for (int t = 1; t <= 15; ++t) {
        const auto before = transport.sent.size();
        channel.sendTimerTick();
        if (transport.sent.size() > before)
            sendTicks.push_back(t);
    }
    // repeats when the countdown reaches 11, 6 and 1: 132, 297 and 462 ms after sending
    EXPECT_EQ(sendTicks, (std::vector<int>{4, 9, 14}));
    // At tick 15 the countdown runs out after three repeats. The command is dropped and the link
    // is lost with TimedOut.
    EXPECT_TRUE(channel.queue().empty());
    EXPECT_EQ(channel.lossReason(), LossReason::TimedOut);
    EXPECT_TRUE(sink.contains("sendcmd_delay_count == 0"));
    EXPECT_TRUE(sink.contains(" retry sendcmd:" + kVol));
}

TEST_F(ChannelFixture, AdaptedRetryPeriodStretchesTheSchedule)
{
    link();
    channel.roundTrip(200); // (200 + 10) / 33 + 5 = 11 ticks
    EXPECT_EQ(channel.retryPeriod(), 11);
    // The transfer period is reported separately and does not follow the 11-tick command period.
    EXPECT_EQ(channel.transferRetryPeriod(), 8);
    channel.queuedSend(kVol);
    // Three periods of 11 ticks.
    EXPECT_EQ(channel.retryCountdown(), 33);
    // Nine ticks take the countdown from 33 to 24, still above 2P+1 = 23, so no repeat has gone
    // out yet.
    tick(9);
    EXPECT_EQ(transport.sent.size(), 1u);
    tick(1); // countdown 23 = 2P + 1
    EXPECT_EQ(transport.sent.size(), 2u);

    // With no round-trip value the stored time becomes 1000 ms, yet the period falls back to 5
    // rather than to (1000+10)/33+5.
    channel.roundTrip(std::nullopt);
    EXPECT_EQ(channel.retryPeriod(), 5);
    EXPECT_EQ(channel.roundTripMs(), 1000);
    channel.roundTrip(-500); // a clock step: never a period below one tick
    EXPECT_EQ(channel.retryPeriod(), 5);
    // a clock step of years: a minute at most, and a command still goes out and is retried
    channel.roundTrip(std::int64_t{3} * 365 * 24 * 3600 * 1000);
    EXPECT_EQ(channel.roundTripMs(), kMaxRoundTripMs);
    EXPECT_EQ(channel.retryPeriod(), (kMaxRoundTripMs + 10) / 33 + 5);
    transport.clear();
    channel.clearQueue();
    channel.queuedSend(kVol);
    EXPECT_EQ(transport.texts(), std::vector<std::string>{kVol});
    // Even with the largest capped period, three periods stay positive, so the command is still
    // retried and not dropped at once.
    EXPECT_EQ(channel.retryCountdown(), 3 * channel.retryPeriod());
    EXPECT_GT(channel.retryCountdown(), 0);
}

// The command in flight sits at the back of the queue and new commands enter at the front. A
// replaced command is removed and its successor enters at the front, so -3.0dB ends up queued
// ahead of the mute and is sent after it.
TEST_F(ChannelFixture, QueueReplacesAPendingCommandButNeverTheOneInFlight)
{
    link();
    channel.queuedSend("[TAVO_ZAX|parameter|input<1>.volume=-1.0dB]");
    channel.queuedSend("[TAVO_ZAX|parameter|input<1>.volume=-2.0dB]"); // same key as in flight: kept
    channel.queuedSend("[TAVO_ZAX|parameter|input<2>.mute=on]");
    channel.queuedSend("[TAVO_ZAX|parameter|input<1>.volume=-3.0dB]"); // replaces -2.0dB
    std::vector<std::string> q;
    for (const auto& p : channel.queue())
        q.push_back(bytesToString(p.payload));
    EXPECT_EQ(q, (std::vector<std::string>{"[TAVO_ZAX|parameter|input<1>.volume=-3.0dB]",
                                           "[TAVO_ZAX|parameter|input<2>.mute=on]",
                                           "[TAVO_ZAX|parameter|input<1>.volume=-1.0dB]"}));
    // Only the first command has gone out. The others wait for acknowledgements.
    EXPECT_EQ(transport.sent.size(), 1u);

    // echoes acknowledge in order; each acknowledgement sends the next
    EXPECT_TRUE(channel.textAcknowledgement("[TAVO_ZAX|parameter|input<1>.volume=-1.0dB]", kControlPort));
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|input<2>.mute=on]");
    EXPECT_FALSE(channel.textAcknowledgement("[TAVO_ZAX|parameter|input<2>.mute=on]", 905)) << "wrong port";
    EXPECT_TRUE(channel.textAcknowledgement("[TAVO_ZAX|parameter|input<2>.mute=on]", kControlPort));
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|input<1>.volume=-3.0dB]");
    // Each acknowledgement restarts the countdown at three periods for the newly sent command.
    EXPECT_EQ(channel.retryCountdown(), 15);
}

TEST_F(ChannelFixture, AnEchoDifferingInOneByteDoesNotAcknowledge)
{
    link();
    channel.queuedSend(kVol);
    // An echo must match byte for byte. A shortened number or a trailing space both fail, so the
    // command stays queued and runs the full retry schedule.
    EXPECT_FALSE(channel.textAcknowledgement("[TAVO_ZAX|parameter|input<1>.volume=-10dB]", kControlPort));
    EXPECT_FALSE(channel.textAcknowledgement("[TAVO_ZAX|parameter|input<1>.volume=-10.0dB] ", kControlPort));
    EXPECT_EQ(channel.queue().size(), 1u);
    tick(15);
    EXPECT_EQ(transport.sent.size(), 4u); // the original and three repeats
    // The expired command leaves the miss counter at kMissLimit.
    EXPECT_EQ(channel.missCounter(), kMissLimit);
}

TEST_F(ChannelFixture, PackageAcknowledgementByAddressWord)
{
    link();
    // Log requests go out on the log port. They are acknowledged by the address word the answer
    // carries, not by an echo.
    channel.queuedPackageSend(TPackage::bytes(buildLogRequest(0x08039000), kLogPort));
    channel.queuedPackageSend(TPackage::bytes(buildLogRequest(0x08039400), kLogPort));
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].port, kLogPort);

    const Bytes wrongPage = buildLogAnswer(0x08039400, Bytes(1024), 0);
    // An answer for the other queued address is consumed, but it removes nothing from the queue.
    EXPECT_TRUE(channel.packageAcknowledgement(wrongPage, kLogPort)) << "consumed without effect";
    EXPECT_EQ(channel.queue().size(), 2u);
    EXPECT_FALSE(channel.packageAcknowledgement(Bytes(20), kLogPort)) << "too short: not consumed";
    // The right address on the control port is not accepted, so the port has to match as well.
    EXPECT_FALSE(channel.packageAcknowledgement(buildLogAnswer(0x08039000, Bytes(1024), 0), kControlPort));

    EXPECT_TRUE(channel.packageAcknowledgement(buildLogAnswer(0x08039000, Bytes(1024), 0), kLogPort));
    EXPECT_EQ(channel.queue().size(), 1u);
    ASSERT_EQ(transport.sent.size(), 2u);
    // The address word sits at offset 30 of the request. The second request goes out only after
    // the first is acknowledged.
    EXPECT_EQ(readU32(transport.sent[1].data, 30), 0x08039400u);
}

TEST_F(ChannelFixture, ReplyBatchesAreAppliedInOrderAndAcknowledged)
{
    link(10);
    EXPECT_EQ(channel.lastSynchronisedId(), 10u);
    // Batches are buffered until the reply timer ticks. The ranged key input<2-3> turns into one
    // fact per channel.
    channel.replyBatch(batch({{11, "[input<1>.volume=-10.5dB]"}, {12, "[input<2-3>.mute=on]"}}));
    EXPECT_TRUE(channel.replyTimerStarted());
    channel.replyTimerTick();
    // The acknowledgement carries the highest applied id, 12.
    EXPECT_EQ(transport.texts(), std::vector<std::string>{"[TAVO_ZAX|reply|config.action.syn_msg_id=12]"});
    EXPECT_EQ(changes.facts(), (std::vector<std::string>{"input<1>.volume=-10.5dB", "input<2>.mute=on", "input<3>.mute=on"}));
    EXPECT_EQ(changes.changes[0].origin, Origin::Device);
    EXPECT_EQ(changes.changes[0].group, changes.changes[2].group) << "one batch, one group";
    // Volumes are held in tenths of a dB: -10.5dB is stored as -105.
    EXPECT_EQ(model.live.input(1).volume(), -105);
    EXPECT_EQ(channel.lastSynchronisedId(), 12u);
    EXPECT_EQ(channel.missCounter(), 0);
    EXPECT_TRUE(sink.contains("同步: local=10, 2: device=11-11-12"));

    // an old batch again: nothing applied
    channel.replyBatch(batch({{12, "[input<1>.volume=-3.0dB]"}}));
    channel.replyTimerTick();
    EXPECT_EQ(model.live.input(1).volume(), -105);
    EXPECT_TRUE(sink.contains("syn do not need: device_msg_id=12, pc__msg_id=12"));
}

TEST_F(ChannelFixture, AFullBatchBeyondTheNextIdIsAGap)
{
    link(10);
    // Ids 12 to 31 make twenty entries. None of them is 11, the id that follows 10, so none is
    // applied.
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    for (std::uint32_t id = 12; id < 32; ++id)
        entries.push_back({id, "[master.mute=on]"});
    channel.replyBatch(batch(entries));
    channel.replyTimerTick();
    EXPECT_FALSE(model.live.masterMute());
    EXPECT_TRUE(sink.contains("失联: local=10, device=12-31"));
    EXPECT_EQ(channel.lastSynchronisedId(), 10u) << "the next keep-alive asks for change 11";
    channel.watchdogTick();
    EXPECT_EQ(transport.lastText(), keepAliveMessage(10));
    // the device announces its newest change; when 11 stays missing the link is read afresh
    EXPECT_FALSE(channel.lost());
    // With the local id held at 10, three answers announcing 31 make a Gap and the link is lost.
    for (int i = 0; i < 3; ++i)
        channel.keepAliveAnswer(status(31));
    EXPECT_EQ(channel.lossReason(), LossReason::Gap);

    // a full batch starting at L + 1 is applied
    link(10);
    entries.clear();
    // Twenty entries, 11 to 30, where the first follows the local 10, so all twenty apply and 30
    // becomes the synchronised id.
    for (std::uint32_t id = 11; id < 31; ++id)
        entries.push_back({id, "[master.mute=on]"});
    channel.replyBatch(batch(entries));
    channel.replyTimerTick();
    EXPECT_EQ(channel.missCounter(), 0);
    EXPECT_TRUE(model.live.masterMute());
    EXPECT_EQ(channel.lastSynchronisedId(), 30u);
}

TEST_F(ChannelFixture, EmptyAndUnknownEntriesLoseStep)
{
    link(4);
    // Each case restarts with link(4). An entry that the interpreter refuses, whether empty, an
    // unknown field or an over-long name, loses step as UnknownMessage.
    channel.replyBatch(batch({{5, "[]"}}));
    channel.replyTimerTick();
    EXPECT_EQ(channel.lossReason(), LossReason::UnknownMessage) << "empty, then refused by the interpreter";
    EXPECT_TRUE(sink.contains("失联: local=4, device_empty_msg=5"));
    EXPECT_TRUE(sink.contains("收到未知报文: [TAVO_ZAX|parameter|]"));

    link(4);
    channel.replyBatch(batch({{5, "[input<1>.bogus=1]"}}));
    channel.replyTimerTick();
    EXPECT_EQ(channel.lossReason(), LossReason::UnknownMessage);

    // an entry too long for its slot is never applied in part
    link(4);
    channel.replyBatch(batch({{5, "[input<1>.name=" + std::string(60, 'x') + "]"}}));
    channel.replyTimerTick();
    EXPECT_EQ(channel.lossReason(), LossReason::UnknownMessage);
    EXPECT_EQ(model.live.input(1).name(), "");
}

TEST_F(ChannelFixture, AnEntryForTheCommandInFlightIsSkipped)
{
    link(1);
    // This command stays in flight, unacknowledged, while the batch is applied.
    channel.queuedSend("[TAVO_ZAX|parameter|input<1>.volume=-3.0dB]");
    channel.replyBatch(batch({{2, "[input<1>.volume=-20.0dB]"}, {3, "[input<1>.mute=on]"}}));
    channel.replyTimerTick();
    // Entry 2 is skipped, yet the synchronised id still moves past it to 3.
    EXPECT_EQ(model.live.input(1).volume(), 0) << "our own newer value is in flight";
    EXPECT_TRUE(model.live.input(1).mute());
    EXPECT_EQ(channel.lastSynchronisedId(), 3u);
}

TEST_F(ChannelFixture, BatchesWaitForTheFirstKeepAliveAnswer)
{
    channel.resetForConnection();
    // Before the first keep-alive answer, a batch waits and the reply timer is not started, so a
    // tick has no effect.
    channel.replyBatch(batch({{8, "[master.mute=on]"}}));
    EXPECT_FALSE(channel.replyTimerStarted());
    channel.replyTimerTick();
    EXPECT_FALSE(model.live.masterMute());
    EXPECT_EQ(channel.waitingBatches(), 1u);

    // The answer adopts 7, starts the timer and releases the waiting entry 8, which follows 7.
    channel.keepAliveAnswer(status(7)); // the image holds everything up to 7
    EXPECT_EQ(channel.lastSynchronisedId(), 7u);
    EXPECT_TRUE(channel.replyTimerStarted());
    channel.replyTimerTick();
    EXPECT_TRUE(model.live.masterMute());
    EXPECT_EQ(channel.lastSynchronisedId(), 8u);
}

TEST_F(ChannelFixture, ALaterAnnouncedChangeNeverSkipsItsBatch)
{
    link(5);
    // the status announces change 6 before its batch has been applied
    channel.keepAliveAnswer(status(6));
    EXPECT_EQ(channel.lastSynchronisedId(), 5u) << "the next keep-alive asks for what is missing";
    channel.watchdogTick();
    EXPECT_EQ(transport.lastText(), keepAliveMessage(5));
    channel.replyBatch(batch({{6, "[master.mute=on]"}}));
    channel.replyTimerTick();
    EXPECT_TRUE(model.live.masterMute());
    EXPECT_EQ(channel.lastSynchronisedId(), 6u);

    // a change that stays missing for three answers is a gap
    channel.keepAliveAnswer(status(7));
    channel.keepAliveAnswer(status(7));
    EXPECT_EQ(channel.missCounter(), 0);
    channel.keepAliveAnswer(status(7));
    EXPECT_EQ(channel.lossReason(), LossReason::Gap);
}

TEST_F(ChannelFixture, KeepAliveAnswerFollowsThePresetAndShowsTheRunningTime)
{
    channel.resetForConnection();
    // 0x83 carries preset 3 with its changed mark, which reaches onActivePreset as (3, true).
    auto s = status(0, 0x83); // preset 3, changed
    // 26 h plus 61 s, shown as hours and minutes: 26:01.
    s.setRunningTimeMs(3600000ull * 26 + 61000);
    channel.keepAliveAnswer(s);
    EXPECT_EQ(followed, (std::vector<std::pair<int, bool>>{{3, true}}));
    EXPECT_EQ(runningTimeText(observer.runningTimes.back()), "26:01");
    EXPECT_TRUE(channel.linked());
    EXPECT_EQ(observer.linkUps, 1);

    channel.keepAliveAnswer(status(0, 1)); // the current preset, unchanged
    EXPECT_EQ(followed.size(), 1u);
    channel.keepAliveAnswer(status(0, 9)); // not a preset: the answer stops short of linking
    EXPECT_EQ(observer.linkUps, 2);
}

TEST_F(ChannelFixture, WatchdogCountsMissesAndClosesTheLink)
{
    link();
    // Each tick without an answer adds a miss and sends a keep-alive that asks for change 0.
    for (int i = 1; i <= 4; ++i) {
        channel.watchdogTick();
        EXPECT_EQ(channel.missCounter(), i);
    }
    EXPECT_EQ(transport.lastText(), keepAliveMessage(0));
    // The fifth miss only logs the threshold. The transport is still active.
    channel.watchdogTick();
    EXPECT_EQ(channel.missCounter(), 5);
    EXPECT_TRUE(sink.contains("保活计数器达到超时阈值: 5"));
    EXPECT_TRUE(transport.active);
    // The sixth tick closes the link. It sends a disconnect, deactivates the transport, reports
    // link-down with reset meters and counts one closing.
    channel.watchdogTick(); // now the link counts as down
    EXPECT_FALSE(transport.active);
    EXPECT_TRUE(sink.contains("上位机关闭连接: 保活超时"));
    EXPECT_EQ(transport.lastText(), disconnectMessage());
    EXPECT_FALSE(channel.linked());
    EXPECT_EQ(observer.linkDowns, 1);
    EXPECT_EQ(observer.meters[0], (MeterPair{-49, -100}));
    EXPECT_EQ(channel.statistics().linkClosings, 1u);
}

TEST_F(ChannelFixture, WatchdogDoesNothingWhileATransferShowsProgress)
{
    link();
    // The watchdog is checked through the callback that SetUp installed, so a change to this flag
    // takes effect on the next tick.
    progressShown = true;
    const auto sentBefore = channel.statistics().keepAlivesSent;
    for (int i = 0; i < 10; ++i)
        channel.watchdogTick();
    EXPECT_EQ(channel.missCounter(), 0);
    EXPECT_EQ(channel.statistics().keepAlivesSent, sentBefore);
    EXPECT_TRUE(transport.sent.empty());
    progressShown = false;
    // Once progress is no longer shown, counting starts again from 0.
    channel.watchdogTick();
    EXPECT_EQ(channel.missCounter(), 1);
}

TEST_F(ChannelFixture, KeepAliveDifferenceIsLoggedWhenItChanges)
{
    link();
    // Two keep-alives are sent and one answer follows. The difference between sent and received is
    // logged only when it changes.
    channel.watchdogTick();
    channel.watchdogTick();
    channel.keepAliveAnswer(status(0));
    EXPECT_TRUE(sink.contains("保活序号差值变化:-1 -> 0"));
    EXPECT_EQ(channel.statistics().labelText(), "发出：2 接收：2 差值：0 断开链路次数:0 保活收到次数：0");
}

TEST_F(ChannelFixture, DeviceRebootIsConfirmedAndDropsTheLink)
{
    link();
    // A reboot request is confirmed on the control port. It drops the link at once by setting the
    // misses to kMissLimit, which leaves the state Lost.
    channel.deviceLinkMessage("config.action=reboot]");
    EXPECT_EQ(transport.texts(), std::vector<std::string>{"[TAVO_ZAX|control|config.action=reboot_confirm]"});
    EXPECT_EQ(channel.missCounter(), kMissLimit);
    EXPECT_FALSE(channel.linked());
    EXPECT_EQ(channel.state(), LinkState::Lost);

    link(3);
    // A disconnect request sends nothing. It still drops the link and resets the synchronised id
    // from the 3 that link(3) adopted to 0.
    channel.deviceLinkMessage("config.action=disconnect]");
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(channel.missCounter(), kMissLimit);
    EXPECT_EQ(channel.lastSynchronisedId(), 0u);
}

TEST_F(ChannelFixture, SocketErrorOnDirectSendClosesTheLink)
{
    link();
    transport.failSends = true;
    // A failed send closes the transport at once, without waiting for the watchdog.
    channel.directSend(kVol);
    EXPECT_FALSE(transport.active);
    EXPECT_TRUE(sink.contains("上位机关闭连接: 发送消息失败, SendCmd2"));
}

TEST_F(ChannelFixture, LogLinesCarryTheTimePrefixAndNoPasswords)
{
    link();
    channel.queuedSend("[TAVO_ZAX|control|config.admin=QUJDRA==]");
    ASSERT_FALSE(sink.lines.empty());
    // The log line masks the admin value, and its time prefix comes from the fake clock.
    EXPECT_EQ(sink.lines.back(), "20:30.400 发出消息:[TAVO_ZAX|control|config.admin=***]");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|control|config.admin=QUJDRA==]") << "the device still gets it";
}
