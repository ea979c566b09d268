// Undo and redo, A/B and the revert, with a console linked to the simulated device in one process.

#include "link/LinkEngineHarness.h"

#include "changes/EditHistory.h"
#include "changes/StateSnapshots.h"
#include "console/ChannelCopy.h"
#include "protocol/Commands.h"
#include "protocol/ValueReadback.h"

#include <gtest/gtest.h>

#include <set>

using namespace zax;
using namespace zax::changes;
using namespace zax::link;
using zax::link::test::LinkEngineHarness;

namespace {

// Drives a console host and a simulated device, linked in one process, through the host's
// ParameterEdits, and checks what EditHistory and StateSnapshots make of those edits: which edits
// form one undo step, what an undo or redo sends, which keys it skips, where undo stops, and how
// A/B and revert send only differing keys. The fixture builds the history and snapshots on the
// host's edits before connecting, and subscribes a Heard listener that records every published
// Change. Tests end their sends with settle(), which drains the send queue and then requires both
// images to match. queuedKeys is read before settle to see exactly what an action queued.
struct Heard : ChangeListener {
    std::vector<Change> changes;
    void changesPublished(std::span<const Change> c) override { changes.insert(changes.end(), c.begin(), c.end()); }
    // Collects the keys of recorded changes that have one origin into a set, so repeats collapse
    // and order is lost; tests compare it against the keys a step changed.
    std::set<std::string> keysOf(Origin o) const
    {
        std::set<std::string> keys;
        for (const Change& c : changes)
            if (c.origin == o)
                keys.insert(c.key);
        return keys;
    }
};

struct ChangeModelFixture : ::testing::Test {
    LinkEngineHarness net;
    // Members are built in declaration order, so net exists before this reference binds to its
    // host's edits, and history and snapshots below bind to edits in turn.
    ParameterEdits& edits = net.host().link().edits();
    // Made before the link, as the console makes them: they hear which device it is.
    EditHistory history{edits};
    StateSnapshots snapshots{edits};
    Heard heard;

    void SetUp() override
    {
        // Subscribed before connectAndSync, so anything the feed publishes during the connect and
        // sync is recorded too.
        edits.feed().subscribe(&heard);
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(net.connectAndSync());
    }
    // heard is destroyed first among the members, so it is taken off the feed here before the feed
    // could reach it again.
    void TearDown() override { edits.feed().unsubscribe(&heard); }

    const DeviceModel& host() { return net.host().model; }
    const DeviceModel& device() { return net.engine().model(); }
    // Takes the value of the first pair readKey yields for the key, from the given model's live
    // and config state; host() and device() give the two sides to compare.
    std::string value(const DeviceModel& m, const std::string& key) { return readKey(m.live, m.config, key)->front().second; }
    // Until every command is echoed and the device holds what the console holds.
    void settle()
    {
        // Waits, within a bound of 5000 on the harness clock, for the host's send queue to empty.
        // The extra 100 lets the last replies land before the images are compared, and an empty
        // difference string means they agree.
        ASSERT_TRUE(net.advanceUntil([&] { return net.host().channel().queue().empty(); }, 5000));
        net.advance(100);
        ASSERT_EQ(net.imageDifference(net.host()), "");
    }
    std::set<std::string> queuedKeys()
    {
        std::set<std::string> keys;
        for (const TPackage& p : net.host().channel().queue()) {
            // Each queued payload is turned to text, its prefix stripped and its command key
            // taken; dropping that key's last character leaves a bare key comparable with Change
            // keys.
            const std::string_view key = commandKey(stripPrefix(bytesToString(p.payload)));
            keys.insert(std::string(key.substr(0, key.size() - 1)));
        }
        return keys;
    }
};

} // namespace

TEST_F(ChangeModelFixture, ADragIsOneStepThatUndoTakesBackAndRedoRepeats)
{
    const std::string before = value(host(), "input<1>.volume");
    // Three edits on one key with the third argument true, closed by endGesture, make one drag;
    // the mute after it is a step of its own, hence a depth of 2.
    for (const char* v : {"-10.0dB", "-11.0dB", "-12.5dB"})
        edits.edit("input<1>.volume", v, true);
    edits.endGesture("input<1>.volume");
    edits.edit("input<2>.mute", "on");
    settle();
    ASSERT_EQ(history.undoDepth(), 2u);

    // The newest step comes back first, so the mute is undone before the drag.
    EXPECT_EQ(history.undo().step.changes.front().key, "input<2>.mute");
    const UndoReport r = history.undo();
    EXPECT_EQ(r.result, UndoReport::Result::Done);
    ASSERT_EQ(r.step.changes.size(), 1u) << "the drag is one change: first value before, last after";
    EXPECT_EQ(r.step.changes.front().key, "input<1>.volume");
    EXPECT_EQ(r.step.changes.front().before, before);
    EXPECT_EQ(r.step.changes.front().after, "-12.5dB");
    // applied counts the keys the undo sent, one here because the drag collapsed to one change.
    EXPECT_EQ(r.applied, 1u);
    settle();
    EXPECT_EQ(value(device(), "input<1>.volume"), before);
    EXPECT_EQ(value(device(), "input<2>.mute"), "off");
    // Undo publishes its changes with Origin::Undo, so the last heard change carries that origin.
    EXPECT_EQ(heard.changes.back().origin, Origin::Undo);

    EXPECT_EQ(history.redo().result, UndoReport::Result::Done);
    settle();
    EXPECT_EQ(value(device(), "input<1>.volume"), "-12.5dB");
    // After one redo only the mute's undo is left to redo: the depth went from 2 to 1.
    EXPECT_EQ(history.redoDepth(), 1u);
    edits.edit("input<3>.mute", "on"); // a new edit: what was undone cannot be redone
    EXPECT_EQ(history.redoDepth(), 0u);
    EXPECT_EQ(history.redo().result, UndoReport::Result::Nothing);
}

TEST_F(ChangeModelFixture, APasteOntoFourChannelsIsOneStepAndItsUndoSendsExactlyTheKeysItChanged)
{
    edits.edit("input<1>.volume", "-7.5dB");
    edits.edit("input<1>.mute", "on");
    edits.edit("input<1>.peq<2>", "PARAMETRIC,1000.0Hz,2.00,-6.0dB");
    edits.edit("input<4>.mute", "on"); // already as the paste will set it
    settle();
    // Baselines are taken after settle, so only the paste's steps and changes are counted below.
    const std::size_t stepsBefore = history.undoDepth();
    const std::size_t heardBefore = heard.changes.size();
    {
        // Every edit made while this group object lives, up to the closing brace, joins one step
        // with Origin::Paste and this label, so the keys from four channels undo together.
        const auto group = edits.group(Origin::Paste, "Paste Input A onto Inputs B to E");
        for (int k = 2; k <= 5; ++k)
            for (const auto& [key, v] : console::pasteCommands(host().live, {console::StripKind::Input, 1},
                                                               {console::StripKind::Input, k}, true))
                edits.edit(key, v);
    }
    settle();
    EXPECT_EQ(history.undoDepth(), stepsBefore + 1);
    std::set<std::string> pasted;
    // Only changes heard since the baseline count, so the set holds just the keys the paste
    // actually changed.
    for (std::size_t i = heardBefore; i < heard.changes.size(); ++i)
        pasted.insert(heard.changes[i].key);
    EXPECT_TRUE(pasted.count("input<2>.volume") && pasted.count("input<5>.peq<2>"));
    EXPECT_FALSE(pasted.count("input<4>.mute")) << "a key that kept its value is no change";

    const UndoReport r = history.undo();
    EXPECT_EQ(r.step.label, "Paste Input A onto Inputs B to E");
    EXPECT_EQ(r.step.origin, Origin::Paste);
    // Each pasted key is sent back once, so applied equals the number of distinct pasted keys.
    EXPECT_EQ(r.applied, pasted.size());
    // Checked before settle, while the undo's commands still sit in the queue.
    EXPECT_EQ(queuedKeys(), pasted) << "the undo sends exactly the pasted keys";
    EXPECT_EQ(heard.keysOf(Origin::Undo), pasted);
    settle();
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(value(device(), "input<" + std::to_string(k) + ">.volume"), "0.0dB") << k;
        // Input 4 was muted before the paste, so the paste did not change its mute and the undo
        // leaves it on; the others return to off.
        EXPECT_EQ(value(device(), "input<" + std::to_string(k) + ">.mute"), k == 4 ? "on" : "off") << k;
    }
}

TEST_F(ChangeModelFixture, AnUndoLeavesAKeyTheDeviceChangedMeanwhileAndSaysSo)
{
    {
        // The grouped import of two bands forms one step.
        const auto group = edits.group(Origin::Import, "Import EQ onto Output 2");
        edits.edit("output<2>.peq<1>", "PARAMETRIC,250.0Hz,1.00,3.0dB");
        edits.edit("output<2>.peq<2>", "PARAMETRIC,2000.0Hz,1.00,-4.0dB");
    }
    settle();
    // The device changes one of the imported bands itself, and after the advance the host holds
    // the device's value.
    ASSERT_TRUE(net.deviceChange("output<2>.peq<2>=PARAMETRIC,3000.0Hz,1.00,-2.0dB"));
    net.advance(200);
    ASSERT_EQ(value(host(), "output<2>.peq<2>"), "PARAMETRIC,3000.0Hz,1.00,-2.0dB");

    // A key whose value no longer matches what the step set is left as it is and reported in
    // skipped; the other band is restored.
    const UndoReport r = history.undo();
    EXPECT_EQ(r.result, UndoReport::Result::Done);
    EXPECT_EQ(r.applied, 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].key, "output<2>.peq<2>");
    // The skipped entry's after is the value the device set, not the value the step had set.
    EXPECT_EQ(r.skipped[0].after, "PARAMETRIC,3000.0Hz,1.00,-2.0dB");
    settle();
    EXPECT_EQ(value(device(), "output<2>.peq<2>"), "PARAMETRIC,3000.0Hz,1.00,-2.0dB") << "not overwritten";
    // Band 1 no longer holds the imported value, so the undo restored it.
    EXPECT_NE(value(device(), "output<2>.peq<1>"), "PARAMETRIC,250.0Hz,1.00,3.0dB");

    // a step whose every key the device changed sends nothing at all
    edits.edit("input<1>.mute", "on");
    settle();
    ASSERT_TRUE(net.deviceChange("input<1>.mute=off"));
    net.advance(200);
    // When every key of a step is skipped, undo reports AllSkipped rather than Done with nothing
    // applied, and queues no command.
    EXPECT_EQ(history.undo().result, UndoReport::Result::AllSkipped);
    EXPECT_TRUE(net.host().channel().queue().empty());
}

TEST_F(ChangeModelFixture, WhatCannotBeUndoneSaysSoAndTheNextUndoReachesPastIt)
{
    edits.edit("master.mute", "on");
    settle();
    // Storing into preset 3 puts a barrier step on top of the history.
    ASSERT_TRUE(net.host().link().storeAs(3).ok());
    // The undo stops at the barrier and reports its kind and preset. The barrier is still used up,
    // so the next undo reaches the mute beneath it.
    const UndoReport r = history.undo();
    EXPECT_EQ(r.result, UndoReport::Result::NotUndoable);
    ASSERT_TRUE(r.step.barrier.has_value());
    EXPECT_EQ(r.step.barrier->what, Irreversible::Store);
    EXPECT_EQ(r.step.barrier->preset, 3);
    EXPECT_EQ(history.undo().step.changes.front().key, "master.mute");
    settle();
    EXPECT_EQ(value(device(), "master.mute"), "off");

    // An edit sent with false and SendMode::Direct gives no step that can be undone: the undo
    // straight after it reports NotUndoable.
    edits.edit("config.admin_password", "c2VjcmV0", false, SendMode::Direct);
    EXPECT_EQ(history.undo().result, UndoReport::Result::NotUndoable);
}

TEST_F(ChangeModelFixture, TheHistoryIsBoundedAndBelongsToOneDevice)
{
    // Built after the fixture's own history, this one hears only the five edits below and keeps 3
    // of them, dropping the oldest, so the newest, input 5, is next.
    EditHistory small(edits, {3, 1000});
    for (int i = 1; i <= 5; ++i)
        edits.edit("input<" + std::to_string(i) + ">.mute", "on");
    EXPECT_EQ(small.undoDepth(), 3u);
    EXPECT_EQ(small.nextUndo()->changes.front().key, "input<5>.mute");

    // linked again to the same device: kept; to another one: gone
    const std::string mac = net.host().link().connectedDevice()->mac;
    // The fixture's history, built with no bound given, holds all five steps. Republishing Linked
    // with the connected device's MAC keeps them, and a different MAC empties them.
    edits.feed().publishReplaced({StateReplaced::Reason::Linked, mac});
    EXPECT_EQ(history.undoDepth(), 5u);
    edits.feed().publishReplaced({StateReplaced::Reason::Linked, "00:11:22:33:44:55"});
    EXPECT_EQ(history.undoDepth(), 0u);
}

TEST_F(ChangeModelFixture, ABSendsOnlyTheKeysThatDifferAndKeepsEditsInTheSlotTheyWereMadeOn)
{
    // Slot A holds the state before the three edits and slot B the state after them.
    snapshots.store(Slot::A);
    edits.edit("output<1>.volume", "-6.0dB");
    edits.edit("output<1>.delay", "2.000ms");
    edits.edit("input<3>.invert", "on");
    snapshots.store(Slot::B);
    settle();
    // The three edited keys are the only ones that differ between the slots.
    EXPECT_EQ(snapshots.compareDifference(), 3u);

    const std::size_t heardBefore = heard.changes.size();
    // B was stored last, so the first compare switches to A.
    const SwitchReport toA = snapshots.compare();
    EXPECT_EQ(toA.sent, 3u);
    // Only the differing keys are queued, not the whole state.
    EXPECT_EQ(queuedKeys(), (std::set<std::string>{"output<1>.volume", "output<1>.delay", "input<3>.invert"}));
    EXPECT_EQ(heard.changes.size(), heardBefore + 3);
    EXPECT_EQ(snapshots.active(), Slot::A);
    settle();
    EXPECT_EQ(value(device(), "output<1>.volume"), "0.0dB");

    edits.edit("master.volume", "-3.0dB"); // made on A, kept in A
    settle();
    // Back to B: the three keys plus master.volume, now -3.0dB on A and 0.0dB on B, make four.
    EXPECT_EQ(snapshots.compare().sent, 4u);
    settle();
    EXPECT_EQ(value(device(), "output<1>.volume"), "-6.0dB");
    EXPECT_EQ(value(device(), "master.volume"), "0.0dB");
    // The text passed to compare becomes the label of the step it records.
    EXPECT_EQ(snapshots.compare("Switch to A").sent, 4u);
    settle();
    EXPECT_EQ(value(device(), "master.volume"), "-3.0dB");

    // a switch is one step to undo, named as its maker named it
    const UndoReport r = history.undo();
    EXPECT_EQ(r.step.origin, Origin::AbCompare);
    EXPECT_EQ(r.step.label, "Switch to A");
    // Undoing the switch sends the same four keys back to B's values, e.g. output 1 at -6.0dB.
    EXPECT_EQ(r.applied, 4u);
    settle();
    EXPECT_EQ(value(device(), "output<1>.volume"), "-6.0dB");
}

TEST_F(ChangeModelFixture, RevertGoesBackToTheStateReadWhenTheLinkWasMadeAsOneUndoableGroup)
{
    // A copy of the host model taken just after the link was made: the state that revert returns
    // to.
    const DeviceModel linked = host();
    edits.edit("input<1>.volume", "-20.0dB");
    edits.edit("output<4>.route_input<2>.volume", "-9.0dB");
    edits.edit("config.name", "Hall B", false, SendMode::Direct);
    edits.edit("config.ip", "192.168.7.7", false, SendMode::Direct);
    // A change the device makes itself also counts as differing from the linked state.
    ASSERT_TRUE(net.deviceChange("output<5>.mute=on"));
    settle();
    // The four keys are input 1's volume, the matrix level, the name and output 5's mute, made by
    // the device; config.ip is not among them.
    EXPECT_EQ(snapshots.revertDifference(), 4u) << "the address stays out";

    const SwitchReport r = snapshots.revert();
    EXPECT_EQ(r.sent, 4u);
    settle();
    EXPECT_EQ(host().live, linked.live);
    EXPECT_EQ(value(host(), "config.name"), value(linked, "config.name"));
    // The address keeps the new value because revert leaves it out.
    EXPECT_EQ(value(host(), "config.ip"), "192.168.7.7");

    // The revert is one step with Origin::Revert. Undoing it resends all four keys, including
    // output 5's mute, which the device had set.
    const UndoReport undone = history.undo();
    EXPECT_EQ(undone.step.origin, Origin::Revert);
    EXPECT_EQ(undone.applied, 4u);
    settle();
    EXPECT_EQ(value(device(), "input<1>.volume"), "-20.0dB");
    EXPECT_EQ(value(device(), "output<5>.mute"), "on");
}

TEST_F(ChangeModelFixture, ChangesOfTheDeviceArePublishedWithTheirOriginAndNeverUndone)
{
    // The device's own change is heard with its before and after values and Origin::Device, but
    // adds no undo step.
    ASSERT_TRUE(net.deviceChange("input<2>.mute=on"));
    net.advance(200);
    ASSERT_FALSE(heard.changes.empty());
    const Change& c = heard.changes.back();
    EXPECT_EQ(c.key, "input<2>.mute");
    EXPECT_EQ(c.before, "off");
    EXPECT_EQ(c.after, "on");
    EXPECT_EQ(c.origin, Origin::Device);
    EXPECT_EQ(history.undoDepth(), 0u);

    // a preset the device switches to arrives as changes of the device too
    edits.edit("input<6>.invert", "on");
    settle();
    // Preset 2 is stored holding invert on, and the local edit after it sets invert off, so a
    // recall must change the key back.
    ASSERT_TRUE(net.host().link().storeAs(2).ok());
    edits.edit("input<6>.invert", "off");
    settle();
    // The history is emptied, so any step the recall might add would show as depth 1.
    history.clear();
    const std::size_t heardBefore = heard.changes.size();
    // The recall is made on the device side, and the host is waited on until it reports preset 2
    // and holds invert on.
    ASSERT_TRUE(net.engine().recall(2));
    ASSERT_TRUE(net.advanceUntil([&] { return host().currentPreset() == 2 && value(host(), "input<6>.invert") == "on"; }, 5000));
    ASSERT_GT(heard.changes.size(), heardBefore);
    EXPECT_EQ(heard.changes.back().key, "input<6>.invert");
    EXPECT_EQ(heard.changes.back().origin, Origin::Device);
    EXPECT_EQ(history.undoDepth(), 0u);
}
