// Linked strips on the console page: the pop-up menu's "Link with…" and "Unlink", the dialog,
// the colour marks and bars, the accessible names, and the bar arithmetic.
#include "link/LinkRig.h"

#include "changes/ChannelLinker.h"
#include "changes/EditHistory.h"
#include "console/LinkMarks.h"
#include "console/ui/Fader.h"
#include "console/ui/LinkDialog.h"
#include "console/ui/OperatorPage.h"
#include "protocol/ValueReadback.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace zax;
using namespace zax::console;
using namespace zax::link::test;

namespace {

// Combines the rig's model, edits, actions, hub, log and link with a ChannelLinker and an
// EditHistory over the same edits. Links made from the page therefore show up both in the linker
// and as undo steps.
struct StripLinksFixture : ::testing::Test, LinkRig {
    // Base classes are built before members, so edits already exists when the linker and history
    // take it.
    changes::ChannelLinker linker{edits, nullptr};
    changes::EditHistory history{edits};
    std::unique_ptr<QWidget> window;
    OperatorPage* page = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1664, 697);
        // The services pass the page the rig's objects and a pointer to the linker. The page gets
        // window as its Qt parent, which deletes it, so page is only an observing pointer.
        ConsoleServices services{model, edits, actions, hub, log, nullptr, nullptr, {}, &linker};
        page = new OperatorPage(std::move(services), window.get());
        page->resize(1664, 697);
        window->show();
        // Resets the link channel and then answers its keep-alive with preset byte 1, so the page
        // starts from an answered link.
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        link.channel().keepAliveAnswer(s);
    }
    // Looks an action up by object name. It returns null when the menu lacks it, which callers
    // check with ASSERT_TRUE before triggering.
    QAction* item(QMenu* menu, const char* name)
    {
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // Reads a key's current value through readKey over live and config and takes the first pair's
    // text. This assumes the key yields at least one pair.
    std::string value(const std::string& key) { return readKey(model.live, model.config, key)->front().second; }
    // The x at the centre of an output strip. It is used to open that strip's menu and to check
    // where a link bar starts.
    int stripMiddle(int output) const { return page->geometry().outputLeft(output) + kStripWidth / 2; }
};

} // namespace

TEST_F(StripLinksFixture, LinkWithFromTheMenuTakesOneStripsSettingsAsOneUndoStep)
{
    edits.edit("output<1>.peq<2>", "PARAMETRIC,2000.0Hz,1.00,-5.0dB");
    edits.edit("output<3>.mute", "on");
    // Replaces the modal dialog run, where returning true stands for OK. The setup makes outputs 1
    // to 3 members, leaves the fader out, and takes settings from channel 1 via findData(1).
    page->execLinkDialog = [](LinkDialog& d) {
        EXPECT_FALSE(d.memberBox(1)->isEnabled()) << "the strip itself is always a member";
        d.memberBox(2)->setChecked(true);
        d.memberBox(3)->setChecked(true);
        d.fieldBox(changes::LinkField::Fader)->setChecked(false);
        EXPECT_TRUE(d.sourceBox()->isEnabled()) << "the channels differ in their EQ and mute";
        EXPECT_EQ(d.sourceBox()->itemText(0), "各自保持不变");
        d.sourceBox()->setCurrentIndex(d.sourceBox()->findData(1));
        EXPECT_TRUE(d.findChild<QPushButton*>("btnLinkOk")->isEnabled());
        return true;
    };
    QMenu* menu = page->popupMenuAt(stripMiddle(1));
    ASSERT_TRUE(item(menu, "LinkWith1"));
    EXPECT_FALSE(item(menu, "Unlink1")->isEnabled());
    // One trigger should give one group {1, 2, 3} without the fader. Output 3 takes output 1's EQ
    // and mute, and the history gains a single undo step.
    item(menu, "LinkWith1")->trigger();

    ASSERT_EQ(linker.groups().groups().size(), 1u);
    EXPECT_EQ(linker.groups().groups()[0].channels, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(linker.groups().groups()[0].scope.has(changes::LinkField::Fader));
    EXPECT_EQ(value("output<3>.peq<2>"), "PARAMETRIC,2000.0Hz,1.00,-5.0dB");
    EXPECT_EQ(value("output<3>.mute"), "off");
    EXPECT_EQ(history.nextUndo()->label, "链接 输出 1、输出 2、输出 3");

    // shown: a mark on every member's header, bars between neighbours, the link in the names
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(page->output(k).linkMark->isVisible(), k <= 3) << k;
    // Three neighbours give two bars, 1–2 and 2–3, and the first starts at strip 1's middle.
    int bars = 0;
    for (QWidget* b : page->linkBarWidgets())
        bars += b->isVisible();
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(page->linkBarWidgets()[0]->geometry().left(), stripMiddle(1));
    EXPECT_EQ(page->output(2).linkMark->accessibleName(), "输出 2 链接到 输出 1、输出 3");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->output(1).fader)->text(QAccessible::Description),
              "输出 1 链接到 输出 2、输出 3");

    // the link works from the strips, and Unlink takes the strip out
    QMenu* again = page->popupMenuAt(stripMiddle(2));
    // Unlinking from strip 2's menu removes only strip 2, so 1 and 3 stay linked.
    ASSERT_TRUE(item(again, "Unlink1")->isEnabled());
    item(again, "Unlink1")->trigger();
    EXPECT_FALSE(page->output(2).linkMark->isVisible());
    EXPECT_EQ(linker.groups().groups()[0].channels, (std::vector<int>{1, 3}));
    bars = 0;
    for (QWidget* b : page->linkBarWidgets())
        bars += b->isVisible();
    EXPECT_EQ(bars, 0) << "1 and 3 are not side by side";
    EXPECT_TRUE(page->output(3).linkMark->isVisible());

    // Links inputs through the linker directly rather than the menu. This checks that marks follow
    // linker changes on the input side too, aligned with the strip's left edge.
    ASSERT_EQ(linker.link({ChannelSide::Input, {1, 2}, {changes::LinkField::Mute}, changes::FaderMode::Relative, {}}), "");
    EXPECT_TRUE(page->input(1).linkMark->isVisible());
    EXPECT_EQ(page->input(1).linkMark->mapTo(page, QPoint(0, 0)).x(), page->geometry().inputLeft(1));
}

TEST_F(StripLinksFixture, TheDialogRefusesKeepingAbsoluteFadersThatDiffer)
{
    // Output 2 now differs from output 1's 0.0dB, which makes absolute fader mode need a source
    // channel.
    edits.edit("output<2>.volume", "-6.0dB");
    bool ran = false;
    page->execLinkDialog = [&](LinkDialog& d) {
        ran = true;
        auto* ok = d.findChild<QPushButton*>("btnLinkOk");
        EXPECT_FALSE(ok->isEnabled()) << "one channel is no link";
        d.memberBox(2)->setChecked(true);
        EXPECT_TRUE(ok->isEnabled()) << "relative faders keep their levels";
        d.findChild<QRadioButton*>("rbLinkAbsolute")->setChecked(true);
        EXPECT_FALSE(ok->isEnabled());
        d.sourceBox()->setCurrentIndex(d.sourceBox()->findData(2));
        EXPECT_TRUE(ok->isEnabled());
        // Returning false cancels the dialog. Afterwards no group exists and output 1's volume is
        // untouched.
        return false; // cancelled
    };
    page->linkStrip({StripKind::Output, 1});
    EXPECT_TRUE(ran);
    EXPECT_TRUE(linker.groups().empty());
    EXPECT_EQ(value("output<1>.volume"), "0.0dB");
}

TEST(LinkMarkBars, OnlyNeighboursThatAreShownAreJoined)
{
    changes::LinkGroups g;
    ASSERT_EQ(g.add({ChannelSide::Output, {1, 2, 4}, changes::LinkScope::standard(), changes::FaderMode::Relative, {}}), "");
    ASSERT_EQ(g.add({ChannelSide::Input, {7, 8}, changes::LinkScope::standard(), changes::FaderMode::Relative, {}}), "");
    // Lays out 16 inputs and 16 outputs. linkBars is then asked about a device showing 7 or 8
    // inputs and 16 outputs.
    const StripGeometry geo = layOutStripsOnPage(16, 16, 0);
    const auto bars = linkBars(g, geo, 7, 16);
    ASSERT_EQ(bars.size(), 1u) << "input 8 is not shown on a device of seven inputs";
    // The bar spans from 24 past output 1's left edge to 24 past output 2's. Output 4 is not next
    // to 2, so the group {1, 2, 4} yields one bar.
    EXPECT_EQ(bars[0], (LinkBar{geo.outputLeft(1) + 24, geo.outputLeft(2) + 24, 0}));
    EXPECT_EQ(linkBars(g, geo, 8, 16).size(), 2u);
    // Partners are the other members in channel order, and a strip in no group has none.
    EXPECT_EQ(partnersOf(g, {StripKind::Output, 4}), (std::vector<StripRef>{{StripKind::Output, 1}, {StripKind::Output, 2}}));
    EXPECT_TRUE(partnersOf(g, {StripKind::Output, 3}).empty());
}
