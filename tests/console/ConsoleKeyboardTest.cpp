// The console page from the keyboard and as assistive technology sees it: which strip controls Tab
// reaches and in what order, the glyph buttons' keys and states, the faders' values as text, the
// matrix panel opened and closed from the keyboard, and entries that are refused.
#include "link/LinkRig.h"

#include "console/LevelText.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "link/DeviceLink.h"
#include "protocol/Commands.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace zax;
using namespace zax::console;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// The fixture drives an OperatorPage built on LinkRig's model, edits, hub, link and transport;
// messages collects every text the page hands to its last ConsoleServices callback, so a test can
// count the explanations of a refused entry.
struct KeyboardFixture : ::testing::Test, LinkRig {
    QStringList messages;
    std::unique_ptr<QWidget> window;
    OperatorPage* page = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1664, 697);
        // The second callback always answers true, and the slot after it is left null.
        ConsoleServices services{model, edits, actions, hub, log, [](const QString&, const QString&) { return true; },
                                 nullptr, [this](const QString& m) { messages << m; }};
        page = new OperatorPage(std::move(services), window.get());
        page->resize(1664, 697);
        window->show();
        // Key clicks only move the focus in an active window, so SetUp stops here if the window
        // never becomes active.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The channel is reset and its keep-alive answered with preset byte 1, then the transport
        // is cleared so each test sees only the commands its own keys cause.
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        link.channel().keepAliveAnswer(s);
        transport.clear();
    }

    // The controls Tab visits from `from`, `count` presses.
    std::vector<QWidget*> tabFrom(QWidget* from, int count, Qt::Key key = Qt::Key_Tab)
    {
        // Each press goes to whatever holds the focus now, not to from, so the keys follow the
        // focus; Backtab adds Shift. The start widget is not in the result, and a press that
        // leaves no focus records null.
        from->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            visited.push_back(QApplication::focusWidget());
        }
        return visited;
    }

    // Null gives "none" so a lost focus still shows in a failure message.
    static QString name(QWidget* w) { return w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : "none"; }
};

// The same naming as name(), for a whole list, so a visited sequence compares against a list of
// expected names.
std::vector<QString> names(const std::vector<QWidget*>& widgets)
{
    std::vector<QString> n;
    for (QWidget* w : widgets)
        n.push_back(w ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) : "none");
    return n;
}

} // namespace

// Nine presses from input 1's gain label pass its eight other controls top to bottom and land on
// input 2's gain range, the first stop of the next strip.
TEST_F(KeyboardFixture, TabRunsThroughEachStripFromTopToBottomThenTheNext)
{
    const std::vector<QString> inputA{"输入 A DSP",   "输入 A EQ",    "输入 A 反相", "输入 A 噪声门",
                                      "输入 A 静音",  "输入 A 电平", "输入 A 推子",  "输入 A 名称",
                                      "输入 B 增益范围"};
    EXPECT_EQ(names(tabFrom(page->input(1).gainLabel, 9)), inputA);
    const std::vector<QString> output1{"输出 1 DSP",    "输出 1 EQ",    "输出 1 压缩器", "输出 1 矩阵",
                                       "输出 1 反相", "输出 1 静音",  "输出 1 电平",      "输出 1 推子",
                                       "输出 1 名称",   "输出 2 增益范围"};
    // Outputs have ten stops, one more than inputs, because they carry both a compressor and a
    // matrix button.
    EXPECT_EQ(names(tabFrom(page->output(1).gainLabel, 10)), output1);
    // The last input leads to the master section, the master section to the first output.
    const std::vector<QString> master{"预设名称", "主控静音", "主控电平", "主控推子", "输出 1 增益范围"};
    EXPECT_EQ(names(tabFrom(page->input(16).name, 5)), master);
    // One Shift+Tab from output 1's DSP goes back to its own gain range, the stop just before it.
    EXPECT_EQ(names(tabFrom(page->output(1).dsp, 1, Qt::Key_Backtab)), std::vector<QString>{"输出 1 增益范围"});

    // Strips the device does not have are passed over.
    model.info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
    model.info.setHwWord(hw::inputs, 2);
    model.info.setHwWord(hw::outputs, 2);
    model.info.setHwWord(hw::compressor, 1);
    hub.configurationReceived();
    EXPECT_EQ(names(tabFrom(page->input(2).name, 1)), std::vector<QString>{"预设名称"});
}

TEST_F(KeyboardFixture, SpaceAndEnterOnAStripButtonTakeThePathOfAClickAndKeepTheFocus)
{
    TSpeedButtonNoFrame* mute = page->input(3).mute;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(mute);
    EXPECT_TRUE(iface->state().focusable);
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_FALSE(iface->state().checked);
    struct Case {
        Qt::Key key;
        const char* sent;
        bool checked;
    };
    // The cases alternate so each key flips the button: Space turns it on, Return off, Enter on
    // again.
    const Case cases[] = {{Qt::Key_Space, "on", true}, {Qt::Key_Return, "off", false}, {Qt::Key_Enter, "on", true}};
    mute->setFocus(Qt::TabFocusReason);
    for (const Case& c : cases) {
        QTest::keyClick(mute, c.key);
        EXPECT_EQ(transport.lastText(), inputCommand(3, "mute", c.sent)) << c.key;
        EXPECT_EQ(iface->state().checked, c.checked) << c.key;
        EXPECT_TRUE(mute->hasFocus()) << c.key;
        // Each command is acknowledged on the control port before the next key is pressed.
        link.channel().textAcknowledgement(transport.lastText(), kControlPort);
    }
    // Every toggle of a strip is checkable, so its state is spoken.
    for (TSpeedButtonNoFrame* b : {page->input(1).eq, page->input(1).invert, page->input(1).noise, page->output(1).comp,
                                   page->output(1).mute, page->masterMute()})
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(b)->state().checkable) << name(b).toStdString();
}

TEST_F(KeyboardFixture, FadersAndLabelsReadAsTheTextTheyShow)
{
    // Levels are tenths of a decibel, so -120 reads "-12.0 dB" on the fader.
    model.live.input(2).setVolume(-120);
    model.live.input(2).setGain(3);
    page->refreshAllStrips();
    edits.edit("input<2>.name", "Kick");
    struct Case {
        QWidget* w;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {page->input(2).fader, "输入 B 推子", "-12.0 dB"},
        {page->masterFader(), "主控推子", "0.0 dB"},
        {page->input(2).name, "输入 B 名称", "Kick"},
        {page->input(2).gainLabel, "输入 B 增益范围", "MIC"},
    };
    // The master fader is set to 0 before the loop so it reads "0.0 dB"; setting input 2 to
    // kFaderMin afterwards turns its value text into "Off".
    page->masterFader()->setValue(0);
    for (const Case& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.w);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Value), c.value) << c.name;
    }
    page->input(2).fader->setValue(kFaderMin);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->input(2).fader)->text(QAccessible::Value), "Off");
}

TEST_F(KeyboardFixture, ARefusedLevelShowsTheDevicesLevelAgainAndSaysWhy)
{
    model.live.output(2).setVolume(-60);
    page->refreshAllStrips();
    struct Case {
        const char* typed;
        const char* told;
    };
    const Case cases[] = {{"abc", "“abc”不是电平"}, {"", "电平为空"}};
    // The second edit is in the matrix panel, so output 2's MIX button is clicked first to open
    // it; the text shown before any typing is what a refusal must restore.
    for (LevelEdit* edit : {page->output(2).level, page->matrixPanel().route(1).level}) {
        if (edit != page->output(2).level)
            page->output(2).matrix->performClick();
        const QString before = edit->text();
        for (const Case& c : cases) {
            messages.clear();
            transport.clear();
            edit->setFocus();
            // Selecting all and deleting empties the field, so the "" case presses Return on an
            // empty edit.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
            // A refusal restores the device's level, gives exactly one message that starts with
            // the reason, and sends nothing.
            EXPECT_EQ(edit->text(), before) << c.typed;
            ASSERT_EQ(messages.size(), 1) << c.typed;
            EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.told))) << messages[0].toStdString();
            EXPECT_TRUE(transport.sent.empty()) << c.typed;
        }
    }
}

TEST_F(KeyboardFixture, TheMatrixPanelFromTheKeyboard)
{
    TSpeedButtonNoFrame* mix = page->output(4).matrix;
    MatrixPanel& panel = page->matrixPanel();
    mix->setFocus(Qt::TabFocusReason);
    // Return on MIX opens the panel and moves the focus inside it, which the area check below
    // confirms as Panel.
    QTest::keyClick(mix, Qt::Key_Return);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isAncestorOf(QApplication::focusWidget())) << name(QApplication::focusWidget()).toStdString();

    // What the panel covers is out of the tab order; what it leaves free is not.
    EXPECT_EQ(page->input(1).mute->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page->input(1).fader->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page->input(1).dsp->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(page->output(1).mute->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(page->areaOf(QApplication::focusWidget()), FocusArea::Panel);

    // A route's mute from the keyboard, then Escape: the edit has nothing typed, so it goes to the
    // panel, which closes and gives the keyboard back to the MIX button.
    panel.route(2).mute->setFocus(Qt::TabFocusReason);
    // The state is read first, so the expected on or off follows whatever the route held before
    // Space.
    const bool muted = panel.route(2).mute->isChecked();
    QTest::keyClick(panel.route(2).mute, Qt::Key_Space);
    EXPECT_EQ(transport.lastText(), std::string("[TAVO_ZAX|parameter|output<4>.route_input<2>.mute=") + (muted ? "off]" : "on]"));
    panel.route(2).level->setFocus(Qt::TabFocusReason);
    // Typing "-3" leaves the edit with pending text; the first Escape only drops it, the second
    // closes the panel.
    QTest::keyClicks(panel.route(2).level, "-3");
    QTest::keyClick(panel.route(2).level, Qt::Key_Escape);
    EXPECT_TRUE(panel.isVisible()) << "the first Escape takes back what was typed";
    QTest::keyClick(panel.route(2).level, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    // Closing unchecks MIX, gives it the focus back and returns covered controls such as input 1's
    // mute to the Tab order.
    EXPECT_FALSE(mix->isChecked());
    EXPECT_TRUE(mix->hasFocus());
    EXPECT_EQ(page->input(1).mute->focusPolicy(), Qt::TabFocus);
}
