/*
 * Checks the mapping between OSC messages and device edits. parseOscRequest reads an address and
 * its arguments into a request of one kind, such as edit, query, recall, subscribe, auth or error.
 * For an edit, oscEditValue turns the argument into command text, rebuilding a band from its
 * current filter text when one band field changes, and oscKey gives the key it sets. In the other
 * direction, oscFeedback turns a key and value into the messages a subscriber hears, and sending
 * those back must change nothing. Inputs take a letter A to P or a number; outputs take only a
 * number.
 */
#include "remote/OscAddress.h"

#include "OscFakeDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zax::remote {
namespace {

// The request's error, or the edit value's error, or "" when the message maps to an edit.
std::string errorOf(std::string_view address, const std::vector<OscArg>& args,
                    const std::optional<std::string>& current = std::nullopt)
{
    // Errors can come from two stages: the address and argument parse, then the value conversion,
    // which alone sees the band's current text. Queries and other kinds that are not edits count
    // as no error.
    const OscRequest r = parseOscRequest(address, args);
    if (r.kind == OscRequest::Kind::Error)
        return r.text;
    if (r.kind != OscRequest::Kind::Edit)
        return "";
    std::string why;
    return oscEditValue(r.target, r.arg, current, why) ? "" : why;
}

// One message, the band text it is edited against, and the key and value it must become.
struct EditCase {
    std::string address;
    OscArg arg;
    std::optional<std::string> current; // the band's filter text before
    std::string key;
    std::string value;
};

TEST(OscAddress, MessagesBecomeEditsTheDeviceTakes)
{
    const std::string peq = "PARAMETRIC,200.0Hz,4.09,0.0dB";
    // A bare OSC true, tag T with number 1 and no text; mute accepts it like 1.
    const OscArg on{'T', 1, {}};
    // Faders round to a tenth of a dB, and -72 becomes Off. Delays keep three decimals, so 0.0004
    // ms becomes 0ms. A band field edit rewrites the whole band text starting from the current
    // text.
    const std::vector<EditCase> cases = {
        {"/zax/input/A/fader", OscArg::real(-12.5), {}, "input<1>.volume", "-12.5dB"},
        {"/zax/input/16/fader", OscArg::int32(3), {}, "input<16>.volume", "3.0dB"},
        {"/zax/input/p/mute", OscArg::int32(1), {}, "input<16>.mute", "on"},
        {"/zax/output/3/fader", OscArg::real(-20.04), {}, "output<3>.volume", "-20.0dB"},
        {"/zax/output/3/mute", OscArg::int32(0), {}, "output<3>.mute", "off"},
        {"/zax/master/fader", OscArg::real(-6), {}, "master.volume", "-6.0dB"},
        {"/zax/master/fader", OscArg::real(-72), {}, "master.volume", "Off"},
        {"/zax/master/mute", on, {}, "master.mute", "on"},
        {"/zax/input/B/invert", OscArg::real(1), {}, "input<2>.invert", "on"},
        {"/zax/output/16/invert", OscArg::string("off"), {}, "output<16>.invert", "off"},
        {"/zax/input/C/eq", OscArg::int32(0), {}, "input<3>.eq", "off"},
        {"/zax/input/A/delay", OscArg::real(1.5), {}, "input<1>.delay", "1.5ms"},
        {"/zax/output/2/delay", OscArg::real(12.3456), {}, "output<2>.delay", "12.346ms"},
        {"/zax/input/A/delay", OscArg::real(0.0004), {}, "input<1>.delay", "0ms"},
        {"/zax/input/A/eq/3/freq", OscArg::real(1000), peq, "input<1>.peq<3>", "PARAMETRIC,1000.0Hz,4.09,0.0dB"},
        {"/zax/input/A/eq/3/gain", OscArg::real(-3.5), peq, "input<1>.peq<3>", "PARAMETRIC,200.0Hz,4.09,-3.5dB"},
        {"/zax/input/A/eq/3/q", OscArg::real(0.707), peq, "input<1>.peq<3>", "PARAMETRIC,200.0Hz,0.71,0.0dB"},
        {"/zax/output/5/eq/7/type", OscArg::string("low_shelf"), peq, "output<5>.peq<7>", "LOW_SHELF,200.0Hz,4.09,0.0dB"},
        {"/zax/input/A/eq/1/type", OscArg::string("NOTCH"), peq, "input<1>.peq<1>", "NOTCH,200.0Hz,4.09,NA"},
        // A type that had no gain or Q gets a flat gain and a Q of 1 when it becomes one that has.
        {"/zax/input/A/eq/1/type", OscArg::string("PARAMETRIC"), "NOTCH,1000.0Hz,2.00,NA", "input<1>.peq<1>",
         "PARAMETRIC,1000.0Hz,2.00,0.0dB"},
        {"/zax/input/A/eq/1/type", OscArg::string("HIGH_SHELF"), "PINK,1000.0Hz", "input<1>.peq<1>",
         "HIGH_SHELF,1000.0Hz,1.00,0.0dB"},
        {"/zax/input/A/eq/2/freq", OscArg::real(50), "PINK,1000.0Hz", "input<1>.peq<2>", "PINK,50.0Hz"},
        {"/zax/output/2/eq/7/bypass", OscArg::int32(1), {}, "output<2>.peq<7>.bypass", "on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case sends one argument, and the request must be an edit before its value is built.
        const OscRequest r = parseOscRequest(c.address, {c.arg});
        ASSERT_EQ(r.kind, OscRequest::Kind::Edit) << r.text;
        std::string why;
        const auto value = oscEditValue(r.target, r.arg, c.current, why);
        ASSERT_TRUE(value) << why;
        EXPECT_EQ(oscKey(r.target), c.key);
        EXPECT_EQ(*value, c.value);
        // Each case gets a fresh device, so one accepted edit cannot affect how a later case is
        // judged.
        test::OscFakeDevice device;
        EXPECT_TRUE(device.edit(c.key, *value)) << "the device refuses " << c.key << "=" << *value;
    }
}

TEST(OscAddress, BadMessagesGetAReason)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string peq = "PARAMETRIC,200.0Hz,4.09,0.0dB";
    struct Case {
        std::string address;
        std::vector<OscArg> args;
        std::optional<std::string> current;
        std::string reason; // a part of the answer
    };
    // A reason only has to contain the expected words. Unknown channels or bands, a trailing
    // slash, a missing leading slash, and wrong argument types or counts each give one. A band
    // field edit with no current text, or with text that cannot be read, fails too.
    const std::vector<Case> cases = {
        {"/zax/input/Q/fader", {OscArg::real(0)}, {}, "no input Q"},
        {"/zax/input/17/mute", {OscArg::int32(1)}, {}, "no input 17"},
        {"/zax/input/0/mute", {OscArg::int32(1)}, {}, "no input 0"},
        {"/zax/output/A/mute", {OscArg::int32(1)}, {}, "no output A"},
        {"/zax/output/100/mute", {OscArg::int32(1)}, {}, "no output 100"},
        {"/zax/output/3/eq/8/gain", {OscArg::real(0)}, peq, "no band 8"},
        {"/zax/output/3/eq/0/gain", {OscArg::real(0)}, peq, "no band 0"},
        {"/zax/input/A/volume", {OscArg::real(0)}, {}, "unknown address /zax/input/A/volume"},
        {"/zax/master/invert", {OscArg::int32(1)}, {}, "unknown address"},
        {"/zax/input/Q/volume", {OscArg::real(0)}, {}, "unknown address"},
        {"/zax/input/A/fader/", {OscArg::real(0)}, {}, "unknown address"},
        {"/zax/input/A/eq/3", {OscArg::real(0)}, {}, "unknown address"},
        {"zax/input/A/fader", {OscArg::real(0)}, {}, "unknown address"},
        {"/zax", {}, {}, "unknown address"},
        {"", {}, {}, "unknown address"},
        {"/zax/input/A/fader", {OscArg::string("loud")}, {}, "takes a number"},
        {"/zax/input/A/fader", {OscArg::real(nan)}, {}, "takes a number"},
        {"/zax/input/A/fader", {OscArg::real(1), OscArg::real(2)}, {}, "takes one argument"},
        {"/zax/input/A/mute", {OscArg::string("maybe")}, {}, "takes 0 or 1"},
        {"/zax/input/A/mute", {OscArg{'b', 0, {}}}, {}, "takes 0 or 1"},
        {"/zax/input/A/delay", {OscArg::real(-1)}, {}, "cannot be negative"},
        {"/zax/input/A/eq/3/gain", {OscArg::real(1)}, "NOTCH,1000.0Hz,2.00,NA", "NOTCH has no gain"},
        {"/zax/input/A/eq/3/q", {OscArg::real(1)}, "PINK,1000.0Hz", "PINK has no Q"},
        {"/zax/input/A/eq/3/type", {OscArg::string("12dB_BUTTERWORTH")}, peq, "unknown band type"},
        {"/zax/input/A/eq/3/type", {OscArg::int32(1)}, peq, "takes a type name"},
        {"/zax/input/A/eq/3/freq", {OscArg::string("1k")}, peq, "takes a number"},
        {"/zax/input/A/eq/3/freq", {OscArg::real(100)}, {}, "no band at /zax/input/A/eq/3"},
        {"/zax/input/A/eq/3/freq", {OscArg::real(100)}, "PARAMETRIC", "cannot read"},
        {"/zax/preset/recall", {OscArg::real(1.5)}, {}, "takes a preset number"},
        {"/zax/preset/recall", {}, {}, "takes a preset number"},
        {"/zax/preset/current", {OscArg::int32(2)}, {}, "/zax/preset/recall recalls"},
        {"/zax/subscribe", {OscArg::int32(3)}, {}, "takes an address prefix"},
        {"/zax/subscribe", {OscArg::string("input")}, {}, "not an address prefix"},
        {"/zax/auth", {}, {}, "takes the token"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string reason = errorOf(c.address, c.args, c.current);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << "answer: " << reason;
    }
    // An answer quotes at most a bounded part of what it was sent.
    EXPECT_LT(errorOf("/zax/" + std::string(5000, 'x'), {}).size(), 200u);
}

TEST(OscAddress, RequestsOtherThanEdits)
{
    using Kind = OscRequest::Kind;
    // Auth carries its token as text and recall carries a preset number, which may arrive as an
    // int or as a whole float.
    EXPECT_EQ(parseOscRequest("/zax/auth", {OscArg::string("tok")}).text, "tok");
    EXPECT_EQ(parseOscRequest("/zax/preset/recall", {OscArg::int32(3)}).number, 3);
    EXPECT_EQ(parseOscRequest("/zax/preset/recall", {OscArg::real(3)}).kind, Kind::Recall);
    EXPECT_EQ(parseOscRequest("/zax/preset/current", {}).kind, Kind::PresetQuery);
    // A subscription prefix is made canonical: a numbered input becomes its letter, and the
    // trailing slash is dropped.
    const OscRequest sub = parseOscRequest("/zax/subscribe", {OscArg::string("/zax/input/2/")});
    EXPECT_EQ(sub.kind, Kind::Subscribe);
    EXPECT_EQ(sub.text, "/zax/input/B");
    // Subscribe with no argument gives an empty prefix, which covers every address.
    EXPECT_EQ(parseOscRequest("/zax/subscribe", {}).text, "");
    EXPECT_EQ(parseOscRequest("/zax/unsubscribe", {}).kind, Kind::Unsubscribe);
    // A field address with no argument is a query; its target prints back with the upper-case
    // letter.
    const OscRequest query = parseOscRequest("/zax/input/c/eq/4/q", {});
    EXPECT_EQ(query.kind, Kind::Query);
    EXPECT_EQ(oscAddress(query.target), "/zax/input/C/eq/4/q");
}

// A key and value as the device reports them, and the exact messages that must follow, in order.
struct FeedbackCase {
    std::string key;
    std::string value;
    std::vector<OscMessage> messages;
};

TEST(OscAddress, ChangesBecomeFeedback)
{
    using A = OscArg;
    // A band fans out to one message per field it has, in the order freq, gain, q, type; NOTCH
    // sends no gain, and PINK sends only freq and type. Switches go out as int 0 or 1 and levels
    // as floats, with Off sent as -72.
    const std::vector<FeedbackCase> cases = {
        {"input<1>.volume", "-12.5dB", {{"/zax/input/A/fader", {A::real(-12.5)}}}},
        {"input<2>.mute", "on", {{"/zax/input/B/mute", {A::int32(1)}}}},
        {"output<3>.mute", "off", {{"/zax/output/3/mute", {A::int32(0)}}}},
        {"output<16>.invert", "on", {{"/zax/output/16/invert", {A::int32(1)}}}},
        {"master.volume", "Off", {{"/zax/master/fader", {A::real(-72.0)}}}},
        {"master.mute", "on", {{"/zax/master/mute", {A::int32(1)}}}},
        {"input<16>.delay", "1.5ms", {{"/zax/input/P/delay", {A::real(1.5)}}}},
        {"input<1>.eq", "off", {{"/zax/input/A/eq", {A::int32(0)}}}},
        {"input<1>.peq<3>",
         "PARAMETRIC,200.0Hz,4.09,-1.5dB",
         {{"/zax/input/A/eq/3/freq", {A::real(200)}},
          {"/zax/input/A/eq/3/gain", {A::real(-1.5)}},
          {"/zax/input/A/eq/3/q", {A::real(4.09)}},
          {"/zax/input/A/eq/3/type", {A::string("PARAMETRIC")}}}},
        {"output<2>.peq<7>",
         "NOTCH,1000.0Hz,2.00,NA",
         {{"/zax/output/2/eq/7/freq", {A::real(1000)}},
          {"/zax/output/2/eq/7/q", {A::real(2)}},
          {"/zax/output/2/eq/7/type", {A::string("NOTCH")}}}},
        {"output<2>.peq<1>",
         "PINK,1000.0Hz",
         {{"/zax/output/2/eq/1/freq", {A::real(1000)}}, {"/zax/output/2/eq/1/type", {A::string("PINK")}}}},
        {"input<1>.peq<3>.bypass", "on", {{"/zax/input/A/eq/3/bypass", {A::int32(1)}}}},
        // Fields without an address, and values that cannot be read, give nothing.
        {"output<1>.comp.threshold", "-10dB", {}},
        {"output<2>.route_input<1>.volume", "0.0dB", {}},
        {"input<1>.HPF", "12dB_BUTTERWORTH,20.0Hz", {}},
        {"input<1>.peq<8>", "PARAMETRIC,200.0Hz,4.09,0.0dB", {}},
        {"input<17>.mute", "on", {}},
        {"input<1-2>.mute", "on", {}},
        {"config.name", "Hall", {}},
        {"input<1>.volume", "loud", {}},
        {"input<1>.mute", "1", {}},
        {"input<1>.peq<3>", "PARAMETRIC,200.0Hz,4.09", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        EXPECT_EQ(oscFeedback(c.key, c.value), c.messages);
    }
}

// What a subscriber hears, sent back unchanged, is an edit that changes nothing: for every field of
// the device that has an address.
TEST(OscAddress, FeedbackSentBackRestoresTheSameValue)
{
    test::OscFakeDevice device;
    ASSERT_TRUE(device.edit("input<2>.peq<4>", "NOTCH,315.0Hz,3.10,NA"));
    ASSERT_TRUE(device.edit("output<5>.peq<2>", "LOW_SHELF,80.0Hz,0.70,4.5dB"));
    ASSERT_TRUE(device.edit("output<7>.delay", "2.125ms"));
    ASSERT_TRUE(device.edit("input<9>.volume", "-33.3dB"));
    int fields = 0;
    // Only keys with an OSC address take part. Each must read back from the fake device and give
    // feedback, and every feedback message must parse as an edit of the same key whose value
    // equals the current one.
    for (const auto& key : allKeys(kOscChannels, kOscChannels)) {
        if (!oscTargetOfKey(key))
            continue;
        ++fields;
        const auto before = device.value(key);
        ASSERT_TRUE(before) << key;
        const auto messages = oscFeedback(key, *before);
        ASSERT_FALSE(messages.empty()) << key << "=" << *before;
        for (const auto& m : messages) {
            SCOPED_TRACE(key + " " + m.address);
            const OscRequest r = parseOscRequest(m.address, m.args);
            ASSERT_EQ(r.kind, OscRequest::Kind::Edit) << r.text;
            EXPECT_EQ(oscKey(r.target), key);
            std::string why;
            EXPECT_EQ(oscEditValue(r.target, r.arg, before, why), before) << why;
        }
    }
    // Per channel: fader, mute, invert, delay, eq and seven bands with their bypass; and the master.
    EXPECT_EQ(fields, 2 * kOscChannels * (5 + 2 * kOscBands) + 2);
}

TEST(OscAddress, AddressesAndKeysMapBothWays)
{
    const OscControl controls[] = {OscControl::Fader, OscControl::Mute, OscControl::Invert, OscControl::Delay,
                                   OscControl::Eq,    OscControl::BandFreq, OscControl::BandGain, OscControl::BandQ,
                                   OscControl::BandType, OscControl::BandBypass};
    for (OscStrip strip : {OscStrip::Input, OscStrip::Output}) {
        for (int ch = 1; ch <= kOscChannels; ++ch) {
            for (OscControl c : controls) {
                for (int band : {1, 7}) {
                    // Band controls are picked by comparing at or above BandFreq; controls that
                    // are not band controls are tried only once, with band 0.
                    const bool banded = c >= OscControl::BandFreq;
                    if (!banded && band != 1)
                        continue;
                    const OscTarget t{strip, ch, banded ? band : 0, c};
                    std::string why;
                    EXPECT_EQ(parseOscTarget(oscAddress(t), why), t) << oscAddress(t);
                    auto back = oscTargetOfKey(oscKey(t));
                    ASSERT_TRUE(back) << oscKey(t);
                    // Addresses round-trip exactly. From a key, a band field comes back as the
                    // generic Band control, because one key holds the whole band; bypass and
                    // non-band controls keep their own control.
                    if (c == OscControl::BandBypass || !banded)
                        EXPECT_EQ(*back, t);
                    else
                        EXPECT_EQ(*back, (OscTarget{strip, ch, band, OscControl::Band}));
                }
            }
        }
    }
}

TEST(OscAddress, PrefixesCoverWholeSegments)
{
    struct Case {
        std::string prefix;
        std::string address;
        bool covers;
    };
    // Prefixes match only whole segments: /zax/output/1 covers output 1 but not output 10, and
    // /zax/pre does not cover /zax/preset. An empty prefix or a lone slash covers everything, and
    // a trailing slash makes no difference.
    const std::vector<Case> cases = {
        {"", "/zax/input/A/fader", true},
        {"/", "/zax/master/mute", true},
        {"/zax", "/zax/preset/current", true},
        {"/zax/input/A", "/zax/input/A/eq/3/q", true},
        {"/zax/input/A/", "/zax/input/A/mute", true},
        {"/zax/input/A", "/zax/input/B/mute", false},
        {"/zax/output/1", "/zax/output/1/mute", true},
        {"/zax/output/1", "/zax/output/10/mute", false},
        {"/zax/output/1/mute", "/zax/output/1/mute", true},
        {"/zax/preset", "/zax/preset/current", true},
        {"/zax/pre", "/zax/preset/current", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oscPrefixCovers(c.prefix, c.address), c.covers) << c.prefix << " " << c.address;
    // An input number or lower-case letter becomes the upper-case letter, a trailing slash is
    // dropped, and unknown letters and output numbers are left as they are.
    EXPECT_EQ(canonicalOscPrefix("/zax/input/2/"), "/zax/input/B");
    EXPECT_EQ(canonicalOscPrefix("/zax/input/b/eq"), "/zax/input/B/eq");
    EXPECT_EQ(canonicalOscPrefix("/zax/input/Z"), "/zax/input/Z");
    EXPECT_EQ(canonicalOscPrefix("/zax/output/2"), "/zax/output/2");
}

} // namespace
} // namespace zax::remote
