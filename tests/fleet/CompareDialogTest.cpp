// The compare dialog on the offscreen platform: how it groups two states, and what its copy button
// passes on when rows are selected as a user or an assistive client selects them.
#include "fleet/ui/CompareDialog.h"

#include "protocol/Interpreter.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <initializer_list>
#include <optional>

using namespace zax;
using namespace zax::fleet;

namespace {

// Starts from the default preset and global configuration and applies each command with a closing
// "]", expecting applyCommand to return 0. With withConfig false the configuration is dropped, as
// for a preset file.
DeviceState stateWith(std::initializer_list<const char*> commands, bool withConfig = true)
{
    DeviceState s{defaultPreset(), defaultGlobalConfig()};
    // The changed offsets are not checked here.
    ChangedOffsets ignored;
    for (const char* cmd : commands)
        EXPECT_EQ(applyCommand(std::string(cmd) + "]", s.image, *s.config, ignored), 0) << cmd;
    if (!withConfig)
        s.config.reset();
    return s;
}

// Label function passed to the dialog. It prefixes the key, so a field's row can be found from its
// key.
QString words(std::string_view key)
{
    return "words of " + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Channel label function; a kind outside the switch gets an empty name.
QString channelWords(changes::KeyChannel c)
{
    using Kind = changes::KeyChannel::Kind;
    switch (c.kind) {
    case Kind::Device: return "Device";
    case Kind::Master: return "Master";
    case Kind::Input: return QString("Input %1").arg(c.number);
    case Kind::Output: return QString("Output %1").arg(c.number);
    }
    return {};
}

struct CompareDialogTest : ::testing::Test {
    // Left: a few channel settings and another device name; right: the defaults.
    DeviceState left = stateWith({"input<1>.mute=on", "input<2>.volume=-12.0dB", "output<3>.route_input<2>.mute=off",
                                  "output<3>.mute=on", "config.name=Left"});
    DeviceState right = stateWith({"input<1>.mute=off", "output<3>.route_input<2>.mute=on", "config.name=Right"});
    // The dialog gets both column titles, both states and the two label functions. Its rows exist
    // once it is constructed, before SetUp runs.
    CompareDialog dialog{"ZAX-LEFT (127.0.1.1)", "ZAX-RIGHT (127.0.1.2)", left, right, words, channelWords};
    // Holds one entry per onCopyToRight call, with the fields that call passed.
    std::vector<std::vector<FieldDifference>> copies;

    void SetUp() override
    {
        dialog.onCopyToRight = [this](std::vector<FieldDifference> fields) { copies.push_back(std::move(fields)); };
    }
    QTreeWidget* tree() { return dialog.findChild<QTreeWidget*>("compareTree"); }
    QPushButton* copyButton() { return dialog.findChild<QPushButton*>("btnCopyToRight"); }
    // The row of `key`, or of the channel whose words are `key`.
    QTreeWidgetItem* row(const QString& text)
    {
        // MatchStartsWith finds a channel row by its words even though a count follows them, and
        // MatchRecursive reaches the field rows under the channels. The first match in tree order
        // is returned.
        const auto found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchStartsWith);
        return found.isEmpty() ? nullptr : found.front();
    }
    QTreeWidgetItem* field(const char* key) { return row(words(key)); }
    // Presses the copy button as an assistive client does (Qt animates that click: it lands a
    // moment later).
    void pressCopy()
    {
        // The button's accessibility interface must offer actions. A press counts as reaching the
        // callback only when copies grows within 2000 ms.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(copyButton());
        ASSERT_TRUE(a && a->actionInterface());
        const std::size_t before = copies.size();
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(test::waitFor([&] { return copies.size() > before; }, 2000)) << "the press reached no one";
    }
    // A synchronous mouse click; on a disabled button it calls nothing.
    void clickCopy() { QTest::mouseClick(copyButton(), Qt::LeftButton); }
};

} // namespace

TEST_F(CompareDialogTest, ShowsEachChannelWithItsDifferingFields)
{
    ASSERT_NE(tree(), nullptr);
    ASSERT_NE(copyButton(), nullptr);
    struct Group {
        QString channel;
        QStringList keys;
    };
    // Groups come in the order Device, inputs, outputs, and the fields within a group in key
    // order, so output 3's mute comes before its route mute.
    const std::vector<Group> expected{
        {"Device", {"config.name"}},
        {"Input 1", {"input<1>.mute"}},
        {"Input 2", {"input<2>.volume"}},
        {"Output 3", {"output<3>.mute", "output<3>.route_input<2>.mute"}},
    };
    ASSERT_EQ(tree()->topLevelItemCount(), static_cast<int>(expected.size()));
    for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* channel = tree()->topLevelItem(g);
        SCOPED_TRACE(channel->text(0).toStdString());
        EXPECT_TRUE(channel->text(0).startsWith(expected[g].channel));
        // A channel row's text includes its field count.
        EXPECT_TRUE(channel->text(0).contains(QString::number(expected[g].keys.size())));
        EXPECT_TRUE(channel->isExpanded());
        ASSERT_EQ(channel->childCount(), expected[g].keys.size());
        for (int f = 0; f < channel->childCount(); ++f) {
            EXPECT_EQ(channel->child(f)->text(0), "words of " + expected[g].keys[f]);
            // The tooltip starts with the raw key, while the row text shows its words.
            EXPECT_TRUE(channel->child(f)->toolTip(0).startsWith(expected[g].keys[f]));
        }
    }
    // The values as the wire spells them, left and right.
    const struct {
        const char* key;
        QString left, right;
    } values[] = {
        {"config.name", "Left", "Right"},
        {"input<1>.mute", "on", "off"},
        {"input<2>.volume", "-12.0dB", "0.0dB"},
        {"output<3>.route_input<2>.mute", "off", "on"},
    };
    for (const auto& v : values) {
        QTreeWidgetItem* item = field(v.key);
        ASSERT_NE(item, nullptr) << v.key;
        EXPECT_EQ(item->text(1), v.left) << v.key;
        EXPECT_EQ(item->text(2), v.right) << v.key;
    }
    EXPECT_EQ(tree()->headerItem()->text(1), "ZAX-LEFT (127.0.1.1)");
    EXPECT_EQ(tree()->headerItem()->text(2), "ZAX-RIGHT (127.0.1.2)");
    // Five differing fields in all: one device field and four channel fields.
    EXPECT_TRUE(dialog.summary()->text().contains("5")) << dialog.summary()->text().toStdString();
}

TEST_F(CompareDialogTest, CopiesExactlyTheSelectedFieldsInKeyOrderWithTheLeftValues)
{
    // Nothing can be copied until the right side is marked writable.
    dialog.setRightWritable(true);
    EXPECT_FALSE(copyButton()->isEnabled()) << "nothing selected";

    // Selected out of key order, a channel with one of its own fields selected again.
    row("Output 3")->setSelected(true);
    // Selecting the Output 3 row brings in both of its fields, so its mute, selected again on its
    // own, is passed only once. The result comes in key order, whatever order the rows were
    // selected in.
    field("output<3>.mute")->setSelected(true);
    field("input<1>.mute")->setSelected(true);
    EXPECT_TRUE(copyButton()->isEnabled());
    pressCopy();

    ASSERT_EQ(copies.size(), 1u) << "one call per press";
    // Each entry holds the key, then the right side's present value, then the left value to be
    // written there.
    const std::vector<FieldDifference> expected{
        {"input<1>.mute", "off", "on"},
        {"output<3>.mute", "off", "on"},
        {"output<3>.route_input<2>.mute", "on", "off"},
    };
    EXPECT_EQ(copies[0], expected);
}

TEST_F(CompareDialogTest, TheKeyboardSelectsEverythingTheRightSideMayTake)
{
    dialog.setRightWritable(true);
    dialog.show();
    tree()->setFocus();
    // Ctrl+A selects the rows and Space presses the focused button. The device name is not
    // selectable, so it is left out.
    QTest::keyClick(tree(), Qt::Key_A, Qt::ControlModifier);
    copyButton()->setFocus();
    QTest::keyClick(copyButton(), Qt::Key_Space);

    ASSERT_EQ(copies.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& f : copies[0])
        keys.push_back(f.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"input<1>.mute", "input<2>.volume", "output<3>.mute",
                                              "output<3>.route_input<2>.mute"}))
        << "every field but the device's configuration";
}

TEST_F(CompareDialogTest, NothingIsCopiedOntoAFileNorTheDevicesConfiguration)
{
    field("input<1>.mute")->setSelected(true);
    // A selection made before the right side is writable leaves the button disabled, and clicking
    // it passes nothing.
    EXPECT_FALSE(copyButton()->isEnabled()) << "the right side is not writable until the window says so";
    clickCopy();
    EXPECT_TRUE(copies.empty());

    dialog.setRightWritable(true);
    EXPECT_TRUE(copyButton()->isEnabled());
    clickCopy();
    EXPECT_EQ(copies.size(), 1u) << "the same click copies once the right side takes it";
    // Clearing writability disables the button again, even with a field still selected.
    dialog.setRightWritable(false);
    EXPECT_FALSE(copyButton()->isEnabled());

    dialog.setRightWritable(true);
    tree()->clearSelection();
    QTreeWidgetItem* name = field("config.name");
    name->setSelected(true);
    // Selecting the device name and its channel row still leaves nothing to copy.
    row("Device")->setSelected(true);
    EXPECT_FALSE(copyButton()->isEnabled()) << "the device's name stays the device's";
    EXPECT_TRUE(dialog.fieldsToCopy().empty());
    EXPECT_FALSE(name->flags() & Qt::ItemIsSelectable);
    EXPECT_GT(name->toolTip(0).count('\n'), 0) << "its tooltip says why: " << name->toolTip(0).toStdString();
    clickCopy();
    EXPECT_EQ(copies.size(), 1u);
}

TEST(CompareDialog, TheSameStatesAndAPresetFile)
{
    const DeviceState device = stateWith({"config.name=Hall"});
    CompareDialog same("a", "b", device, device, words, channelWords);
    // Equal states give no rows and no differences. Their summary text is kept to compare with the
    // next dialog's.
    EXPECT_EQ(same.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(same.differences().empty());
    const QString sameText = same.summary()->text();

    // Without a configuration only channel settings are compared, so the device name that differs
    // from the default is not listed.
    const DeviceState presetFile = stateWith({"input<4>.mute=on"}, false);
    CompareDialog withFile("device", "file.preset", device, presetFile, words, channelWords);
    ASSERT_EQ(withFile.differences().size(), 1u) << "only the channels are compared";
    EXPECT_EQ(withFile.differences()[0].key, "input<4>.mute");
    EXPECT_NE(withFile.summary()->text(), sameText);
}
