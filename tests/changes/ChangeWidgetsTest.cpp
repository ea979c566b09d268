// The change bar and the journal view on the offscreen platform, against a link on a fake
// transport: what they say, and what reaches the link when they are used as a client would.
#include "link/LinkRig.h"

#include "changes/EditHistory.h"
#include "changes/StateSnapshots.h"
#include "changes/ui/ChangeBar.h"
#include "changes/ui/ChangeWords.h"
#include "changes/ui/JournalView.h"
#include "platform/JournalFiles.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zax;
using namespace zax::changes;
using namespace zax::link;

namespace {

// Runs the change bar and the journal view against a LinkRig's link, edits and model, with a
// journal writing to a temporary directory. The rig's bases are built before these members, so the
// journal, history, snapshots and bar all bind to a live feed. SetUp swaps the bar's message and
// confirm hooks for a recorder and an always-yes. It then resets the channel and publishes a
// Linked replacement for one device. Buttons are found by object name and pressed through the
// accessibility action interface, and tests read back the worded names, labels and rows, and the
// model the link changed.
struct ChangeWidgets : ::testing::Test, test::LinkRig {
    QTemporaryDir dir;
    platform::JournalFiles files{dir.path()};
    ChangeJournal journal{link.changes(), files};
    EditHistory history{edits};
    StateSnapshots snapshots{edits};
    ChangeBar bar{history, snapshots, link.changes()};
    QStringList messages;

    void SetUp() override
    {
        bar.showMessage = [this](const QString& m) { messages << m; };
        bar.confirm = [](const QString&, const QString&) { return true; };
        link.channel().resetForConnection();
        link.channel().clearMisses();
        link.changes().publishReplaced({StateReplaced::Reason::Linked, "02:5A:00:00:00:01"});
    }
    QToolButton* button(const char* name) { return bar.findChild<QToolButton*>(name); }
    // Presses a button as an assistive client does.
    void press(const char* name)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button(name));
        // Fails the test if the button has no accessible interface or the interface offers no
        // actions.
        ASSERT_TRUE(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

} // namespace

TEST_F(ChangeWidgets, TheBarSaysWhatItWouldUndoAndSaysWhatItCouldNot)
{
    // With no step recorded yet, undo starts disabled.
    EXPECT_FALSE(bar.undoAction()->isEnabled());
    edits.edit("output<3>.comp", "on");
    // refresh rewords the buttons from the history; the undo button names the step by the words
    // for its key.
    bar.refresh();
    EXPECT_EQ(button("btnUndo")->accessibleName(), "撤销 输出 3 压缩器");
    // The tooltip begins with the same words, followed by a bracketed detail.
    EXPECT_TRUE(button("btnUndo")->toolTip().startsWith("撤销 输出 3 压缩器（"));
    EXPECT_FALSE(button("btnRedo")->isEnabled());

    // Triggering the action undoes at once, so the model shows the compressor off.
    bar.undoAction()->trigger();
    EXPECT_FALSE(model.live.output(3).comp());
    EXPECT_EQ(button("btnRedo")->accessibleName(), "重做 输出 3 压缩器");
    press("btnRedo");
    EXPECT_TRUE(model.live.output(3).comp());

    // Recalling preset 2 records a barrier step. The undo button names the recall, and using it
    // only sends a message through the replaced showMessage hook.
    ASSERT_TRUE(link.recall(2, false).ok());
    bar.refresh();
    EXPECT_EQ(button("btnUndo")->accessibleName(), "撤销 预设 2 的调用");
    bar.undoAction()->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("预设 2 的调用 无法撤销")) << messages[0].toStdString();
}

TEST_F(ChangeWidgets, ABShowsHowManySettingsDifferAndRevertAsksFirst)
{
    // Compare stays disabled until both slots hold a state.
    EXPECT_FALSE(button("btnCompareAB")->isEnabled());
    press("btnStoreA");
    edits.edit("input<1>.mute", "on");
    edits.edit("input<2>.mute", "on");
    press("btnStoreB");
    bar.refresh();
    EXPECT_TRUE(button("btnCompareAB")->isEnabled());
    // The accessible name carries the count of differing settings, 2 for the two mutes.
    EXPECT_EQ(button("btnCompareAB")->accessibleName(), "比较：切换到 A（2 项设置不同）");
    press("btnCompareAB");
    EXPECT_FALSE(model.live.input(1).mute());
    // The label reports the active slot and how many settings were sent.
    EXPECT_EQ(bar.findChild<QLabel*>("lblCompareAB")->text(), "当前为 A，已发送 2 项");
    bar.refresh();
    EXPECT_EQ(button("btnUndo")->accessibleName(), "撤销 切换到 A");

    int asked = 0;
    // Replaces the always-yes confirm with one that counts calls, checks the text and refuses.
    bar.confirm = [&](const QString&, const QString& text) {
        ++asked;
        EXPECT_TRUE(text.contains("发送 2 项设置")) << text.toStdString(); // the two edits made on A
        return false;
    };
    edits.edit("master.mute", "on");
    edits.edit("input<5>.invert", "on");
    press("btnRevert");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(model.live.masterMute()) << "cancelled: nothing sent";
}

TEST_F(ChangeWidgets, TheJournalViewFiltersFollowsAndExportsWhatItShows)
{
    edits.edit("input<1>.volume", "-10.0dB");
    edits.edit("output<2>.mute", "on");
    // Built after two edits, the view shows them at once and then follows the feed.
    JournalView view(files, journal, link.changes(), {});
    EXPECT_EQ(view.rowsShown(), 2);
    edits.edit("output<2>.volume", "-3.0dB"); // followed as it happens
    EXPECT_EQ(view.rowsShown(), 3);
    ASSERT_TRUE(history.undo().applied == 1);
    // The undo adds a row of its own, making four.
    EXPECT_EQ(view.rowsShown(), 4);

    view.channelFilter()->setCurrentIndex(view.channelFilter()->findText("输出 2"));
    // Filtering on output 2 leaves its mute, its volume and the undo of that volume.
    EXPECT_EQ(view.rowsShown(), 3);
    view.originFilter()->setCurrentIndex(view.originFilter()->findText("撤销操作"));
    EXPECT_EQ(view.rowsShown(), 1);
    const QModelIndex shown = view.table()->model()->index(0, JournalTableModel::Origin);
    EXPECT_EQ(shown.data().toString(), "撤销操作");
    EXPECT_EQ(shown.siblingAtColumn(JournalTableModel::Setting).data().toString(), "输出 2 推子");

    const QString out = dir.filePath("export.csv");
    // An empty string means the export reported no error.
    EXPECT_EQ(view.exportCsv(out), "");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one record, the final line end
    EXPECT_EQ(lines[0], "time,origin,group,key,before,after");
    EXPECT_TRUE(lines[1].contains(",undo,")) << lines[1].toStdString();
    // The record ends with key, before and after: the undo took output 2's volume from -3.0dB back
    // to 0.0dB.
    EXPECT_TRUE(lines[1].endsWith("output<2>.volume,-3.0dB,0.0dB")) << lines[1].toStdString();
}

TEST(ChangeWordsTest, KeysStepsAndActionsAreWordedAsTheirControlsAreNamed)
{
    struct Case {
        const char* key;
        const char* words;
    };
    // Inputs are worded by letter and outputs by number; a key with no known field is worded as
    // the key itself.
    for (const Case& c : {
             Case{"input<1>.volume", "输入 A 推子"},
             Case{"output<3>.comp.attack_time", "输出 3 压缩启动"},
             Case{"output<2>.route_input<3>.mute", "矩阵输出 2 输入 C 静音"},
             Case{"input<16>.peq<7>.bypass", "输入 P 频段 7 旁通"},
             Case{"master.volume", "主推子"},
             Case{"config.preset_name<4>", "预设 4 名称"},
             Case{"output<1>.bogus", "output<1>.bogus"},
         })
        EXPECT_EQ(ChangeWords::key(c.key), c.words) << c.key;

    Step paste;
    paste.changes = {{"input<2>.mute", "off", "on"}, {"input<3>.mute", "off", "on"}, {"input<4>.mute", "off", "on"}};
    // Without a label, a step is worded by its first change plus the number of the rest, two here.
    EXPECT_EQ(ChangeWords::step(paste), "输入 B 静音 及另外 2 项");
    paste.label = "粘贴 输入 A 到 输入 B";
    EXPECT_EQ(ChangeWords::step(paste), "粘贴 输入 A 到 输入 B") << "the label its maker gave wins";
    // A Revert step gets the fixed wording for its origin, whatever changes it holds.
    Step revert;
    revert.origin = Origin::Revert;
    revert.changes = paste.changes;
    EXPECT_EQ(ChangeWords::step(revert), "还原到连接时的状态");
    Step barrier;
    // A barrier step is worded from its kind and preset number, 5 here.
    barrier.barrier = IrreversibleAction{Irreversible::PresetFileStored, 5, {}};
    EXPECT_EQ(ChangeWords::step(barrier), "预设文件存为预设 5");

    EXPECT_EQ(ChangeWords::origin("preset file"), "载入预设文件");
    // An origin name with no wording passes through unchanged.
    EXPECT_EQ(ChangeWords::origin("no such origin"), "no such origin");
}
