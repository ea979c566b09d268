// Linked channels in the change model: which fields follow, relative faders, undo as one step, the
// origins that never cascade, and the groups' text and checks.

#include "link/EditRig.h"

#include "changes/ChannelLinker.h"
#include "changes/EditHistory.h"
#include "changes/LinkedFields.h"
#include "link/ControlChannel.h"
#include "protocol/ValueReadback.h"

#include <gtest/gtest.h>

#include <map>

using namespace zax;
using namespace zax::changes;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// Exercises ChannelLinker on an EditRig's edits, model and feed: which fields of a linked channel
// follow an edit, how relative faders keep their offsets, that a linked gesture is one undo step,
// which origins cascade, and how link groups read and write as text. The fixture subscribes a
// Heard recorder to the feed and backs the linker with MapStore, which keeps each device's groups
// as text in a map. It sets the linker's device in SetUp, so loads and saves go under that
// device's key. Values are read back from the rig's model, so each check sees the state the
// cascade left.
struct Heard : ChangeListener {
    std::vector<Change> changes;
    void changesPublished(std::span<const Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
    std::size_t count(Origin o) const
    {
        // Counts the recorded changes that have one origin.
        return static_cast<std::size_t>(std::count_if(changes.begin(), changes.end(), [o](const Change& c) { return c.origin == o; }));
    }
};

struct MapStore : LinkStore {
    std::map<std::string, std::string> texts;
    // For an unknown device, texts[device] inserts an empty text, which fromText reads without
    // error.
    LinkGroups load(const std::string& device) override { return LinkGroups::fromText(texts[device]).groups; }
    void save(const std::string& device, const LinkGroups& g) override { texts[device] = g.toText(); }
};

struct LinkFixture : ::testing::Test, EditRig {
    EditHistory history{edits};
    MapStore store;
    ChannelLinker linker{edits, &store};
    Heard heard;

    void SetUp() override
    {
        openChannel();
        feed.subscribe(&heard);
        // The mixed-case MAC is stored under its deviceKey form, upper case without colons, as the
        // stored-text check in AFaderSetAlone shows.
        linker.setDevice("00:1a:2b:3c:4d:5e");
    }
    std::string value(const std::string& key) { return readKey(model.live, model.config, key)->front().second; }
    LinkGroup outputs(std::vector<int> channels, LinkScope scope, FaderMode mode = FaderMode::Relative)
    {
        // Groups made here carry no offsets; linking fills them from the current levels.
        return LinkGroup{ChannelSide::Output, std::move(channels), scope, mode, {}};
    }
};

} // namespace

TEST_F(LinkFixture, EachFieldFollowsExactlyWhenItsScopeIsLinked)
{
    struct Row {
        ChannelSide side;
        const char* rest;
        const char* value;
        std::optional<LinkField> field; // none: never follows
    };
    const Row rows[] = {
        {ChannelSide::Output, "volume", "-6.0dB", LinkField::Fader},
        {ChannelSide::Output, "mute", "on", LinkField::Mute},
        {ChannelSide::Output, "invert", "on", LinkField::Polarity},
        {ChannelSide::Output, "gain", "24dBu", LinkField::GainRange},
        {ChannelSide::Input, "delay", "2.5ms", LinkField::Delay},
        {ChannelSide::Output, "peq<3>", "PARAMETRIC,1000.0Hz,2.00,-6.0dB", LinkField::Equaliser},
        {ChannelSide::Output, "peq<3>.bypass", "on", LinkField::Equaliser},
        {ChannelSide::Input, "HPF", "24dB_LINKWITZ-RILEY,80.0Hz", LinkField::Equaliser},
        {ChannelSide::Output, "eq", "off", LinkField::Equaliser},
        {ChannelSide::Output, "inside_volume", "-3.0dB", LinkField::Equaliser},
        {ChannelSide::Output, "comp", "on", LinkField::Compressor},
        {ChannelSide::Output, "comp.threshold", "-20dB", LinkField::Compressor},
        {ChannelSide::Output, "route_input<3>.volume", "-6.0dB", LinkField::Routes},
        {ChannelSide::Output, "route_input<3>.mute", "off", LinkField::Routes},
        {ChannelSide::Input, "phantom", "on", std::nullopt},
        {ChannelSide::Input, "noise", "on", std::nullopt},
        {ChannelSide::Output, "name", "Left", std::nullopt},
    };
    for (const Row& row : rows) {
        // With inScope the scope holds only the row's field, otherwise every field but that one. A
        // row with no field therefore gives an empty scope when inScope, and that pass is skipped.
        for (const bool inScope : {true, false}) {
            SCOPED_TRACE(std::string(row.rest) + (inScope ? " linked" : " not linked"));
            // Each pass starts from a fresh model and no groups.
            model = DeviceModel{};
            linker.replaceGroups({});
            LinkScope scope;
            for (LinkField f : kLinkFields)
                if ((row.field == f) == inScope)
                    scope.add(f);
            if (scope.empty())
                continue;
            const ChannelRef a{row.side, 1}, b{row.side, 2}, c{row.side, 3};
            // Absolute mode, so a followed field takes exactly the leader's value.
            ASSERT_EQ(linker.link(LinkGroup{row.side, {1, 2}, scope, FaderMode::Absolute, {}}), "");
            const std::string before = value(channelKey(b, row.rest));
            const std::string outside = value(channelKey(c, row.rest));
            ASSERT_TRUE(edits.edit(channelKey(a, row.rest), row.value).sent());
            ASSERT_NE(value(channelKey(a, row.rest)), before) << "the edit changes the first member";
            // The partner follows only when the row's own field was in the scope.
            const bool follows = inScope && row.field.has_value();
            EXPECT_EQ(value(channelKey(b, row.rest)), follows ? value(channelKey(a, row.rest)) : before);
            EXPECT_EQ(value(channelKey(c, row.rest)), outside) << "a channel outside the group never follows";
        }
    }
}

TEST_F(LinkFixture, RelativeFadersKeepTheirOffsetsAtTheEndsOfTheRangeAndAtOff)
{
    edits.edit("output<1>.volume", "-10.0dB");
    edits.edit("output<2>.volume", "-3.0dB");
    edits.edit("output<3>.volume", "-40.0dB");
    // The offsets taken here are the three levels in tenths of a dB, -100, -30 and -400, as the
    // check after the loop confirms.
    ASSERT_EQ(linker.link(outputs({1, 2, 3}, {LinkField::Fader})), "");
    struct Step {
        const char* mover;
        std::map<std::string, std::string> expected;
    };
    const Step steps[] = {
        {"-4.0dB", {{"output<2>.volume", "3.0dB"}, {"output<3>.volume", "-34.0dB"}}},
        {"10.0dB", {{"output<2>.volume", "12.0dB"}, {"output<3>.volume", "-20.0dB"}}},  // 2 clamps at the top
        {"-50.0dB", {{"output<2>.volume", "-43.0dB"}, {"output<3>.volume", "Off"}}},    // 3 clamps at Off
        {"-10.0dB", {{"output<2>.volume", "-3.0dB"}, {"output<3>.volume", "-40.0dB"}}}, // offsets intact
        {"Off", {{"output<2>.volume", "Off"}, {"output<3>.volume", "Off"}}},
        {"-12.0dB", {{"output<2>.volume", "-5.0dB"}, {"output<3>.volume", "-42.0dB"}}}, // back with the offsets
    };
    // Each member takes the leader's level plus the difference of their offsets, clamped to its
    // range. Moving output 1 from -10.0dB to -4.0dB is +6.0dB, so output 2 goes from -3.0dB to
    // 3.0dB and output 3 from -40.0dB to -34.0dB.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mover);
        edits.edit("output<1>.volume", s.mover);
        for (const auto& [key, v] : s.expected)
            EXPECT_EQ(value(key), v) << key;
    }
    // Clamping and Off leave the stored offsets as they were taken.
    EXPECT_EQ(linker.groups().groups()[0].offsets, (std::vector<int>{-100, -30, -400}));

    // any member leads; absolute faders take the same level
    edits.edit("output<2>.volume", "-1.0dB");
    // Output 2 leads at -1.0dB, and output 1's offset is 7.0dB lower (-100 against -30), giving
    // -8.0dB.
    EXPECT_EQ(value("output<1>.volume"), "-8.0dB");
    linker.replaceGroups({});
    ASSERT_EQ(linker.link(outputs({4, 5}, {LinkField::Fader}, FaderMode::Absolute)), "");
    edits.edit("output<5>.volume", "-7.5dB");
    EXPECT_EQ(value("output<4>.volume"), "-7.5dB");
}

TEST_F(LinkFixture, AFaderSetAloneTakesANewOffsetAgainstItsPartners)
{
    edits.edit("output<1>.volume", "-10.0dB");
    edits.edit("output<2>.volume", "-10.0dB");
    ASSERT_EQ(linker.link(outputs({1, 2}, {LinkField::Fader})), "");
    // set without its partner (zaxctl set --no-link): it takes a new offset
    linker.setFollowing(false);
    edits.edit("output<2>.volume", "-40.0dB");
    linker.setFollowing(true);
    EXPECT_EQ(value("output<1>.volume"), "-10.0dB");
    // Following is on again, so output 1 moving up 4.0dB takes output 2 from -40.0dB to -36.0dB.
    edits.edit("output<1>.volume", "-6.0dB");
    EXPECT_EQ(value("output<2>.volume"), "-36.0dB");
    // The stored text already holds output 2's new offset of -400 after its lone move.
    EXPECT_EQ(store.texts["001A2B3C4D5E"], "output 1/2 fader relative -100/-400") << "stored at once";
}

TEST_F(LinkFixture, ALinkedDragIsOneUndoStepAndUndoAndRedoAreNotLinkedAgain)
{
    // The standard scope includes the equaliser, so band edits follow.
    ASSERT_EQ(linker.link(outputs({1, 2, 3}, LinkScope::standard())), "");
    const std::size_t before = history.undoDepth();
    for (const char* v : {"PARAMETRIC,500.0Hz,1.00,2.0dB", "PARAMETRIC,600.0Hz,1.00,3.0dB", "PARAMETRIC,700.0Hz,1.00,4.0dB"})
        edits.edit("output<2>.peq<1>", v, true);
    edits.endGesture("output<2>.peq<1>");
    ASSERT_EQ(history.undoDepth(), before + 1);
    const Step* step = history.nextUndo();
    ASSERT_EQ(step->changes.size(), 3u) << "one change per member, first before and last after";
    // The drag and every cascade it makes share one group id.
    for (const Change& c : heard.changes)
        EXPECT_EQ(c.group, heard.changes.front().group) << c.key;
    // Each of the three drag edits cascades to the two other members: 3 times 2 gives six Link
    // changes.
    EXPECT_EQ(heard.count(Origin::Link), 6u);

    heard.changes.clear();
    // The undo restores one key per member, three in all.
    EXPECT_EQ(history.undo().applied, 3u);
    for (int ch = 1; ch <= 3; ++ch)
        EXPECT_EQ(value("output<" + std::to_string(ch) + ">.peq<1>"), value("output<4>.peq<1>")) << ch;
    EXPECT_EQ(history.redo().applied, 3u);
    EXPECT_EQ(value("output<3>.peq<1>"), "PARAMETRIC,700.0Hz,1.00,4.0dB");
    EXPECT_EQ(heard.count(Origin::Link), 0u) << "undo and redo restore every member themselves";
    // Three changes from the undo and three from the redo, none of them cascaded.
    EXPECT_EQ(heard.changes.size(), 6u);
}

TEST_F(LinkFixture, OnlyTheUsersOwnEditsCascade)
{
    ASSERT_EQ(linker.link(outputs({1, 2}, {LinkField::Mute})), "");
    // The mutes are reset directly on the model, not through edits, so the resets make no changes
    // of their own.
    for (const Origin o : kAllOrigins) {
        SCOPED_TRACE(std::string(originName(o)));
        model.live.output(1).setMute(false);
        model.live.output(2).setMute(false);
        {
            // Edits inside this block carry origin o.
            const auto scope = edits.group(o);
            edits.edit("output<1>.mute", "on");
        }
        EXPECT_EQ(value("output<2>.mute"), isFollowed(o) ? "on" : "off");
    }
    EXPECT_FALSE(isFollowed(Origin::Device));
    // what the device reports reaches the feed as changes of origin "device" and stays where it is
    transport.clear();
    feed.publish({Change{"output<1>.mute", "on", "off", Origin::Device, feed.newGroup(), {}}});
    EXPECT_TRUE(transport.sent.empty());
}

TEST_F(LinkFixture, TakingOneMembersSettingsIsOneLabelledUndoStep)
{
    edits.edit("output<1>.delay", "3.0ms");
    edits.edit("output<1>.peq<2>", "PARAMETRIC,2000.0Hz,1.00,-5.0dB");
    edits.edit("output<2>.mute", "on");
    const LinkGroup g = outputs({1, 2}, {LinkField::Delay, LinkField::Equaliser, LinkField::Mute});
    // Outputs 1 and 2 differ in delay, band 2 and mute before they are linked.
    EXPECT_EQ(differingFields(model, g), (LinkScope{LinkField::Delay, LinkField::Equaliser, LinkField::Mute}));
    const std::size_t depth = history.undoDepth();
    // Linking with output 1 as the source copies its values onto output 2, including mute off, as
    // one step with this label.
    ASSERT_EQ(linker.link(g, 1, "Link Output 1 and Output 2"), "");
    EXPECT_EQ(value("output<2>.delay"), value("output<1>.delay"));
    EXPECT_EQ(value("output<2>.peq<2>"), "PARAMETRIC,2000.0Hz,1.00,-5.0dB");
    EXPECT_EQ(value("output<2>.mute"), "off");
    EXPECT_TRUE(differingFields(model, g).empty());
    ASSERT_EQ(history.undoDepth(), depth + 1);
    EXPECT_EQ(history.nextUndo()->label, "Link Output 1 and Output 2");
    EXPECT_EQ(history.nextUndo()->origin, Origin::Link);
    history.undo();
    EXPECT_EQ(value("output<2>.mute"), "on");
    EXPECT_EQ(linker.groups().groups().size(), 1u) << "the undo takes the values back, not the link";

    EXPECT_NE(linker.link(outputs({2, 3}, {LinkField::Mute})), "") << "output 2 is in a group already";
    EXPECT_TRUE(linker.unlink({ChannelSide::Output, 2}));
    EXPECT_TRUE(linker.groups().empty()) << "a group of one is none";
}

TEST(LinkGroupsText, RoundTripsAndRefusesWhatIsNotAGroup)
{
    LinkGroups g;
    // Channels and their offsets are given out of order; the text lists channels ascending with
    // offsets reordered to match, and fields as fader then eq.
    ASSERT_EQ(g.add({ChannelSide::Output, {2, 1}, {LinkField::Equaliser, LinkField::Fader}, FaderMode::Relative, {-30, 0}}), "");
    // Routes drop out of the input group's text, and an absolute group writes no offsets.
    ASSERT_EQ(g.add({ChannelSide::Input, {3, 4, 5}, {LinkField::Mute, LinkField::Routes}, FaderMode::Absolute, {}}), "");
    EXPECT_EQ(g.toText(), "output 1/2 fader/eq relative 0/-30|input 3/4/5 mute absolute");
    const auto back = LinkGroups::fromText(g.toText());
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.groups, g);
    // indexOf gives the group's position, or -1 for a channel in no group.
    EXPECT_EQ(back.groups.indexOf({ChannelSide::Input, 4}), 1);
    EXPECT_EQ(back.groups.indexOf({ChannelSide::Output, 4}), -1);

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"output 1 eq relative", "group 1: a link needs two or more channels"},
        {"output 1/17 eq relative", "group 1: channel 17 is not a channel (1 to 16)"},
        {"output 1/1 eq relative", "group 1: output.1 is named twice"},
        {"output 1/2 eq absolute|output 2/3 mute absolute", "group 2: output.2 is already linked"},
        {"input 1/2 routes absolute", "group 1: a link needs at least one field to follow"},
        {"side 1/2 eq absolute", "group 1: 'side' is neither input nor output"},
        {"output 1/2 tone absolute", "group 1: unknown field 'tone'"},
        {"output 1/2 eq sideways", "group 1: 'sideways' is no fader mode"},
        {"output 1/2 eq relative 0", "group 1: a link needs one fader offset per channel"},
        {"output 1/x eq relative", "group 1: '1/x' is not a list of channels"},
        {"output", "group 1: expected side, channels, scope, fader mode and offsets"},
    };
    // Each text is refused with an error naming the group, counted from 1.
    for (const Bad& b : bad)
        EXPECT_EQ(LinkGroups::fromText(b.text).error, b.error) << b.text;
    EXPECT_EQ(LinkGroups::fromText("").error, "");
    // deviceKey drops the colons and upper-cases the letters; text it cannot use gives an empty
    // key.
    EXPECT_EQ(deviceKey("00:1a:2B:3c:4d:5e"), "001A2B3C4D5E");
    EXPECT_EQ(deviceKey("00:00:00:00:00:00"), "");
    EXPECT_EQ(deviceKey("zz"), "");
}

TEST(LinkedFieldsOfKeys, ChannelsAndFieldsAreReadFromTheWireKeys)
{
    // linkedKeyOf splits a key into its channel, the field it falls under and the rest after the
    // channel.
    const auto k = linkedKeyOf("output<12>.route_input<3>.mute");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->channel, (ChannelRef{ChannelSide::Output, 12}));
    EXPECT_EQ(k->field, LinkField::Routes);
    EXPECT_EQ(k->rest, "route_input<3>.mute");
    // Each of these yields no linked key: fields that do not link, non-channel keys, channel 17
    // and malformed text.
    for (const char* none : {"input<1>.comp", "input<1>.name", "master.volume", "config.input<1>.name", "output<17>.mute",
                             "output<1>mute", "output<x>.mute"})
        EXPECT_FALSE(linkedKeyOf(none)) << none;
    // The side's case does not matter and "in" is accepted; an input may be named by a letter, c
    // giving 3. Letters past the inputs, letters for outputs and channel 0 are refused.
    EXPECT_EQ(parseChannel("Output.3"), (ChannelRef{ChannelSide::Output, 3}));
    EXPECT_EQ(parseChannel("in12"), (ChannelRef{ChannelSide::Input, 12}));
    EXPECT_EQ(parseChannel("input.c"), (ChannelRef{ChannelSide::Input, 3}));
    EXPECT_FALSE(parseChannel("input.Q"));
    EXPECT_FALSE(parseChannel("output.A"));
    EXPECT_FALSE(parseChannel("output.0"));
    std::string bad;
    // Parsing fails on the first unknown name and hands it back through the pointer.
    EXPECT_FALSE(LinkScope::parse("eq,tone", ',', &bad));
    EXPECT_EQ(bad, "tone");
}
