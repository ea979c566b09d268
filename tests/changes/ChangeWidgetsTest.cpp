// The change bar and the journal view on the offscreen platform, against a link on a fake
// transport: what they say, and what reaches the link when they are used as a client would.
#include "link/LinkRig.h"

#include "changes/EditHistory.h"
#include "changes/StateSnapshots.h"
#include "changes/ui/ChangeBar.h"
#include "changes/ui/JournalView.h"
#include "platform/JournalFiles.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zax;
using namespace zax::changes;
using namespace zax::link;

namespace {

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
        ASSERT_TRUE(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

} // namespace

TEST_F(ChangeWidgets, TheBarSaysWhatItWouldUndoAndSaysWhatItCouldNot)
{
    EXPECT_FALSE(bar.undoAction()->isEnabled());
    edits.edit("output<3>.comp", "on");
    bar.refresh();
    EXPECT_EQ(button("btnUndo")->accessibleName(), "Undo Output 3 compressor");
    EXPECT_TRUE(button("btnUndo")->toolTip().startsWith("Undo Output 3 compressor ("));
    EXPECT_FALSE(button("btnRedo")->isEnabled());

    bar.undoAction()->trigger();
    EXPECT_FALSE(model.live.output(3).comp());
    EXPECT_EQ(button("btnRedo")->accessibleName(), "Redo Output 3 compressor");
    press("btnRedo");
    EXPECT_TRUE(model.live.output(3).comp());

    ASSERT_TRUE(link.recall(2, false).ok());
    bar.refresh();
    EXPECT_EQ(button("btnUndo")->accessibleName(), "Undo Recall of preset 2");
    bar.undoAction()->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Recall of preset 2 cannot be undone")) << messages[0].toStdString();
}

TEST_F(ChangeWidgets, ABShowsHowManySettingsDifferAndRevertAsksFirst)
{
    EXPECT_FALSE(button("btnCompareAB")->isEnabled());
    press("btnStoreA");
    edits.edit("input<1>.mute", "on");
    edits.edit("input<2>.mute", "on");
    press("btnStoreB");
    bar.refresh();
    EXPECT_TRUE(button("btnCompareAB")->isEnabled());
    EXPECT_EQ(button("btnCompareAB")->accessibleName(), "Compare: switch to A (2 settings differ)");
    press("btnCompareAB");
    EXPECT_FALSE(model.live.input(1).mute());
    EXPECT_EQ(bar.findChild<QLabel*>("lblCompareAB")->text(), "on A, 2 sent");

    int asked = 0;
    bar.confirm = [&](const QString&, const QString& text) {
        ++asked;
        EXPECT_TRUE(text.contains("Send 2 settings")) << text.toStdString(); // the two edits made on A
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
    JournalView view(files, journal, link.changes(), {});
    EXPECT_EQ(view.rowsShown(), 2);
    edits.edit("output<2>.volume", "-3.0dB"); // followed as it happens
    EXPECT_EQ(view.rowsShown(), 3);
    ASSERT_TRUE(history.undo().applied == 1);
    EXPECT_EQ(view.rowsShown(), 4);

    view.channelFilter()->setCurrentIndex(view.channelFilter()->findText("Output 2"));
    EXPECT_EQ(view.rowsShown(), 3);
    view.originFilter()->setCurrentIndex(view.originFilter()->findText("undo"));
    EXPECT_EQ(view.rowsShown(), 1);

    const QString out = dir.filePath("export.csv");
    EXPECT_EQ(view.exportCsv(out), "");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // header, one record, the final line end
    EXPECT_EQ(lines[0], "time,origin,group,key,before,after");
    EXPECT_TRUE(lines[1].contains(",undo,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("output<2>.volume,-3.0dB,0.0dB")) << lines[1].toStdString();
}
