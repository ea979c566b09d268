// The console page on the offscreen platform, linked to a fake transport: what its controls send,
// what a device-side change does to them, and how the strips are laid out.
#include "link/LinkRig.h"

#include "console/LevelText.h"
#include "console/ui/ChannelCopyText.h"
#include "console/ui/ChannelThumbnail.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/LevelMeter.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "protocol/Commands.h"
#include "protocol/ReplyBatch.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMenu>
#include <QTest>

#include <map>

using namespace zax;
using namespace zax::console;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// The page under test sits inside a real window and works on the rig's model, edit, action, hub
// and log objects. `questions` records every confirmation the page asks for, and `answerOk`
// decides the reply.
struct ConsoleFixture : ::testing::Test, LinkRig {
    std::vector<QString> questions;
    bool answerOk = true;
    std::unique_ptr<QWidget> window;
    OperatorPage* page = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1664, 697);
        // The confirmation callback stands in for a dialog. It records the text so tests can check
        // the question, and returns `answerOk` so a test can cancel a paste.
        ConsoleServices services{model, edits, actions, hub, log,
                                 [this](const QString&, const QString& text) {
                                     questions.push_back(text);
                                     return answerOk;
                                 },
                                 nullptr, {}};
        // The window is the Qt parent, so it owns the page and deletes it with itself; `page` is
        // never deleted separately.
        page = new OperatorPage(std::move(services), window.get());
        page->resize(1664, 697);
        window->show();
        // linked: commands pass the send gate
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        link.channel().keepAliveAnswer(s);
        // Clearing here leaves the transport holding only what the test body itself sends.
        transport.clear();
    }

    // Sent texts and the queue behind the command in flight, oldest first: the order of the wire.
    std::vector<std::string> wire() const
    {
        // The queue is walked from its back, so the back holds the oldest entry, which is the one
        // in flight.
        std::vector<std::string> w = transport.texts();
        const auto& q = link.channel().queue();
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            const std::string t = bytesToString(it->payload);
            // The command in flight is both in `sent` and still queued. It is skipped only when it
            // matches the last sent text, so it is not counted twice.
            if (it == q.rbegin() && !w.empty() && w.back() == t)
                continue; // the one in flight was sent already
            w.push_back(t);
        }
        return w;
    }

    // The device echoes everything in flight.
    void acknowledgeAll()
    {
        // Each acknowledgement retires the oldest entry and may send the next. The guard stops the
        // loop after 100 rounds if an echo never clears the queue.
        for (int guard = 0; guard < 100 && !link.channel().queue().empty(); ++guard)
            link.channel().textAcknowledgement(bytesToString(link.channel().queue().back().payload), kControlPort);
    }

    // Selecting everything first makes the typed text replace the shown level instead of being
    // inserted into it.
    void typeInto(LevelEdit* edit, const QString& text, int key = Qt::Key_Return)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, static_cast<Qt::Key>(key));
    }

    // Writes the hardware words into the device info, then calls `configurationReceived` so the
    // page relays out its strips and refills its gain menus from them. The default masks keep the
    // gain menus as they are when no test asks for particular ones.
    void configure(int inputs, int outputs, bool compressor, std::uint32_t inputGains = 0xE8, std::uint32_t outputGains = 0xE0)
    {
        // The hardware table byte is set to 1 before any words are written to it.
        model.info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
        model.info.setHwWord(hw::inputs, inputs);
        model.info.setHwWord(hw::outputs, outputs);
        model.info.setHwWord(hw::compressor, compressor ? 1 : 0);
        model.info.setHwWord(hw::inputGains, static_cast<std::int32_t>(inputGains));
        model.info.setHwWord(hw::outputGains, static_cast<std::int32_t>(outputGains));
        hub.configurationReceived();
    }
};

} // namespace

TEST_F(ConsoleFixture, AFaderDragSendsItsPositionsAndTheQueueKeepsOnlyTheLatest)
{
    Fader* f = page->input(1).fader;
    // The press starts 40 pixels above the bottom and moves up in 15-pixel steps, so the fader
    // passes through many positions.
    const QPoint top(f->width() / 2, 20), low(f->width() / 2, f->height() - 40);
    QTest::mousePress(f, Qt::LeftButton, {}, low);
    for (int y = low.y(); y > top.y(); y -= 15)
        QTest::mouseMove(f, QPoint(low.x(), y));
    QTest::mouseRelease(f, Qt::LeftButton, {}, top);
    const int last = f->value();
    // Positions are tenths of a dB, and -720 shows "Off". Ending above -200 proves the drag really
    // moved the fader.
    EXPECT_GT(last, -200);
    EXPECT_EQ(model.live.input(1).volume(), last);
    EXPECT_EQ(page->input(1).level->text().toStdString(), LevelEdit::levelShown(last).toStdString());
    // the first position went out at once; of the rest only the newest waits behind it
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_TRUE(transport.sent[0].text().starts_with("[TAVO_ZAX|parameter|input<1>.volume="));
    // The queue holds the command in flight plus one waiting entry. Each newer drag position
    // replaced the waiting one, so the front carries the last position.
    ASSERT_EQ(link.channel().queue().size(), 2u);
    EXPECT_EQ(bytesToString(link.channel().queue().front().payload), inputCommand(1, "volume", levelValue(last)));
}

TEST_F(ConsoleFixture, LevelEditsTakeTypedLevels)
{
    struct Case {
        const char* typed;
        int position;
        const char* shown;
        const char* sent; // value sent, "" for nothing
    };
    // Typed levels are clamped and rounded to tenths. "12.09" goes to 120 and "15" is clamped to
    // 120 but still shows as typed. "-72" is the bottom, so it shows and sends "Off". "OFF" after
    // "-72" moves nothing, so it keeps its text and sends nothing. "abc" is refused and the shown
    // level returns.
    static constexpr Case cases[] = {
        {"off", -720, "Off", "Off"},     {"-6", -60, "-6.0", "-6.0dB"},    {"Off", -720, "Off", "Off"},
        {"12.09", 120, "12.0", "12.0dB"}, {"15", 120, "15", ""},           {"-72", -720, "Off", "Off"},
        {"OFF", -720, "OFF", ""},          {"abc", -720, "Off", ""},
    };
    LevelEdit* edit = page->output(2).level;
    for (const auto& c : cases) {
        transport.clear();
        // Acknowledging first empties the queue, so each case's command is sent at once and shows
        // up in `lastText`.
        acknowledgeAll();
        typeInto(edit, c.typed);
        EXPECT_EQ(page->output(2).fader->value(), c.position) << c.typed;
        EXPECT_EQ(edit->text(), c.shown) << c.typed << ": the text stays as typed when nothing moved, a refused one goes";
        EXPECT_EQ(transport.lastText(), *c.sent ? outputCommand(2, "volume", c.sent) : std::string()) << c.typed;
    }
    // The sink holds a line naming that handler once a typed value has been refused.
    EXPECT_TRUE(sink.contains("TForm1::output_panel_level_editKeyDown"));
    // Escape puts the level back and sends it again
    transport.clear();
    acknowledgeAll();
    // Escape drops the typed "3" and restores the level of the last case, "Off", and it resends
    // that level.
    typeInto(edit, "3", Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "Off");
    EXPECT_EQ(transport.lastText(), outputCommand(2, "volume", "Off"));
}

TEST_F(ConsoleFixture, FaderKeysAndTheWheel)
{
    Fader* f = page->input(3).fader;
    f->setFocus();
    f->setValue(-3);
    // From -3, Page Up lands on 0 and then moves to 5, so it snaps up to the next multiple of 5.
    QTest::keyClick(f, Qt::Key_PageUp);
    EXPECT_EQ(f->value(), 0);
    QTest::keyClick(f, Qt::Key_PageUp);
    EXPECT_EQ(f->value(), 5);
    QTest::keyClick(f, Qt::Key_Home);
    QTest::keyClick(f, Qt::Key_End);
    EXPECT_EQ(f->value(), 5) << "Home and End do nothing";
    // Down moves a single position, from 5 to 4.
    QTest::keyClick(f, Qt::Key_Down);
    EXPECT_EQ(f->value(), 4);
    // A wheel delta of 240 is two standard notches, and it moves the fader from 4 to 6, one
    // position per notch.
    QWheelEvent up(QPointF(5, 5), f->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f, &up);
    EXPECT_EQ(f->value(), 6);
    // Page Down in the level edit steps its fader
    page->input(3).level->setFocus();
    // Page Down in the level edit steps its fader from 6 to 5. The edit then shows 5 tenths of a
    // dB as "0.5", selected.
    QTest::keyClick(page->input(3).level, Qt::Key_PageDown);
    EXPECT_EQ(f->value(), 5);
    EXPECT_EQ(page->input(3).level->selectedText(), "0.5");
}

TEST_F(ConsoleFixture, AValueSetFromOutsideTakesThePathOfADrag)
{
    // Accessibility is used to set a value from outside the widget.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page->output(3).fader);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "输出 3 推子");
    ASSERT_NE(iface->valueInterface(), nullptr);
    // -35 is -3.5 dB. It is sent and stored just as a dragged position would be.
    iface->valueInterface()->setCurrentValue(-35);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), -35);
    EXPECT_EQ(transport.lastText(), outputCommand(3, "volume", "-3.5dB"));
    EXPECT_EQ(model.live.output(3).volume(), -35);
}

TEST_F(ConsoleFixture, SwitchesSendOnAndOff)
{
    page->input(3).mute->performClick();
    // The first switch command is sent at once because nothing is in flight.
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|input<3>.mute=on]");
    EXPECT_TRUE(model.live.input(3).mute());
    // Each acknowledgement clears the queue, so the next click's command is the last one sent.
    acknowledgeAll();
    // The expected text depends on the EQ state read before the click, so the test holds whatever
    // the preset's default is.
    const bool eq = model.live.output(2).eq();
    page->output(2).eq->performClick();
    EXPECT_EQ(transport.lastText(), outputCommand(2, "eq", eq ? "off" : "on"));
    EXPECT_EQ(model.live.output(2).eq(), !eq);
    acknowledgeAll();
    page->masterMute()->performClick();
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|master.mute=on]");
}

TEST_F(ConsoleFixture, GainRangeMenusOfferWhatTheDeviceHas)
{
    // The input mask has two bits set and the output mask one. The menus show exactly that many
    // items.
    configure(16, 16, true, (1u << 3) | (1u << 6), 1u << 6);
    auto visible = [](QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions())
            if (a->isVisible())
                l << a->text();
        return l;
    };
    auto* inputs = page->findChild<QMenu*>("PopupMenu1");
    auto* outputs = page->findChild<QMenu*>("PopupMenu2");
    ASSERT_TRUE(inputs && outputs);
    EXPECT_EQ(visible(inputs), (QStringList{"MIC", "22dBu"}));
    EXPECT_EQ(visible(outputs), (QStringList{"24dBu"}));

    // Clicking the gain label picks output 5 as the target, and the menu action then applies to
    // that strip.
    QTest::mouseClick(page->output(5).gainLabel, Qt::LeftButton);
    for (QAction* a : outputs->actions())
        if (a->text() == "24dBu")
            a->trigger();
    outputs->close();
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|output<5>.gain=24dBu]");
    EXPECT_EQ(model.live.output(5).gain(), 6);
    EXPECT_EQ(page->output(5).gainLabel->text(), "24dBu");
}

TEST_F(ConsoleFixture, NamingAChannelPadsAndSendsItsName)
{
    QLabel* name = page->input(3).name;
    // An input without a name shows its letter; input 3 shows "C".
    EXPECT_EQ(name->text(), "C");
    QTest::mouseClick(name, Qt::LeftButton);
    auto* editor = page->findChild<QLineEdit*>("edtInput");
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, "Kickdrum");
    // The editor refuses typing beyond six characters.
    EXPECT_EQ(editor->text(), "Kickdr") << "six characters at most";
    editor->setText("Kick");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    // A shorter name is padded with spaces. "Kick" becomes five characters, and the padded text is
    // what is shown, sent and stored.
    EXPECT_EQ(name->text(), "Kick ");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|input<3>.name=Kick ]");
    EXPECT_EQ(model.live.input(3).name(), "Kick ");

    // global names: the configuration's name, the preset's own untouched
    acknowledgeAll();
    // With global names on, a name edit writes the configuration's key and value and leaves the
    // preset's own name empty.
    model.config.setUseGlobalName(true);
    QTest::mouseClick(page->output(1).name, Qt::LeftButton);
    editor->setText("Vox");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|config.output<1>.name=Vox  ]");
    EXPECT_EQ(model.config.globalOutputName(1), "Vox  ");
    EXPECT_EQ(model.live.output(1).name(), "");
    // Escape closes without a change
    acknowledgeAll();
    transport.clear();
    QTest::mouseClick(page->output(2).name, Qt::LeftButton);
    editor->setText("Nope");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape sends nothing, and output 2 keeps showing its number.
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(page->output(2).name->text(), "2");
}

TEST_F(ConsoleFixture, AReplyBatchUpdatesOnlyItsFieldsAndSendsNothing)
{
    // Every change of value on every fader is counted, so an extra refresh or a stray moved fader
    // would show up.
    std::map<Fader*, int> moves;
    for (int k = 1; k <= 16; ++k)
        for (Fader* f : {page->input(k).fader, page->output(k).fader})
            QObject::connect(f, &QAbstractSlider::valueChanged, page, [&moves, f] { ++moves[f]; });
    // The batch carries three numbered replies, two of them for output 3's volume. One timer tick
    // delivers them all.
    link.channel().replyBatch(
        buildReplyBatch({{1, "[input<2>.mute=on]"}, {2, "[output<3>.volume=-20.5dB]"}, {3, "[output<3>.volume=-21.0dB]"}}));
    link.channel().replyTimerTick();
    EXPECT_TRUE(page->input(2).mute->isChecked());
    // The last value wins: -21.0 dB is position -210.
    EXPECT_EQ(page->output(3).fader->value(), -210);
    EXPECT_EQ(page->output(3).level->text(), "-21.0");
    EXPECT_EQ(moves.size(), 1u) << "only output 3's fader moved";
    EXPECT_EQ(moves[page->output(3).fader], 1) << "one refresh for the field, however often it changed";
    // Only the acknowledgement of the last reply id goes out. Device-side changes never echo back
    // as parameter commands.
    EXPECT_EQ(transport.texts(), std::vector<std::string>{"[TAVO_ZAX|reply|config.action.syn_msg_id=3]"})
        << "the acknowledgement only";
    EXPECT_TRUE(link.channel().queue().empty());
}

TEST_F(ConsoleFixture, MatrixPanelOpensSwitchesAndCloses)
{
    // Route settings are made before the panel opens, to show the panel reads them from the model
    // when it opens.
    model.live.output(5).setRouteVolume(2, -60);
    model.live.output(5).setRouteMute(3, true);
    MatrixPanel& mix = page->matrixPanel();
    page->output(3).matrix->performClick();
    EXPECT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.output(), 3);
    // Pressing another output's matrix button moves the open panel to that output and releases the
    // first button.
    page->output(5).matrix->performClick();
    EXPECT_FALSE(page->output(3).matrix->isChecked());
    EXPECT_TRUE(page->output(5).matrix->isChecked());
    EXPECT_EQ(mix.output(), 5);
    EXPECT_EQ(mix.route(1).fader->capLabel(), "5");
    EXPECT_EQ(mix.route(2).fader->value(), -60);
    EXPECT_EQ(mix.route(2).level->text(), "-6.0");
    EXPECT_TRUE(mix.route(3).mute->isChecked());
    EXPECT_TRUE(transport.sent.empty()) << "opening the panel sends nothing";

    // Setting the value from code sends and stores it just as a drag would.
    mix.route(2).fader->setValue(-720);
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|output<5>.route_input<2>.volume=Off]");
    EXPECT_EQ(model.live.output(5).routeVolume(2), -720);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mix.route(3).level)->text(QAccessible::Name),
              "矩阵输出 5 输入 C 电平");

    page->output(5).matrix->performClick();
    EXPECT_FALSE(mix.isVisible());
    EXPECT_FALSE(page->output(5).matrix->isChecked());
}

TEST_F(ConsoleFixture, EightInputsAndFourOutputs)
{
    // With 8 inputs and 4 outputs, the strips past those counts are hidden.
    configure(8, 4, false);
    EXPECT_EQ(page->inputCount(), 8);
    EXPECT_EQ(page->outputCount(), 4);
    EXPECT_TRUE(page->input(8).fader->isVisible());
    EXPECT_FALSE(page->input(9).fader->isVisible());
    EXPECT_TRUE(page->output(4).mute->isVisible());
    EXPECT_FALSE(page->output(5).header->isVisible());
    const StripGeometry& g = page->geometry();
    EXPECT_EQ(page->input(1).fader->x(), g.inputsLeft);
    // Input strips are 48 pixels wide. The outputs start after 8 × 48 plus a 96-pixel gap.
    EXPECT_EQ(page->output(1).fader->x(), g.inputsLeft + 8 * 48 + 96);
    // The strips span 8 × 48 + 96 + 4 × 48 = 672 pixels, and that span is centred on the page.
    EXPECT_EQ(g.inputsLeft, (g.pageWidth - 672) / 2) << "centred";
    EXPECT_FALSE(page->output(1).comp->isEnabled()) << "no compressor on this device";
    page->output(2).matrix->performClick();
    // The matrix panel has one 48-pixel route per input: 8 × 48 = 384.
    EXPECT_EQ(page->matrixPanel().width(), 384);
    EXPECT_FALSE(page->matrixPanel().route(9).fader->isVisible());
}

TEST_F(ConsoleFixture, MetersFollowTheStatusAndIdleWhenTheLinkEnds)
{
    // The 32 meter pairs hold inputs first. Index 0 is input 1 and index 20 is output 20 − 16 + 1
    // = 5.
    std::array<MeterPair, 32> meters = idleMeters();
    meters[0] = {24, -100};
    meters[20] = {18, -99};
    hub.metersChanged(meters);
    EXPECT_EQ(page->input(1).meter->meter(), 24);
    EXPECT_EQ(page->output(5).meter->meter(), 18);
    EXPECT_EQ(page->output(5).meter->reduction(), -99);
    // Marking the link lost and ticking the watchdog ends the link, and the meters fall to their
    // idle values.
    link.channel().markLost(LossReason::TimedOut);
    link.channel().watchdogTick();
    EXPECT_EQ(page->input(1).meter->meter(), -49);
    EXPECT_EQ(page->output(5).meter->reduction(), -100);
}

TEST_F(ConsoleFixture, PasteCarriesTheSettingsInTheirOrder)
{
    // The device is configured with a compressor, which the output-to-output paste below relies
    // on.
    configure(16, 16, true);
    model.live.input(1).setMute(true);
    model.live.input(1).setVolume(-105);
    model.live.output(2).setAutoComp(true);
    model.live.output(2).setComp(true);
    const StripGeometry& g = page->geometry();

    // the master section is no strip
    QMenu* menu = page->popupMenuAt(g.masterLeft + 50);
    EXPECT_EQ(menu->actions()[0]->text(), "Copy");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());

    page->copyStripAt(g.inputLeft(1) + 10);
    EXPECT_EQ(page->popupMenuAt(g.outputLeft(4) + 10)->actions()[0]->text(), "Copy Output 4");
    page->pasteOntoStripAt(g.outputLeft(4) + 10);
    // The paste asks for confirmation once, with the source first and the target second.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Copy Input A to Output 4");
    // Only the first command has been sent; `wire` adds the queued ones in the order they will go
    // out.
    auto w = wire();
    ASSERT_GE(w.size(), 6u);
    EXPECT_EQ(w[0], "[TAVO_ZAX|parameter|output<4>.eq=on]");
    EXPECT_EQ(w[2], "[TAVO_ZAX|parameter|output<4>.mute=on]");
    EXPECT_EQ(w[3], "[TAVO_ZAX|parameter|output<4>.volume=-10.5dB]");
    // An input onto an output sends 24 commands and no compressor settings.
    EXPECT_EQ(w.size(), 24u);
    EXPECT_TRUE(page->output(4).mute->isChecked());
    EXPECT_EQ(page->output(4).fader->value(), -105);

    // output onto output: the compressor too, with the flag
    acknowledgeAll();
    transport.clear();
    page->copyStripAt(g.outputLeft(2) + 10);
    // Pasting output 2 onto output 5 adds seven compressor commands after the shared 24, in a
    // fixed order.
    page->pasteOntoStripAt(g.outputLeft(5) + 10);
    w = wire();
    ASSERT_EQ(w.size(), 31u);
    EXPECT_EQ(w[24], "[TAVO_ZAX|parameter|output<5>.comp=on]");
    EXPECT_EQ(w[28], "[TAVO_ZAX|parameter|output<5>.auto_comp=on]");

    // cancelling changes nothing
    acknowledgeAll();
    transport.clear();
    // With the question refused, nothing is queued, and output 6 keeps its compressor off.
    answerOk = false;
    page->pasteOntoStripAt(g.outputLeft(6) + 10);
    EXPECT_TRUE(wire().empty());
    EXPECT_FALSE(model.live.output(6).comp());
}

// The route controls of the matrix panel and the master strip, as the device hears them.
TEST_F(ConsoleFixture, RouteControlsAndTheMasterStripSendTheirKeys)
{
    model.live.output(3).setRouteMute(2, false);
    MatrixPanel& mix = page->matrixPanel();
    page->output(3).matrix->performClick();
    // The route mute starts off, so one click turns it on.
    mix.route(2).mute->performClick();
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|output<3>.route_input<2>.mute=on]");
    EXPECT_TRUE(model.live.output(3).routeMute(2));
    acknowledgeAll();
    typeInto(mix.route(4).level, "-6");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|output<3>.route_input<4>.volume=-6.0dB]");
    EXPECT_EQ(model.live.output(3).routeVolume(4), -60);
    EXPECT_EQ(mix.route(4).level->text(), "-6.0");
    EXPECT_EQ(mix.route(4).fader->value(), -60);
    acknowledgeAll();
    // A refused text is logged through the matrix panel handler, and the route volume keeps its
    // last value.
    typeInto(mix.route(4).level, "loud");
    EXPECT_TRUE(sink.contains("TForm1::pnlmix_level_editKeyDown"));
    EXPECT_EQ(model.live.output(3).routeVolume(4), -60);

    // The master fader at the bottom shows and sends "Off".
    acknowledgeAll();
    transport.clear();
    page->masterFader()->setValue(-720);
    EXPECT_EQ(page->masterLevel()->text(), "Off");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|master.volume=Off]");
    EXPECT_EQ(model.live.masterVolume(), -720);
    acknowledgeAll();
    typeInto(page->masterLevel(), "-3.5");
    EXPECT_EQ(transport.lastText(), "[TAVO_ZAX|parameter|master.volume=-3.5dB]");
    EXPECT_EQ(model.live.masterVolume(), -35);
}

// Without a link a paste still carries the settings into the image and the strips; nothing goes
// out.
TEST_F(ConsoleFixture, APasteWithoutALinkChangesTheImageOnly)
{
    // Closing the link shuts the send gate, so the edits that follow stay local.
    link.channel().markLost(LossReason::Closed);
    link.channel().watchdogTick();
    transport.clear();
    model.live.input(1).setMute(true);
    model.live.input(1).setVolume(-105);
    model.live.input(1).setPhantom(true);
    model.live.input(1).setDelay(2500);
    model.live.input(2).setGain(6);
    // This name edit reaches the image although it cannot be sent. The target's name must survive
    // the paste.
    edits.edit("input<2>.name", "Bass"); // dropped at the send gate, kept in the image
    const StripGeometry& g = page->geometry();
    page->copyStripAt(g.inputLeft(1) + 10);
    page->pasteOntoStripAt(g.inputLeft(2) + 10);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(model.live.input(2).mute());
    EXPECT_EQ(model.live.input(2).volume(), -105);
    EXPECT_TRUE(model.live.input(2).phantom());
    EXPECT_EQ(model.live.input(2).delay(), 2500);
    EXPECT_EQ(model.live.input(2).name(), "Bass") << "the target keeps its name";
    EXPECT_EQ(model.live.input(2).gain(), 6) << "and its gain range";
    EXPECT_TRUE(page->input(2).mute->isChecked());
    EXPECT_EQ(page->input(2).fader->value(), -105);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(link.channel().queue().empty());
}

// The gain-range items are drawn by the console itself: each 34 pixels wide, its text centred.
TEST_F(ConsoleFixture, GainRangeItemsAreCentred)
{
    auto* menu = page->findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(page->input(1).gainLabel, Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    const QImage shot = menu->grab().toImage();
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        const QRect item = menu->actionGeometry(a);
        EXPECT_EQ(item.width(), 34) << a->text().toStdString();
        // The extent of the text's cyan pixels inside the item.
        int left = item.right(), right = item.left(), top = item.bottom(), bottom = item.top();
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Only strongly cyan pixels count, which leaves out the item's background.
                if (c.green() > 160 && c.blue() > 160 && c.red() < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_LE(left, right) << a->text().toStdString() << ": no text drawn";
        // The text must not touch either edge of the item; touching an edge means it was clipped.
        EXPECT_TRUE(left > item.left() && right < item.right()) << a->text().toStdString() << " is cut";
        // The left and right margins may differ by at most 2 pixels, and so may the top and bottom
        // ones.
        EXPECT_LE(std::abs((left - item.left()) - (item.right() - right)), 2) << a->text().toStdString();
        EXPECT_LE(std::abs((top - item.top()) - (item.bottom() - bottom)), 2) << a->text().toStdString();
    }
    menu->close();
}

// Escape in the master level edit puts its level back and lets the next click select the whole
// text again.
TEST_F(ConsoleFixture, EscapeInTheMasterLevelEditRearmsTheFirstClick)
{
    LevelEdit* edit = page->masterLevel();
    const QPoint at(edit->width() / 2, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    EXPECT_EQ(edit->selectedText(), edit->text()) << "the first click selects";
    // A second click on a selected edit places the caret and clears the selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    EXPECT_TRUE(edit->selectedText().isEmpty()) << "the second places the caret";
    // Escape restores the level and rearms select-on-first-click. Without that, the next click
    // would only move the caret.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    EXPECT_FALSE(edit->text().isEmpty());
    EXPECT_EQ(edit->selectedText(), edit->text());
}

// The question before a paste and the paste's name in the undo history, for each pair of strip
// kinds: the source always in the first place, the target in the second.
TEST(ChannelCopyText, EachPairOfKindsNamesSourceAndTarget)
{
    // The letter names an input by its number (input 3 is C), while outputs keep their numbers.
    const StripRef inC{StripKind::Input, 3}, inA{StripKind::Input, 1}, out4{StripKind::Output, 4}, out12{StripKind::Output, 12};
    struct Case {
        StripRef source, target;
        const char* question;
        const char* group;
    };
    const Case cases[] = {
        {inC, out4, "Copy Input C to Output 4", "将输入 C 粘贴到输出 4"},
        {out4, inC, "Copy Output 4 to Input C", "将输出 4 粘贴到输入 C"},
        {inC, inA, "Copy Input C to Input A", "将输入 C 粘贴到输入 A"},
        {out12, out4, "Copy Output 12 to Output 4", "将输出 12 粘贴到输出 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelCopyText::pasteQuestion(c.source, c.target), c.question);
        EXPECT_EQ(ChannelCopyText::pasteGroup(c.source, c.target), c.group);
    }
    EXPECT_EQ(ChannelCopyText::copyItem(inC), "Copy Input C");
    EXPECT_EQ(ChannelCopyText::copyItem(out12), "Copy Output 12");
}
