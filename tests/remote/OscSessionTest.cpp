/*
 * Tests the OSC session against a fake device whose hooks write into the application's own model.
 * Each test builds a session from those hooks and feeds it messages through the fixture's send,
 * passing a millisecond clock that moves only when the test changes now. Each test then checks two
 * things: the replies the session returns, and what reached the device as edits and recalls.
 * Expiry after ten minutes of silence, the per-sender token bucket and the refusal limit shared by
 * all senders are seen through subscribers, authenticated and the lists that changed and
 * presetChanged return.
 */
#include "remote/OscSession.h"

#include "OscFakeDevice.h"

#include <gtest/gtest.h>

namespace zax::remote {
namespace {

// Milliseconds, the unit of now and of every time the session is given.
constexpr std::int64_t kMinute = 60 * 1000;

// Both peers share one host and differ only by port, and the session treats them as two senders.
const OscPeer kAlice{"127.0.0.1", 40001};
const OscPeer kBob{"127.0.0.1", 40002};

// The one reply a peer gets when its message is refused or cannot be read; the tests compare whole
// reply lists against it.
OscOutgoing errorTo(const OscPeer& peer, std::string reason)
{
    return {peer, oscError(std::move(reason))};
}

// A reply list of one message with one argument to one peer, the shape of a query answer.
std::vector<OscOutgoing> one(const OscPeer& peer, std::string address, OscArg arg)
{
    return {{peer, {std::move(address), {std::move(arg)}}}};
}

// The session's hooks capture a pointer to device, so device must outlive each session a test
// builds. now starts at 1000.
struct SessionFixture : ::testing::Test {
    test::OscFakeDevice device;
    std::int64_t now = 1000;

    // Every call passes the current now, so a test steers the session's clock by assigning now
    // between calls.
    std::vector<OscOutgoing> send(OscSession& s, const OscPeer& from, std::string_view address,
                                  std::vector<OscArg> args = {})
    {
        return s.receive(from, address, args, now);
    }
};

TEST_F(SessionFixture, EditsGoThroughTheHookAndRefusalsAreAnswered)
{
    OscSession s(device.hooks());
    // An accepted edit gets no reply. The real -12.5 reaches the hook as the text -12.5dB on
    // input<1>, so letter A stands for input 1.
    EXPECT_TRUE(send(s, kAlice, "/zax/input/A/fader", {OscArg::real(-12.5)}).empty());
    EXPECT_TRUE(send(s, kAlice, "/zax/input/A/eq/3/gain", {OscArg::real(-4)}).empty());
    // The band is read back from the model, which shows the interpreter took the text the mapping
    // wrote, not just that the hook was called.
    const auto band = device.value("input<1>.peq<3>");
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->ends_with(",-4.0dB")) << *band;
    ASSERT_EQ(device.edits.size(), 2u);
    EXPECT_EQ(device.edits[0], (std::pair<std::string, std::string>{"input<1>.volume", "-12.5dB"}));
    EXPECT_EQ(device.edits[1].first, "input<1>.peq<3>");

    // From here the fake refuses volume edits, and the reply quotes the key and value the session
    // tried, while edits stays at two.
    device.refusedKey = "input<1>.volume";
    EXPECT_EQ(send(s, kAlice, "/zax/input/A/fader", {OscArg::real(-1)}),
              std::vector{errorTo(kAlice, "refused: input<1>.volume=-1.0dB")});
    EXPECT_EQ(device.edits.size(), 2u);
    EXPECT_EQ(send(s, kAlice, "/zax/input/A/fader", {OscArg::string("x")}),
              std::vector{errorTo(kAlice, "/zax/input/A/fader takes a number (dB)")});
    EXPECT_EQ(send(s, kAlice, "/zax/nothing"), std::vector{errorTo(kAlice, "unknown address /zax/nothing")});

    // The recall hook's false for preset 9 becomes an error reply, and recalls keeps only 3.
    EXPECT_TRUE(send(s, kAlice, "/zax/preset/recall", {OscArg::int32(3)}).empty());
    EXPECT_EQ(device.recalls, std::vector<int>{3});
    EXPECT_EQ(send(s, kAlice, "/zax/preset/recall", {OscArg::int32(9)}),
              std::vector{errorTo(kAlice, "preset 9 cannot be recalled")});
}

TEST_F(SessionFixture, AQueryAnswersWithTheCurrentValue)
{
    OscSession s(device.hooks());
    // These edits bypass the session; queries must still report them, because answers come from
    // the value hook.
    ASSERT_TRUE(device.edit("input<3>.volume", "-7.5dB"));
    ASSERT_TRUE(device.edit("output<2>.peq<5>", "HIGH_SHELF,8000.0Hz,0.90,2.5dB"));
    using A = OscArg;
    EXPECT_EQ(send(s, kAlice, "/zax/input/C/fader"),
              one(kAlice, "/zax/input/C/fader", A::real(-7.5)));
    EXPECT_EQ(send(s, kAlice, "/zax/output/2/eq/5/q"),
              one(kAlice, "/zax/output/2/eq/5/q", A::real(0.9)));
    // Until presetChanged reports a preset, the session has none to give.
    EXPECT_EQ(send(s, kAlice, "/zax/preset/current"), std::vector{errorTo(kAlice, "the current preset is not known yet")});
    s.presetChanged(4, now);
    EXPECT_EQ(send(s, kAlice, "/zax/preset/current"),
              one(kAlice, "/zax/preset/current", A::int32(4)));
}

TEST_F(SessionFixture, WithATokenNothingHappensBeforeAuthentication)
{
    OscSession s(device.hooks(true));
    const std::vector<OscArg> fader{OscArg::real(-3)};
    EXPECT_EQ(send(s, kAlice, "/zax/input/A/fader", fader), std::vector{errorTo(kAlice, "token needed")});
    // Within a second the refusal is not repeated, and the message is still ignored.
    now += 500;
    EXPECT_TRUE(send(s, kAlice, "/zax/input/A/fader", fader).empty());
    EXPECT_TRUE(send(s, kAlice, "/zax/subscribe").empty());
    // 1100 ms after the first refusal, past the quiet second, the wrong token is answered again.
    now += 600;
    EXPECT_EQ(send(s, kAlice, "/zax/auth", {OscArg::string("guess")}), std::vector{errorTo(kAlice, "wrong token")});
    EXPECT_TRUE(device.edits.empty());
    EXPECT_TRUE(s.subscribers(now).empty());

    // The right token gets no reply; from then on this peer's edits reach the device.
    EXPECT_TRUE(send(s, kAlice, "/zax/auth", {OscArg::string("s3cret")}).empty());
    EXPECT_TRUE(send(s, kAlice, "/zax/input/A/fader", fader).empty());
    EXPECT_EQ(device.edits.size(), 1u);
    // Another port of the same host is another sender.
    EXPECT_EQ(send(s, kBob, "/zax/input/A/fader", fader), std::vector{errorTo(kBob, "token needed")});
    EXPECT_EQ(device.edits.size(), 1u);

    // Any message renews; ten minutes of silence forget the sender.
    now += 9 * kMinute;
    // The mute at nine minutes renews Alice. At eighteen minutes she is nine minutes silent and
    // still known; one more minute makes ten.
    EXPECT_TRUE(send(s, kAlice, "/zax/input/A/mute", {OscArg::int32(1)}).empty());
    now += 9 * kMinute;
    EXPECT_TRUE(s.authenticated(kAlice, now));
    now += kMinute;
    EXPECT_FALSE(s.authenticated(kAlice, now));
    EXPECT_EQ(send(s, kAlice, "/zax/input/A/fader", fader), std::vector{errorTo(kAlice, "token needed")});
    // Two edits: the first fader and the mute. The fader after expiry did not count.
    EXPECT_EQ(device.edits.size(), 2u);
}

TEST_F(SessionFixture, SubscribersHearTheChangesTheirPrefixesCover)
{
    OscSession s(device.hooks());
    // The prefix names input 1 by number, yet it covers /zax/input/A/mute, and the later
    // unsubscribe by /zax/input/A removes it. Bob, subscribed with no prefix, hears every change.
    send(s, kAlice, "/zax/subscribe", {OscArg::string("/zax/input/1")});
    send(s, kBob, "/zax/subscribe");
    using A = OscArg;
    EXPECT_EQ(s.changed("input<1>.mute", "on", now),
              (std::vector<OscOutgoing>{{kAlice, {"/zax/input/A/mute", {A::int32(1)}}},
                                        {kBob, {"/zax/input/A/mute", {A::int32(1)}}}}));
    EXPECT_EQ(s.changed("input<2>.volume", "-3.0dB", now),
              (std::vector<OscOutgoing>{{kBob, {"/zax/input/B/fader", {A::real(-3)}}}}));
    // Bob takes everything, so the empty list means this key produced no OSC message at all.
    EXPECT_TRUE(s.changed("output<1>.comp.ratio", "2", now).empty());
    EXPECT_EQ(s.presetChanged(2, now), (std::vector<OscOutgoing>{{kBob, {"/zax/preset/current", {A::int32(2)}}}}));

    // A second prefix adds to the first; unsubscribing one leaves the other.
    send(s, kAlice, "/zax/subscribe", {OscArg::string("/zax/master")});
    EXPECT_EQ(s.changed("master.mute", "on", now).size(), 2u);
    send(s, kAlice, "/zax/unsubscribe", {OscArg::string("/zax/input/A")});
    // Input 1 now reaches only Bob, while master still reaches both.
    EXPECT_EQ(s.changed("input<1>.mute", "off", now).size(), 1u);
    EXPECT_EQ(s.changed("master.mute", "off", now).size(), 2u);
    send(s, kBob, "/zax/unsubscribe");
    // An unsubscribe with no prefix drops Bob entirely.
    EXPECT_EQ(s.subscribers(now), std::vector<OscPeer>{kAlice});

    // Subscriptions end after ten minutes of silence; any message renews them.
    now += 9 * kMinute;
    send(s, kAlice, "/zax/input/A/mute", {OscArg::int32(0)});
    now += 9 * kMinute;
    EXPECT_EQ(s.changed("master.mute", "on", now).size(), 1u);
    now += kMinute;
    EXPECT_TRUE(s.changed("master.mute", "off", now).empty());
    EXPECT_TRUE(s.subscribers(now).empty());
}

TEST_F(SessionFixture, TheSubscriberHeardFromLongestAgoMakesRoom)
{
    OscSession s(device.hooks());
    // Ports 1 to kMaxSubscribers fill the table 10 ms apart, so port 1 is the oldest until it
    // speaks again.
    for (std::uint16_t port = 1; port <= OscSession::kMaxSubscribers; ++port) {
        send(s, {"127.0.0.1", port}, "/zax/subscribe");
        now += 10;
    }
    // The first one renews: the second is now the quietest.
    send(s, {"127.0.0.1", 1}, "/zax/input/A/mute", {OscArg::int32(1)});
    // Alice is over the limit, so the least recently heard subscriber is dropped. That is port 2,
    // because port 1 was just renewed.
    send(s, kAlice, "/zax/subscribe");
    const auto subscribers = s.subscribers(now);
    EXPECT_EQ(subscribers.size(), OscSession::kMaxSubscribers);
    EXPECT_NE(std::find(subscribers.begin(), subscribers.end(), kAlice), subscribers.end());
    EXPECT_NE(std::find(subscribers.begin(), subscribers.end(), OscPeer{"127.0.0.1", 1}), subscribers.end());
    EXPECT_EQ(std::find(subscribers.begin(), subscribers.end(), OscPeer{"127.0.0.1", 2}), subscribers.end());
}

TEST_F(SessionFixture, AFloodIsCutToTheSustainedRate)
{
    OscSession s(device.hooks());
    // 400 messages a second for five seconds: the burst plus 200 a second get through.
    for (int ms = 0; ms < 5000; ms += 5) {
        now = 10'000 + ms;
        // Two messages every 5 ms make 400 a second, 2000 in all over five seconds.
        send(s, kAlice, "/zax/input/A/mute", {OscArg::int32(ms % 2)});
        send(s, kAlice, "/zax/input/A/mute", {OscArg::int32(ms % 2)});
    }
    const auto taken = device.edits.size();
    // The lower bound leaves slack for the refill's rounding. The upper bound is the most the
    // bucket can let through in five seconds.
    EXPECT_GE(taken, 1150u);
    EXPECT_LE(taken, static_cast<std::size_t>(OscSession::kBurst + 5 * OscSession::kMessagesPerSecond));
    // Dropped messages get no answer, and another sender is not held back.
    EXPECT_TRUE(send(s, kAlice, "/zax/nothing").empty());
    // Bob has his own bucket, so his unknown address is answered.
    EXPECT_FALSE(send(s, kBob, "/zax/nothing").empty());
    now += 1000;
    // A second later Alice's bucket has refilled enough for one more message.
    EXPECT_FALSE(send(s, kAlice, "/zax/nothing").empty());
}

TEST(TokenBucket, RefillsWithTimeUpToItsBurst)
{
    // The checks read as 10 a second with a burst of 3: three takes at once, then one more only
    // after 100 ms.
    TokenBucket b(10, 3);
    EXPECT_TRUE(b.take(0));
    EXPECT_TRUE(b.take(0));
    EXPECT_TRUE(b.take(0));
    EXPECT_FALSE(b.take(0));
    EXPECT_FALSE(b.take(99));
    EXPECT_TRUE(b.take(100));
    // A clock that steps back neither refills nor breaks the bucket.
    EXPECT_FALSE(b.take(50));
    // After a long gap the bucket holds only its burst of 3, not about a thousand tokens.
    EXPECT_TRUE(b.take(10'000));
    EXPECT_TRUE(b.take(10'000));
    EXPECT_TRUE(b.take(10'000));
    EXPECT_FALSE(b.take(10'000));
}

TEST_F(SessionFixture, ManyStrangersDoNotPushOutAuthenticatedSubscribers)
{
    OscSession s(device.hooks(true));
    send(s, kAlice, "/zax/auth", {OscArg::string("s3cret")});
    send(s, kAlice, "/zax/subscribe");
    // Three times kMaxSenders strangers, each on a new port and never authenticated, churn the
    // sender table; none of their edits lands.
    for (int i = 0; i < 3 * static_cast<int>(OscSession::kMaxSenders); ++i) {
        now += 1;
        send(s, {"127.0.0.2", static_cast<std::uint16_t>(1000 + i)}, "/zax/input/A/mute", {OscArg::int32(1)});
    }
    EXPECT_EQ(s.subscribers(now), std::vector<OscPeer>{kAlice});
    EXPECT_TRUE(s.authenticated(kAlice, now));
    EXPECT_TRUE(device.edits.empty());
}

TEST_F(SessionFixture, RefusalsToManySendersAreLimitedTogether)
{
    OscSession s(device.hooks(true));
    std::size_t answers = 0;
    // Three seconds of messages from ever new ports, as a forged source would send them.
    for (int i = 0; i < 3000; ++i) {
        now = 5000 + i;
        // A new port for every millisecond means per-sender throttling never applies. Over three
        // seconds, the answers to all senders together stay between 3 and 4 times
        // kRefusalsPerSecond.
        answers += send(s, {"127.0.0.3", static_cast<std::uint16_t>(2000 + i)}, "/zax/master/mute").size();
    }
    EXPECT_GE(answers, static_cast<std::size_t>(3 * OscSession::kRefusalsPerSecond));
    EXPECT_LE(answers, static_cast<std::size_t>(4 * OscSession::kRefusalsPerSecond));
}

} // namespace
} // namespace zax::remote
