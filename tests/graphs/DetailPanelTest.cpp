// The DSP detail panel on the offscreen platform, opened from the console page and linked to a
// fake transport: what its band panels, graph, sliders and compressor send, and how a device-side
// change reaches it without sending anything.
#include "link/LinkRig.h"

#include "console/ui/Fader.h"
#include "console/ui/OperatorPage.h"
#include "dsp/ui/BandPanels.h"
#include "graphs/ui/CompressorGraph.h"
#include "changes/EditHistory.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/EqFileActions.h"
#include "graphs/ui/ResponseGraph.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/ReplyBatch.h"
#include "support/QtWait.h"
#include "support/RecordingObserver.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QItemSelectionModel>
#include <QApplication>
#include <QSet>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zax;
using namespace zax::console;
using namespace zax::graphs;
using namespace zax::link;
using namespace zax::link::test;
using zax::dsp::BandField;
using zax::dsp::TypeList;

namespace {

// Records every change the edit path publishes, with its group.
struct EditRecorder : ChangeListener {
    // Gathers every published change in order across publishes until acknowledgeAll clears it, so
    // a test sees only what its own steps produced.
    std::vector<Change> edits;
    void changesPublished(std::span<const Change> c) override { edits.insert(edits.end(), c.begin(), c.end()); }
};

// Builds a console page of 16 inputs and 16 outputs with the detail panel on it and a fake
// transport behind the link; model, edits, actions, log, hub, link, transport and sink are reached
// through the LinkRig base. Tests open a channel's panel with open, drive its widgets with Qt's
// test events, and read what went out with wire and lastSent.
struct DetailFixture : ::testing::Test, LinkRig {
    EditRecorder recorder;
    // Texts handed to the show callback, for tests that check a message's exact wording.
    QStringList shown; // messages for the user
    std::unique_ptr<QWidget> window;
    OperatorPage* page = nullptr;
    DspDetailPanel* panel = nullptr;

    void SetUp() override
    {
        // A nonzero hardware table byte plus the compressor and phantom flags let outputs show the
        // compressor and inputs the phantom switch; one test clears the table byte to see the
        // missing table reported.
        model.info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
        model.info.setHwWord(hw::inputs, 16);
        model.info.setHwWord(hw::outputs, 16);
        model.info.setHwWord(hw::compressor, 1);
        model.info.setHwWord(hw::phantom, 1);
        window = std::make_unique<QWidget>();
        window->resize(1664, 697);
        const auto show = [this](const QString& m) { shown << m; };
        // The panel is made first, without a parent, because the page's services take a pointer to
        // it; it is parented to the page once the page exists.
        panel = new DspDetailPanel({model, edits, actions, log, true, show});
        // The question callback answers yes to every question asked during a test.
        ConsoleServices services{model, edits, actions, hub, log, [](const QString&, const QString&) { return true; },
                                 panel, show};
        page = new OperatorPage(std::move(services), window.get());
        panel->setParent(page);
        page->resize(1664, 697);
        // Announces the configuration set above before the window is shown.
        hub.configurationReceived();
        window->show();
        // Keyboard and focus tests need the window active; the EXPECT reports a platform that
        // never activates it.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The channel is prepared as after a connection and answered with preset byte 1, then the
        // transport is cleared, so each test starts with nothing recorded as sent.
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        link.channel().keepAliveAnswer(s);
        transport.clear();
        // Subscribed last so nothing from setup reaches the recorder; TearDown unsubscribes
        // because the recorder, a member, is destroyed before the edit feed that belongs to the
        // base.
        edits.feed().subscribe(&recorder);
    }
    void TearDown() override { edits.feed().unsubscribe(&recorder); }

    // Sent texts and the queue behind the command in flight, oldest first.
    std::vector<std::string> wire() const
    {
        // acknowledgeAll answers the queue's back, so that is the command in flight and walking
        // from rbegin gives oldest first; the in-flight command is skipped when it equals the last
        // transmitted text, which transport.texts() already holds.
        std::vector<std::string> w = transport.texts();
        const auto& q = link.channel().queue();
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            const std::string t = bytesToString(it->payload);
            if (it == q.rbegin() && !w.empty() && w.back() == t)
                continue;
            w.push_back(t);
        }
        return w;
    }
    std::string lastSent() const
    {
        const auto w = wire();
        // An empty string stands for nothing sent, so a row can expect "".
        return w.empty() ? std::string() : w.back();
    }
    void acknowledgeAll()
    {
        // Each pass acknowledges the in-flight command by its own text; the guard stops after 100
        // passes should an acknowledgement not shorten the queue. Clearing the transport and
        // recorder afterwards leaves the test a blank record.
        for (int guard = 0; guard < 100 && !link.channel().queue().empty(); ++guard)
            link.channel().textAcknowledgement(bytesToString(link.channel().queue().back().payload), kControlPort);
        transport.clear();
        recorder.edits.clear();
    }
    void open(bool output, int k)
    {
        // Clicking the strip's DSP button opens the panel on that channel; acknowledging what the
        // opening queued keeps it out of the test's checks.
        auto& s = output ? page->output(k) : page->input(k);
        s.dsp->performClick();
        acknowledgeAll();
    }
    template <typename T>
    T* find(const char* name) const
    {
        // A missing child is reported under its name and null is returned.
        T* w = panel->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Paints the response graph once, as the screen would: its scales are those of its size.
    const GraphScales& paintedScales()
    {
        // The graph's scales are those of its last paint, so every test that turns frequencies or
        // dB into pixels paints first.
        ResponseGraph* g = panel->responseGraph();
        QImage img(g->size(), QImage::Format_RGB32);
        QPainter p(&img);
        g->paintGraph(p);
        return g->scales();
    }
    void typeInto(QLineEdit* e, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // selectAll makes the typed text replace the field's text rather than add to it; the key
        // defaults to Return, the commit key.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, key);
    }
    // Puts band b of the shown channel into a known state, as the device would have it.
    void setBand(int b, const char* type, double freq, double gain, double q, bool bypass = false)
    {
        // Works on the panel's own band set and refreshes the row and the enabling from it,
        // without the edit path, so no edit is published.
        Coefficient& band = panel->bandSet().Band(b);
        band.Design(type, freq, gain, q);
        panel->bandSet().SetBypass(b, bypass);
        panel->agent().RefreshBand(b);
        panel->agent().UpdateEnabling();
    }
};

TEST_F(DetailFixture, OpensFromTheStripsDspButtonsAndShowsTheImage)
{
    // Inside volume is in tenths of a dB and delay in microseconds, so −35 shows as −3.5 and 1500
    // as 1.5.
    model.live.input(2).setInsideVolume(-35);
    model.live.input(2).setDelay(1500);
    model.live.input(2).setPhantom(true);
    open(false, 2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->shownChannel(), 2);
    EXPECT_EQ(find<QLabel>("lblDSPInfo")->text(), "Input Channel B DSP Setup") << "inputs go by their letter";
    EXPECT_EQ(find<QLineEdit>("dsp_gain_edit")->text(), "-3.5");
    EXPECT_EQ(find<QLineEdit>("dsp_delay_edit")->text(), "1.5");
    // An input's gain slider reaches 240, an output's 120.
    EXPECT_EQ(find<QSlider>("dsp_gain_trackbar")->maximum(), 240);
    EXPECT_TRUE(find<QWidget>("btnPhanton")->isVisible());
    EXPECT_TRUE(find<widgets::TSpeedButtonNoFrame>("btnPhanton")->isChecked());
    // An input has no compressor graph, so PaintBox1 starts at x 8 and is 753 wide; for an output
    // it starts at 216 and is 208 pixels narrower.
    EXPECT_FALSE(find<QWidget>("pbComp")->isVisible());
    EXPECT_FALSE(find<QWidget>("pnlComp")->isEnabled());
    EXPECT_EQ(find<QWidget>("PaintBox1")->geometry(), QRect(8, 289, 753, 180));
    EXPECT_EQ(find<QLineEdit>("edtCompAttackTime")->text(), "64");
    // The band fields show the image's bands.
    const BandRecord r = model.live.input(2).band(5);
    // Row 6 shows record 5: rows run one ahead of the records, and record frequencies are in
    // hundredths of a Hz.
    EXPECT_EQ(find<BandField>("edtFreq6")->text().toDouble(), r.frequency * 0.01);
    EXPECT_TRUE(transport.sent.empty()) << "opening sends nothing";
    // Row 3's accessible name counts it as band 2, the same number as its record and its peq key.
    EXPECT_EQ(find<BandField>("edtFreq3")->accessibleName(), "输入 B 频段 2 频率");

    // Another channel's button releases the first and fills the panel again.
    open(true, 3);
    EXPECT_FALSE(page->input(2).dsp->isChecked());
    // An output is told apart from an input by 100 added to its number.
    EXPECT_EQ(panel->shownChannel(), 103);
    EXPECT_EQ(find<QLabel>("lblDSPInfo")->text(), "Output Channel 3 DSP Setup");
    EXPECT_EQ(find<QSlider>("dsp_gain_trackbar")->maximum(), 120);
    EXPECT_FALSE(find<QWidget>("btnPhanton")->isVisible());
    EXPECT_TRUE(find<QWidget>("pbComp")->isVisible());
    EXPECT_EQ(find<QWidget>("PaintBox1")->geometry(), QRect(216, 289, 545, 180));
    EXPECT_EQ(find<QLineEdit>("edtCompThreshold")->text(), "-10");
    EXPECT_EQ(find<QLineEdit>("edtCompThreshold")->accessibleName(), "输出 3 压缩阈值");
    EXPECT_EQ(find<QLineEdit>("dsp_delay_edit")->accessibleName(), "输出 3 延时");

    // The close button closes it and releases the strip's button.
    find<widgets::TSpeedButtonNoFrame>("SpeedButtonNoFrame1")->performClick();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->shownChannel(), 0);
    EXPECT_FALSE(page->output(3).dsp->isChecked());
    EXPECT_TRUE(transport.sent.empty());
}

// An input has no compressor: its block is greyed with the start values, whatever output was
// shown before and however often the panel is filled again.
TEST_F(DetailFixture, AnInputShowsNoCompressorAfterAnOutput)
{
    // Values an input must not inherit: compressor on, ratio 25, threshold −20 dB, gain 3 dB,
    // fixed times with attack 120.
    model.live.output(2).setComp(true);
    model.live.output(2).setCompRatio(25);
    model.live.output(2).setCompThreshold(-200);
    model.live.output(2).setCompGain(30);
    model.live.output(2).setAutoComp(false);
    model.live.output(2).setCompAttack(120);
    open(true, 2);
    auto* comp = find<widgets::TSpeedButtonNoFrame>("btnDspComp");
    ASSERT_TRUE(comp->isChecked());
    ASSERT_EQ(find<QLineEdit>("edtCompThreshold")->text(), "-20");

    open(false, 1);
    // Filled twice, the second time by refreshAllStrips, so a refill does not bring back the
    // output's values either.
    for (int refill = 0; refill < 2; ++refill) {
        EXPECT_FALSE(comp->isChecked()) << refill;
        EXPECT_FALSE(comp->isEnabled());
        EXPECT_FALSE(find<QWidget>("pnlComp")->isEnabled());
        EXPECT_FALSE(find<QWidget>("pbComp")->isVisible());
        EXPECT_TRUE(find<QCheckBox>("cbCompAutoTime")->isChecked());
        const std::pair<const char*, const char*> shown[] = {{"edtCompRatio", "1"},         {"edtCompThreshold", "-10"},
                                                             {"edtCompGain", "0"},          {"edtCompAttackTime", "64"},
                                                             {"edtCompReleaseTime", "1000"}};
        for (const auto& [field, text] : shown)
            EXPECT_EQ(find<QLineEdit>(field)->text(), text) << field << " after " << refill << " refills";
        page->refreshAllStrips(); // as after a preset recall
    }
    // Neither opening the input nor the refills sends anything.
    EXPECT_TRUE(wire().empty());
}

// The panel lines up with the strips of its channel's kind: inputs from their left edge, outputs
// ending at their right edge; when the strips move it moves with them.
TEST_F(DetailFixture, ThePanelSitsOverTheStripsOfItsChannel)
{
    // Eight inputs and four outputs, later back to sixteen of each, to see the panel follow a new
    // layout.
    model.info.setHwWord(hw::inputs, 8);
    model.info.setHwWord(hw::outputs, 4);
    hub.configurationReceived();
    const StripGeometry& g = page->geometry();
    open(false, 3);
    // Input 3's panel starts at the first input strip's left edge, not its own.
    EXPECT_EQ(panel->x(), g.inputLeft(1));
    open(true, 2);
    EXPECT_EQ(panel->x() + panel->width(), g.outputLeft(4) + 48);
    EXPECT_EQ(panel->y(), 168);

    model.info.setHwWord(hw::inputs, 16);
    model.info.setHwWord(hw::outputs, 16);
    hub.configurationReceived();
    EXPECT_EQ(panel->x() + panel->width(), page->geometry().outputLeft(16) + 48) << "it follows a new layout";
}

// Opening a panel consults the hardware table: a configuration without one is reported and the
// link dropped; the flags are read all the same.
TEST_F(DetailFixture, AMissingHardwareTableIsReportedAndDropsTheLink)
{
    RecordingObserver events;
    hub.subscribe(&events);
    model.info.bytes[DeviceInfoBlock::kHardwareTable] = 0;
    model.configReceived = false; // nothing read yet: nothing to report
    open(true, 1);
    EXPECT_TRUE(events.problems.empty());
    EXPECT_EQ(link.channel().missCounter(), 0);

    model.configReceived = true;
    open(true, 2);
    ASSERT_EQ(events.problems.size(), 1u);
    EXPECT_EQ(events.problems[0].code, ProblemCode::ConfigurationTableMissing);
    // The miss counter moves from 0 to 5 only once a configuration has been received without a
    // table; the first open, before any configuration, leaves it and the problem list untouched.
    EXPECT_EQ(link.channel().missCounter(), 5);
    EXPECT_TRUE(find<QWidget>("pbComp")->isVisible()) << "the compressor flag read all the same";
    EXPECT_TRUE(panel->isVisible());
}

// Escape in a compressor field shows the stored value as the field shows it after Enter: three
// significant digits.
TEST_F(DetailFixture, EscapeInACompressorFieldShowsTheDisplayedForm)
{
    // With automatic time off the fields show the stored times; 12345 and 6405 tenths of a ms show
    // as 1230 and 640, three significant digits.
    model.live.output(2).setAutoComp(false);
    model.live.output(2).setCompRelease(12345);
    model.live.output(2).setCompAttack(6405);
    open(true, 2);
    const std::pair<const char*, const char*> cases[] = {{"edtCompReleaseTime", "1230"}, {"edtCompAttackTime", "640"}};
    for (const auto& [field, shown] : cases) {
        // 77 is typed and taken back with Escape; the field must come back in its displayed form,
        // not as 1234.5 or 640.5.
        typeInto(find<QLineEdit>(field), "77", Qt::Key_Escape);
        EXPECT_EQ(find<QLineEdit>(field)->text(), shown) << field;
    }
    // The record keeps its full value; Escape changes only the text.
    EXPECT_EQ(model.live.output(2).compRelease(), 12345);
    EXPECT_TRUE(wire().empty());
}

// Only the left button drags a marker. A right press opens the context menu, which takes the
// release: were the press a drag, the next wheel turn would change the Q of a band nobody holds.
TEST_F(DetailFixture, ARightPressOnAMarkerHoldsNothing)
{
    open(false, 1);
    setBand(4, "PARAMETRIC", 1000, 3, 4.09);
    acknowledgeAll();
    ResponseGraph* g = panel->responseGraph();
    const GraphScales& s = paintedScales();
    const QPointF at(s.x(1000), s.y(3));
    // A right press at the marker's own position must not start a drag.
    QMouseEvent press(QEvent::MouseButtonPress, at, g->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(g, &press);
    EXPECT_FALSE(g->dragging());
    // A wheel turn at the same point, the right button still down; with no held marker Q stays
    // 4.09.
    QWheelEvent wheel(at, g->mapToGlobal(at), {}, QPoint(0, 120), Qt::RightButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g, &wheel);
    EXPECT_EQ(panel->bandSet().Band(4).Q(), 4.09);
    EXPECT_TRUE(wire().empty());
}

TEST_F(DetailFixture, DraggingAMarkerDesignsSendsAndIsOneGesture)
{
    open(false, 1);
    setBand(4, "PARAMETRIC", 1000, 0, 4.09);
    ResponseGraph* g = panel->responseGraph();
    const GraphScales& s = paintedScales();
    EXPECT_EQ(s.DbScale, 4);
    // Pixel positions are truncated to ints, so the drag does not end exactly at 2500 Hz and 6 dB;
    // the band takes frequencyAt and gainAt of the final pixel.
    const QPoint start(static_cast<int>(s.x(1000)), static_cast<int>(s.y(0)));
    QTest::mousePress(g, Qt::LeftButton, {}, start);
    EXPECT_EQ(panel->bandSet().CurrentBand(), 4);
    const QPoint end(static_cast<int>(s.x(2500)), static_cast<int>(s.y(6)));
    QTest::mouseMove(g, QPoint(static_cast<int>(s.x(1500)), static_cast<int>(s.y(3))));
    QTest::mouseMove(g, end);
    QTest::mouseRelease(g, Qt::LeftButton, {}, end);

    const Coefficient& band = panel->bandSet().Band(4);
    EXPECT_EQ(band.Freq(), s.frequencyAt(end.x()));
    EXPECT_EQ(band.Gain(), s.gainAt(end.y()));
    EXPECT_EQ(find<BandField>("edtFreq4")->text().toDouble(), band.Freq());
    // The record and the command of the band.
    const BandRecord r = model.live.input(1).band(3);
    // The record keeps 0.1 Hz steps in hundredths of a Hz and the gain in tenths of a dB: a band
    // at 2512.34 Hz would round to 25123 tenths and be stored as 251230.
    EXPECT_EQ(r.frequency, static_cast<std::uint32_t>(std::lround(band.Freq() * 10)) * 10);
    EXPECT_EQ(r.gain, static_cast<std::int16_t>(std::lround(band.Gain() * 10)));
    // Q goes to formatFilterText in hundredths, 409 for 4.09.
    EXPECT_EQ(lastSent(), bandCommand(false, 1, 4, formatFilterText("PARAMETRIC", r.frequency, 409, r.gain)));
    // One edit per move, both in the group of the gesture, which the release ends.
    ASSERT_EQ(recorder.edits.size(), 2u);
    EXPECT_EQ(recorder.edits[0].key, "input<1>.peq<3>");
    EXPECT_EQ(recorder.edits[1].group, recorder.edits[0].group);
    // A later edit gets a group other than the drag's, which shows the release closed that group.
    edits.edit("input<1>.peq<3>", "PARAMETRIC,100.0Hz,1.00,0.0dB", true);
    EXPECT_NE(recorder.edits.back().group, recorder.edits[0].group);
    EXPECT_TRUE(g->hasFocus()) << "a click hands the keys to the graph";
    // The developer's coefficient readout shows the dragged band's section.
    QStringList lines;
    for (const std::string& l : band.ReadoutLines())
        lines << QString::fromStdString(l);
    EXPECT_FALSE(lines.isEmpty());
    // The readout must not be empty, or the check would also pass on an empty box.
    EXPECT_EQ(find<QPlainTextEdit>("mmCoeff")->toPlainText(), lines.join('\n'));
}

TEST_F(DetailFixture, ShiftDragSnapsAndANotchKeepsGainZero)
{
    open(true, 1);
    // A notch has no gain, so dragging it up must leave 0 dB.
    setBand(5, "NOTCH", 1000, 0, 4.09);
    ResponseGraph* g = panel->responseGraph();
    const GraphScales& s = paintedScales();
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(static_cast<int>(s.x(1000)), static_cast<int>(s.y(0))));
    // Upwards and to the right, Shift held: the frequency snaps, the gain stays 0.
    int x = static_cast<int>(s.x(1100));
    QTest::mouseMove(g, QPoint(x, static_cast<int>(s.y(9))));
    const double f = s.frequencyAt(x);
    (void)f;
    // QTest::mouseMove carries no modifiers, so a raw move with Shift and the left button held is
    // sent for the snap.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, s.y(9)), g->mapToGlobal(QPointF(x, s.y(9))), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(g, &move);
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(x, static_cast<int>(s.y(9))));
    const Coefficient& band = panel->bandSet().Band(5);
    EXPECT_EQ(band.Gain(), 0.0);
    // 1120 is the snap step nearest the pointer's frequency; the message prints that frequency
    // when it differs.
    EXPECT_EQ(band.Freq(), 1120.0) << s.frequencyAt(x) << " Hz snaps to the nearer step";
    // A notch's command carries NA in place of a gain.
    EXPECT_EQ(lastSent(), bandCommand(true, 1, 5, "NOTCH,1120.0Hz,4.09,NA"));
}

TEST_F(DetailFixture, MarkersDrawnInOrderAndTheLastTouchedIsHitFirst)
{
    open(false, 1);
    setBand(3, "PARAMETRIC", 1000, 3, 4.09);
    setBand(4, "PARAMETRIC", 1000, 3, 4.09);
    ResponseGraph* g = panel->responseGraph();
    const GraphScales& s = paintedScales();
    const QPoint at(static_cast<int>(s.x(1000)), static_cast<int>(s.y(3)));
    QTest::mouseClick(g, Qt::LeftButton, {}, at);
    // Two bands on one point and neither clicked yet: the click takes band 3.
    EXPECT_EQ(panel->bandSet().CurrentBand(), 3);
    // Raise 4 by the keyboard-free route: a click where only 4 is.
    setBand(4, "PARAMETRIC", 3000, 3, 4.09);
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(static_cast<int>(s.x(3000)), at.y()));
    EXPECT_EQ(panel->bandSet().CurrentBand(), 4);
    // Band 4 goes back onto band 3's point; clicked last, it is drawn last and hit first.
    setBand(4, "PARAMETRIC", 1000, 3, 4.09);
    QTest::mouseClick(g, Qt::LeftButton, {}, at);
    EXPECT_EQ(panel->bandSet().CurrentBand(), 4) << "drawn on top, hit first";
    // The current band's marker is green where it is drawn last.
    QImage img(g->size(), QImage::Format_RGB32);
    QPainter p(&img);
    g->paintGraph(p);
    p.end();
    // At the shared point the pixel is the current band's green, so band 4's marker covers band
    // 3's.
    EXPECT_EQ(QColor(img.pixel(at)), QColor(0, 255, 0));
    // A wheel turn without a held marker changes no Q.
    QWheelEvent wheel(QPointF(at), g->mapToGlobal(QPointF(at)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g, &wheel);
    EXPECT_EQ(panel->bandSet().Band(4).Q(), 4.09);
    // While it is held the wheel steps its Q.
    QTest::mousePress(g, Qt::LeftButton, {}, at);
    QCoreApplication::sendEvent(g, &wheel);
    QTest::mouseRelease(g, Qt::LeftButton, {}, at);
    EXPECT_EQ(panel->bandSet().Band(4).Q(), 4.33);
}

TEST_F(DetailFixture, BandFieldKeys)
{
    open(false, 1);
    struct Case {
        const char* field;
        const char* start; // the band value before
        const char* typed; // typed text, or "" to keep the shown one
        Qt::Key key;
        const char* shown;
    };
    // Frequency steps go 1000 to 1060 up, 950 down and 1320 on PageUp, and stop at 20000 and 20
    // Hz; Q goes from 4.2 to 4.09 and from 0.1 up to 0.27; gain stops at 15. An arrow after typed
    // text steps from what was typed (1003.7 up is 1060, down 1000), and text that is no number
    // gives back the band's value.
    const Case cases[] = {
        {"edtFreq5", "1000", "", Qt::Key_Up, "1060"},        {"edtFreq5", "1000", "", Qt::Key_PageUp, "1320"},
        {"edtFreq5", "1000", "", Qt::Key_Down, "950"},       {"edtFreq5", "20000", "", Qt::Key_Up, "20000"},
        {"edtFreq5", "1000", "1003.7", Qt::Key_Up, "1060"},  {"edtFreq5", "1000", "1003.7", Qt::Key_Down, "1000"},
        {"edtFreq5", "1000", "15", Qt::Key_Return, "20"},    {"edtFreq5", "1000", "abc", Qt::Key_Return, "1000"},
        {"edtQ5", "4.09", "4.2", Qt::Key_Return, "4.09"},    {"edtQ5", "4.09", "0.1", Qt::Key_Return, "0.27"},
        {"edtQ5", "4.09", "", Qt::Key_Up, "4.33"},           {"edtQ5", "4.09", "", Qt::Key_PageUp, "5.46"},
        {"edtGain5", "2.5", "", Qt::Key_PageUp, "3"},        {"edtGain5", "-2.5", "", Qt::Key_PageUp, "-1"},
        {"edtGain5", "14.9", "", Qt::Key_Up, "15"},          {"edtGain5", "15", "", Qt::Key_Up, "15"},
        {"edtGain5", "0", "4", Qt::Key_Escape, "0"},
    };
    for (const Case& c : cases) {
        const QString f = c.field;
        const double v = QString(c.start).toDouble();
        // Band 5 is reset for each row, only the field under test set from start and the others at
        // 1000 Hz, 0 dB and Q 4.09, then acknowledged so the row's send is the last one.
        setBand(5, "PARAMETRIC", f.startsWith("edtFreq") ? v : 1000, f.startsWith("edtGain") ? v : 0,
                f.startsWith("edtQ") ? v : 4.09);
        acknowledgeAll();
        auto* e = find<BandField>(c.field);
        e->setFocus();
        if (*c.typed) {
            e->selectAll();
            QTest::keyClicks(e, c.typed);
        }
        QTest::keyClick(e, c.key);
        EXPECT_EQ(e->text(), c.shown) << c.field << " " << c.start << " " << c.typed;
        // Any key but Return counts as a change, so a capped step such as 20000 Up or gain 15 Up
        // is still expected to send; a Return that leaves the value as it was, like 4.2 back to
        // 4.09, must send nothing.
        const bool changed = QString(c.shown).toDouble() != v || c.key != Qt::Key_Return;
        if (c.key == Qt::Key_Escape)
            EXPECT_TRUE(wire().empty());
        else if (changed)
            EXPECT_TRUE(lastSent().starts_with("[TAVO_ZAX|parameter|input<1>.peq<4>=PARAMETRIC,"))
                << c.field << " " << c.start << " " << c.typed;
        else
            EXPECT_TRUE(wire().empty()) << c.field << " " << c.typed << ": an unchanged value is not sent";
    }
    // An arrow key on a text that is not a number: the conversion error is shown, nothing changes.
    setBand(5, "PARAMETRIC", 1000, 0, 4.09);
    acknowledgeAll();
    // Up on text that is no number: Q keeps 4.09 and the conversion error stays up in a message
    // box under the panel.
    typeInto(find<BandField>("edtQ5"), "x", Qt::Key_Up);
    EXPECT_EQ(panel->bandSet().Band(5).Q(), 4.09);
    EXPECT_TRUE(wire().empty());
    QMessageBox* box = panel->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "“x”不是有效的浮点数。");
    box->close();

    // Typing 15 and Enter sends 20.0 Hz.
    setBand(5, "PARAMETRIC", 1000, 0, 4.09);
    acknowledgeAll();
    typeInto(find<BandField>("edtFreq5"), "15");
    EXPECT_EQ(lastSent(), bandCommand(false, 1, 5, "PARAMETRIC,20.0Hz,4.09,0.0dB"));
    // 20 Hz is 2000 in the record's hundredths.
    EXPECT_EQ(model.live.input(1).band(4).frequency, 2000u);
}

TEST_F(DetailFixture, TypeListsAndBypassBoxes)
{
    open(false, 1);
    setBand(3, "PARAMETRIC", 1000, 6, 4.09);
    TypeList* type = find<TypeList>("cbType3");
    type->setFocus();
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
    type->setCurrentIndex(type->findText("NOTCH"));
    emit type->activated(type->currentIndex());
    // NOTCH has no gain: the field shows 0, is disabled and the command carries NA.
    EXPECT_EQ(find<BandField>("edtGain3")->text(), "0");
    EXPECT_FALSE(find<BandField>("edtGain3")->isEnabled());
    EXPECT_EQ(lastSent(), bandCommand(false, 1, 3, "NOTCH,1000.0Hz,4.09,NA"));
    // The wheel does not change a type list.
    QWheelEvent wheel(QPointF(5, 5), type->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(type, &wheel);
    EXPECT_EQ(type->currentText(), "NOTCH");

    // A steep high-pass band takes over the first rows; its bypass gives them back.
    acknowledgeAll();
    setBand(1, "12dB_BUTTERWORTH_HIGH", 80, 0, 4.09, false);
    TypeList* hp = find<TypeList>("cbType1");
    hp->setCurrentIndex(hp->findText("48dB_BUTTERWORTH"));
    emit hp->activated(hp->currentIndex());
    for (const char* row : {"panelBand2", "panelBand3", "panelBand4"})
        EXPECT_FALSE(find<QWidget>(row)->isEnabled()) << row;
    EXPECT_TRUE(find<QWidget>("panelBand5")->isEnabled());
    // A high-pass command carries only type and frequency; bypassing row 1 below also sets the
    // record's bypass to 1.
    EXPECT_EQ(lastSent(), bandCommand(false, 1, 1, "48dB_BUTTERWORTH,80.0Hz"));
    acknowledgeAll();
    QTest::mouseClick(find<QCheckBox>("cbBypass1"), Qt::LeftButton);
    for (const char* row : {"panelBand2", "panelBand3", "panelBand4"})
        EXPECT_TRUE(find<QWidget>(row)->isEnabled()) << row;
    EXPECT_EQ(lastSent(), bandBypassCommand(false, 1, 1, true));
    EXPECT_EQ(model.live.input(1).band(0).bypass, 1);
}

TEST_F(DetailFixture, AnInputWithAnActiveSteepHighPassOpensWithRowOneDisabled)
{
    BandRecord hp = model.live.input(4).band(0);
    hp.type = 2402; // 24dB_BESSEL_HIGH
    hp.bypass = 0;
    model.live.input(4).setBand(0, hp);
    open(false, 4);
    // A 24 dB high-pass that is not bypassed disables only row 2, against rows 2 to 4 for 48 dB;
    // the list shows the type without its _HIGH suffix.
    EXPECT_FALSE(find<QWidget>("panelBand2")->isEnabled());
    EXPECT_TRUE(find<QWidget>("panelBand3")->isEnabled());
    EXPECT_EQ(find<TypeList>("cbType1")->currentText(), "24dB_BESSEL");
}

TEST_F(DetailFixture, TheGraphsKeysAndTabLeavingIt)
{
    open(false, 1);
    setBand(6, "PARAMETRIC", 1000, 0, 4.09);
    // Band 6 is made current so the graph's keys act on it.
    panel->bandSet().SelectBand(6);
    ResponseGraph* keys = panel->responseGraph();
    QAccessibleInterface* graph = QAccessible::queryAccessibleInterface(keys);
    keys->setFocus(Qt::TabFocusReason);
    // Left takes one frequency step down, Up adds 0.1 dB, Shift+Up one Q step, each sent at once.
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_EQ(panel->bandSet().Band(6).Freq(), 950.0);
    EXPECT_EQ(lastSent(), bandCommand(false, 1, 6, "PARAMETRIC,950.0Hz,4.09,0.0dB"));
    QTest::keyClick(keys, Qt::Key_Up);
    EXPECT_NEAR(panel->bandSet().Band(6).Gain(), 0.1, 1e-9);
    QTest::keyClick(keys, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(panel->bandSet().Band(6).Q(), 4.33);
    // What the graph says follows the band as it changes.
    EXPECT_EQ(graph->text(QAccessible::Name), "输入 A 均衡响应曲线图");
    // Row 6 is described as band 5 with its type, frequency, signed gain and Q as they now stand.
    EXPECT_EQ(graph->text(QAccessible::Description), "第 5 频段，parametric，950 Hz，+0.1 dB，Q 4.33");

    // A band without gain stays at 0 dB under the graph's Up key.
    setBand(6, "NOTCH", 950, 0, 4.33);
    // Up on a notch leaves its gain at 0.
    QTest::keyClick(keys, Qt::Key_Up);
    EXPECT_EQ(panel->bandSet().Band(6).Gain(), 0.0);

    // Page Down and Page Up select the next and the previous band: with band 7 current and the
    // crossover bands bypassed, band 10 (8 and 9 do not exist), then 11, and back.
    panel->bandSet().SetBypass(kHighPassBand, true);
    panel->bandSet().SetBypass(kLowPassBand, true);
    panel->bandSet().SelectBand(7);
    QTest::keyClick(keys, Qt::Key_PageDown);
    EXPECT_EQ(panel->bandSet().CurrentBand(), 10);
    QTest::keyClick(keys, Qt::Key_PageDown);
    EXPECT_EQ(panel->bandSet().CurrentBand(), 11);
    QTest::keyClick(keys, Qt::Key_PageUp);
    EXPECT_EQ(panel->bandSet().CurrentBand(), 10);
    // With band 10 current the frame panelBand9 is highlighted, and the description numbers it 7.
    EXPECT_TRUE(find<QFrame>("panelBand9")->property("highlighted").toBool());
    EXPECT_TRUE(graph->text(QAccessible::Description).startsWith("第 7 频段，")) << graph->text(QAccessible::Description).toStdString();

    // Tab and Shift+Tab leave the graph: no key of the keyboard keeps the focus in it.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        keys->setFocus(Qt::TabFocusReason);
        QTest::keyClick(keys, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(keys->hasFocus()) << key;
        // Leaving the graph with Tab or Shift+Tab does not change the current band.
        EXPECT_EQ(panel->bandSet().CurrentBand(), 10) << key;
    }
}

TEST_F(DetailFixture, TheDspPanelFromTheKeyboard)
{
    auto* dsp = page->input(2).dsp;
    dsp->setFocus(Qt::TabFocusReason);
    // Return on the focused DSP button opens the panel and moves the keyboard into it.
    QTest::keyClick(dsp, Qt::Key_Return);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->shownChannel(), 2);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && panel->isAncestorOf(focused)) << "the keyboard goes into the panel";
    EXPECT_EQ(page->areaOf(focused), FocusArea::Panel);
    // The strips under the panel are out of the tab order; the DSP buttons above it are not.
    EXPECT_EQ(page->input(2).mute->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page->input(2).fader->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(page->input(2).dsp->focusPolicy(), Qt::TabFocus);

    // Escape in a field takes back what was typed first; with nothing to take back it closes the
    // panel, and the keyboard is back on the DSP button.
    QLineEdit* gain = find<QLineEdit>("dsp_gain_edit");
    gain->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(gain, "5");
    // The first Escape takes back the typed 5 and leaves the panel open; the second finds nothing
    // to take back and closes it, putting the strips back in the tab order.
    QTest::keyClick(gain, Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClick(gain, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(dsp->isChecked());
    EXPECT_TRUE(dsp->hasFocus());
    EXPECT_EQ(page->input(2).mute->focusPolicy(), Qt::TabFocus);
    EXPECT_TRUE(transport.sent.empty());

    // Escape from the graph and from the panel's buttons closes it as well.
    for (const char* name : {"PaintBox1", "btnDspEq"}) {
        QTest::keyClick(dsp, Qt::Key_Space);
        ASSERT_TRUE(panel->isVisible()) << name;
        QWidget* w = find<QWidget>(name);
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible()) << name;
        EXPECT_TRUE(dsp->hasFocus()) << name;
    }
}

TEST_F(DetailFixture, SwitchesReportTheirStateAndASliderSetFromOutsideIsSent)
{
    open(false, 2);
    // Both switches report to accessibility that they are checkable and whether they are checked.
    for (const char* name : {"btnDspEq", "btnPhanton"}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(find<QWidget>(name));
        EXPECT_TRUE(iface->state().checkable) << name;
        EXPECT_EQ(iface->state().checked, find<widgets::TSpeedButtonNoFrame>(name)->isChecked()) << name;
    }
    open(true, 2);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(find<QWidget>("btnDspComp"))->state().checkable);
    QAccessibleInterface* gain = QAccessible::queryAccessibleInterface(find<QSlider>("dsp_gain_trackbar"));
    ASSERT_NE(gain->valueInterface(), nullptr);
    // A value set through the slider's accessibility interface goes out as a drag would: −35
    // tenths is −3.5 dB, sent, stored and shown.
    gain->valueInterface()->setCurrentValue(-35);
    EXPECT_EQ(lastSent(), outputCommand(2, "inside_volume", "-3.5dB"));
    EXPECT_EQ(model.live.output(2).insideVolume(), -35);
    EXPECT_EQ(find<QLineEdit>("dsp_gain_edit")->text(), "-3.5");
}

TEST_F(DetailFixture, ATypeListIsNamedByItsLabelAndAClientsChoiceIsSent)
{
    open(true, 2);
    TypeList* type = find<TypeList>("cbType4");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(type);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    // Row 4 of an output is named band 3, the number of its peq key.
    EXPECT_EQ(iface->text(QAccessible::Name), "输出 2 频段 3 类型");
    EXPECT_EQ(iface->text(QAccessible::Value), type->currentText());

    // The value interface and a selection in the list, as clients choose an item.
    struct Case {
        const char* how;
        const char* item;
        std::function<void(int)> choose;
    };
    // Both routes a client may take must change the list, the band and the reported value and send
    // the band's command; each starts from a blank record.
    const Case cases[] = {
        {"value", "NOTCH", [&](int i) { iface->valueInterface()->setCurrentValue(i); }},
        {"selection", "LOW_SHELF",
         [&](int i) { type->view()->selectionModel()->select(type->model()->index(i, 0), QItemSelectionModel::ClearAndSelect); }},
    };
    for (const Case& c : cases) {
        acknowledgeAll();
        c.choose(type->findText(c.item));
        EXPECT_EQ(type->currentText(), c.item) << c.how;
        EXPECT_EQ(iface->text(QAccessible::Value), c.item) << c.how;
        EXPECT_EQ(panel->bandSet().Band(4).TypeName(), c.item) << c.how;
        EXPECT_TRUE(lastSent().starts_with(std::string("[TAVO_ZAX|parameter|output<2>.peq<3>=") + c.item + ","))
            << c.how << ": " << lastSent();
    }
}

TEST_F(DetailFixture, GainAndDelayFields)
{
    model.live.output(3).setInsideVolume(0);
    open(true, 3);
    // 20 dB is over an output's 12 dB limit, so 12 is set: slider 120, record 120, command 12.0dB.
    typeInto(find<QLineEdit>("dsp_gain_edit"), "20");
    EXPECT_EQ(find<QSlider>("dsp_gain_trackbar")->value(), 120);
    EXPECT_EQ(lastSent(), outputCommand(3, "inside_volume", "12.0dB"));
    EXPECT_EQ(model.live.output(3).insideVolume(), 120);
    acknowledgeAll();
    typeInto(find<QLineEdit>("dsp_gain_edit"), "12");
    EXPECT_TRUE(wire().empty()) << "the record holds it already";

    typeInto(find<QLineEdit>("dsp_delay_edit"), "1.5");
    EXPECT_EQ(lastSent(), outputCommand(3, "delay", "1.5ms"));
    EXPECT_EQ(model.live.output(3).delay(), 1500);
    // 400 ms is over the limit and held at 320 ms, 320000 microseconds in the record.
    typeInto(find<QLineEdit>("dsp_delay_edit"), "400");
    EXPECT_EQ(model.live.output(3).delay(), 320000);
    EXPECT_EQ(find<QLineEdit>("dsp_delay_edit")->text(), "320");
    acknowledgeAll();
    QLineEdit* delay = find<QLineEdit>("dsp_delay_edit");
    // PageDown takes the delay 1 ms down, 320000 to 319000.
    QTest::keyClick(delay, Qt::Key_PageDown);
    EXPECT_EQ(model.live.output(3).delay(), 319000);
    typeInto(delay, "x");
    // A refused entry is logged under its key handler's name, and the user is told nothing was
    // sent.
    EXPECT_TRUE(sink.contains("TForm1::dsp_delay_editKeyDown"));
    EXPECT_EQ(model.live.output(3).delay(), 319000);
    EXPECT_EQ(delay->text(), "319") << "a refused entry shows the device's value again";
    EXPECT_EQ(shown, QStringList{"“x”不是数字，未发送任何内容。"});
}

TEST_F(DetailFixture, CompressorFieldsClampStepAndSend)
{
    open(true, 2);
    struct Case {
        const char* field;
        const char* typed;
        Qt::Key key;
        const char* shown;
        const char* sent; // "" nothing
    };
    // Rows run in order on one channel, so each sees the record the rows before left: 3.03 after
    // ratio 3 sends nothing, and threshold −10.3 PageUp gives −10, which the record holds from the
    // start. The last ratio row stores 26, which the checks below read.
    const Case cases[] = {
        {"edtCompRatio", "4", Qt::Key_Return, "4", "[TAVO_ZAX|parameter|output<2>.comp.ratio=4]"},
        {"edtCompRatio", "3", Qt::Key_Return, "3.03", "[TAVO_ZAX|parameter|output<2>.comp.ratio=3.03]"},
        {"edtCompRatio", "3.03", Qt::Key_Return, "3.03", ""},
        {"edtCompRatio", "4", Qt::Key_Up, "3.84", "[TAVO_ZAX|parameter|output<2>.comp.ratio=3.84]"},
        {"edtCompThreshold", "-10.3", Qt::Key_PageUp, "-10", ""}, // the record holds −10 already
        {"edtCompThreshold", "-10", Qt::Key_PageUp, "-9.5", "[TAVO_ZAX|parameter|output<2>.comp.threshold=-9.5dB]"},
        {"edtCompThreshold", "-40", Qt::Key_Return, "-32", "[TAVO_ZAX|parameter|output<2>.comp.threshold=-32dB]"},
        {"edtCompGain", "24.9", Qt::Key_Return, "24", "[TAVO_ZAX|parameter|output<2>.comp.gain=24dB]"},
        {"edtCompGain", "x", Qt::Key_Return, "x", ""},
    };
    for (const Case& c : cases) {
        acknowledgeAll();
        typeInto(find<QLineEdit>(c.field), c.typed, c.key);
        EXPECT_EQ(find<QLineEdit>(c.field)->text(), QString::fromUtf8(c.shown)) << c.field << " " << c.typed;
        EXPECT_EQ(lastSent(), c.sent) << c.field << " " << c.typed;
    }
    // The model holds what the rows sent: ratio 26 from 4 Up, threshold −320 and gain 240 after
    // their clamps; the band set holds gain in dB.
    EXPECT_EQ(model.live.output(2).compRatio(), 26);
    EXPECT_EQ(model.live.output(2).compThreshold(), -320);
    EXPECT_EQ(model.live.output(2).compGain(), 240);
    EXPECT_EQ(panel->bandSet().CompGainDb, 24.0);
    // The gain field's refused x is logged under its key handler's name, and its text stays as
    // typed.
    EXPECT_TRUE(sink.contains("TForm1::edtCompGainKeyDown"));

    // Automatic time: on as the image starts; off shows and enables the stored times.
    acknowledgeAll();
    QCheckBox* automatic = find<QCheckBox>("cbCompAutoTime");
    EXPECT_TRUE(automatic->isChecked());
    QTest::mouseClick(automatic, Qt::LeftButton);
    EXPECT_TRUE(find<QLineEdit>("edtCompAttackTime")->isEnabled());
    EXPECT_EQ(lastSent(), outputCommand(2, "auto_comp", "off"));
    typeInto(find<QLineEdit>("edtCompReleaseTime"), "1234.5");
    EXPECT_EQ(find<QLineEdit>("edtCompReleaseTime")->text(), "1230");
    // Field and command both give release 1234.5 as 1230 ms.
    EXPECT_EQ(lastSent(), compCommand(2, "release_time", "1230ms"));
    acknowledgeAll();
    QTest::mouseClick(automatic, Qt::LeftButton);
    // Automatic time on again puts back the attack of 64 and locks the field.
    EXPECT_EQ(find<QLineEdit>("edtCompAttackTime")->text(), "64");
    EXPECT_FALSE(find<QLineEdit>("edtCompAttackTime")->isEnabled());
    EXPECT_EQ(lastSent(), outputCommand(2, "auto_comp", "on"));
}

TEST_F(DetailFixture, CompressorHandlesCommitThroughTheFields)
{
    open(true, 1);
    // The panel's compressor button and the strip's follow each other both ways, and each click
    // sends the command for its state.
    find<widgets::TSpeedButtonNoFrame>("btnDspComp")->performClick();
    EXPECT_EQ(lastSent(), outputCommand(1, "comp", "on"));
    EXPECT_TRUE(page->output(1).comp->isChecked()) << "the strip's compressor button follows";
    // And the other way round: the strip's button moves the panel's.
    acknowledgeAll();
    page->output(1).comp->performClick();
    EXPECT_FALSE(find<widgets::TSpeedButtonNoFrame>("btnDspComp")->isChecked());
    EXPECT_EQ(panel->bandSet().CompEnabled, 0);
    EXPECT_EQ(lastSent(), outputCommand(1, "comp", "off"));
    page->output(1).comp->performClick();
    EXPECT_TRUE(find<widgets::TSpeedButtonNoFrame>("btnDspComp")->isChecked());
    acknowledgeAll();
    // Painted first so the compressor graph's geometry follows the response graph's dB scale.
    paintedScales();
    CompressorGraph* g = panel->compressorGraph();
    const CompGeometry geo = g->geometry();
    // Ratio handle at input 0 (ratio 1, threshold −10, gain 0: output 0); level with the knee → ∞.
    const QPoint ratio(static_cast<int>(geo.xc(0)), static_cast<int>(geo.yc(0)));
    QTest::mousePress(g, Qt::LeftButton, {}, ratio);
    EXPECT_EQ(g->heldHandle(), CompHandle::Ratio);
    // Dragging the ratio handle down to the knee's level makes slope 0: ratio is stored as 0, the
    // field shows its text for that and the wire gets its own form of it.
    QTest::mouseMove(g, QPoint(ratio.x(), static_cast<int>(geo.yc(-10))));
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(ratio.x(), static_cast<int>(geo.yc(-10))));
    EXPECT_EQ(find<QLineEdit>("edtCompRatio")->text(), QString::fromUtf8("\xE2\x88\x9E"));
    EXPECT_EQ(model.live.output(1).compRatio(), 0);
    EXPECT_EQ(lastSent(), compCommand(1, "ratio", "\xA1\xDE"));
    ASSERT_FALSE(recorder.edits.empty());
    EXPECT_EQ(recorder.edits.back().key, "output<1>.comp.ratio");
    // An edit after the release opens a new group, so the drag's group was closed on release.
    edits.edit("output<1>.comp.ratio", "2", true);
    EXPECT_NE(recorder.edits.back().group, recorder.edits[recorder.edits.size() - 2].group) << "the release ended the drag";
}

TEST_F(DetailFixture, APasteAndItsUndoAreShownWhereverTheChannelIsShown)
{
    // The history follows the edit feed so the paste can be undone as one step.
    changes::EditHistory history(edits);
    open(false, 2); // its third parametric band is the panel's fourth row
    const QString before = find<BandField>("edtFreq4")->text();
    {
        // Both edits share one Paste group, closed when the scope ends.
        const auto group = edits.group(Origin::Paste, "Paste Input A onto Input B");
        edits.edit("input<2>.peq<3>", "PARAMETRIC,2500.0Hz,2.00,-4.5dB");
        edits.edit("input<2>.eq", "off");
    }
    // The panel shows the pasted band in row 4 and its EQ switch off.
    EXPECT_EQ(find<BandField>("edtFreq4")->text(), "2500");
    EXPECT_FALSE(find<widgets::TSpeedButtonNoFrame>("btnDspEq")->isChecked());
    EXPECT_FALSE(page->input(2).eq->isChecked()) << "and so does the strip";

    // Undo reverts both edits of the group, and panel and strip show the earlier values.
    ASSERT_EQ(history.undo().applied, 2u);
    EXPECT_EQ(find<BandField>("edtFreq4")->text(), before);
    EXPECT_TRUE(find<widgets::TSpeedButtonNoFrame>("btnDspEq")->isChecked());
    EXPECT_TRUE(page->input(2).eq->isChecked());
}

TEST_F(DetailFixture, DeviceSideChangesAreShownWithoutSending)
{
    open(true, 4);
    // Four device messages in one batch, handled on the channel's next reply tick.
    link.channel().replyBatch(buildReplyBatch({{1, "[output<4>.peq<2>=PARAMETRIC,2500.0Hz,2.05,-4.5dB]"},
                                               {2, "[output<4>.comp.threshold=-20.5dB]"},
                                               {3, "[output<4>.delay=2.5ms]"},
                                               {4, "[output<4>.eq=off]"}}));
    link.channel().replyTimerTick();
    EXPECT_EQ(find<BandField>("edtFreq3")->text(), "2500");
    EXPECT_EQ(find<BandField>("edtQ3")->text(), "2.05");
    EXPECT_EQ(find<BandField>("edtGain3")->text(), "-4.5");
    EXPECT_EQ(find<QLineEdit>("edtCompThreshold")->text(), "-20.5");
    EXPECT_EQ(panel->bandSet().CompThresholdDb, -20.5);
    EXPECT_EQ(find<QLineEdit>("dsp_delay_edit")->text(), "2.5");
    EXPECT_FALSE(find<widgets::TSpeedButtonNoFrame>("btnDspEq")->isChecked());
    // The one text sent is the acknowledgement, carrying the batch's last message id.
    EXPECT_EQ(transport.texts(), std::vector<std::string>{"[TAVO_ZAX|reply|config.action.syn_msg_id=4]"})
        << "the acknowledgement only";
    EXPECT_TRUE(link.channel().queue().empty());
    ASSERT_EQ(recorder.edits.size(), 4u);
    for (const Change& c : recorder.edits)
        EXPECT_EQ(c.origin, Origin::Device) << c.key << ": nothing edited on this side";
}

TEST_F(DetailFixture, ResetSendsTheStartBandsAndTheCompressorDefaults)
{
    model.live.output(5).setCompRatio(25);
    model.live.output(5).setCompGain(30);
    open(true, 5);
    // Reset sends the start bands and the compressor defaults, skipping values the record already
    // holds.
    find<widgets::TSpeedButtonNoFrame>("btnDspResetEQ")->performClick();
    const auto w = wire();
    EXPECT_NE(std::find(w.begin(), w.end(), bandCommand(true, 5, 3, "PARAMETRIC,100.0Hz,4.09,0.0dB")), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), compCommand(5, "ratio", "1")), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), compCommand(5, "gain", "0dB")), w.end());
    EXPECT_EQ(std::find(w.begin(), w.end(), compCommand(5, "threshold", "-10dB")), w.end())
        << "the threshold held its default already";
    // Ratio 1 is stored as 100.
    EXPECT_EQ(model.live.output(5).compRatio(), 100);
    EXPECT_EQ(find<QLineEdit>("edtCompRatio")->text(), "1");
}

} // namespace

namespace {

TEST_F(DetailFixture, EveryControlHasItsOwnNameAndBandsWorkFromTheKeyboard)
{
    open(true, 2);
    // Every control a user operates has an accessible name, unique in the panel.
    QSet<QString> names;
    // Only controls a user can reach are checked: focusable, not labels, visible in the panel.
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(w) || !w->isVisibleTo(panel))
            continue;
        const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << w->objectName().toStdString();
        const QString name = w->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        // A name seen twice fails, so no two controls share a name.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_TRUE(names.contains("输出 2 频段 7 类型"));
    EXPECT_TRUE(names.contains("输出 2 高通 旁通"));

    // A type list and a bypass box by keys alone.
    TypeList* type = find<TypeList>("cbType4");
    type->setFocus();
    // Down on the list moves to the next type, LOW_SHELF, and sends it as a pick would; focusing
    // the control also makes its band current.
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(type->currentText(), "LOW_SHELF");
    EXPECT_EQ(panel->bandSet().Band(4).TypeName(), "LOW_SHELF");
    EXPECT_TRUE(lastSent().starts_with("[TAVO_ZAX|parameter|output<2>.peq<3>=LOW_SHELF,"));
    EXPECT_EQ(panel->bandSet().CurrentBand(), 4) << "focus on a band's control selects the band";
    acknowledgeAll();
    dsp::BypassBox* bypass = find<dsp::BypassBox>("cbBypass4");
    bypass->setFocus();
    // Space toggles the bypass box and sends the bypass command.
    QTest::keyClick(bypass, Qt::Key_Space);
    EXPECT_EQ(lastSent(), bandBypassCommand(true, 2, 4, true));
}

} // namespace

namespace {

// Whether a pixel is (mostly) the curves' light blue rather than the background or the grid.
bool curveColoured(QRgb p) { return qBlue(p) > 200 && qGreen(p) > 150 && qRed(p) > 120 && qRed(p) < 220; }

TEST_F(DetailFixture, CompressorGraphBendsOnlyWhenTheCompressorIsOn)
{
    model.live.output(6).setCompRatio(25);
    model.live.output(6).setCompThreshold(-180);
    model.live.output(6).setCompGain(30);
    open(true, 6);
    paintedScales();
    CompressorGraph* g = panel->compressorGraph();
    const CompGeometry geo = g->geometry();
    // Paints the compressor graph into an image of its size, as the screen would.
    auto shot = [g] {
        QImage img(g->size(), QImage::Format_RGB32);
        QPainter p(&img);
        g->paintGraph(p);
        return img;
    };
    // Pixel of an input and output level on the compressor graph, truncated like a mouse position.
    auto at = [&geo](double in, double out) { return QPoint(static_cast<int>(geo.xc(in)), static_cast<int>(geo.yc(out))); };
    // Off: the unity line whatever ratio, threshold and gain; the knee handle where the bent curve has it.
    QImage off = shot();
    EXPECT_TRUE(curveColoured(off.pixel(at(-27, -27))));
    EXPECT_FALSE(curveColoured(off.pixel(at(-27, -24))));
    // The knee handle is drawn white at input −18 (threshold −180 tenths), output −15 (gain 3 dB),
    // while the compressor is off and the curve is the unity line.
    EXPECT_EQ(QColor(off.pixel(at(-18, -15))), QColor(Qt::white));
    // On: input −27 comes out at −24 (3 dB of gain below the knee).
    find<widgets::TSpeedButtonNoFrame>("btnDspComp")->performClick();
    QImage on = shot();
    EXPECT_TRUE(curveColoured(on.pixel(at(-27, -24))));
    EXPECT_FALSE(curveColoured(on.pixel(at(-27, -27)))) << "the unity line is only the thin grid line";
}

TEST_F(DetailFixture, CurvesStopAtTheLowestGridLine)
{
    open(false, 3);
    setBand(4, "NOTCH", 1000, 0, 0.27); // a deep, wide stop band
    panel->bandSet().SelectBand(0);      // no shaded area
    const GraphScales& s = paintedScales();
    QImage img(panel->responseGraph()->size(), QImage::Format_RGB32);
    QPainter p(&img);
    panel->responseGraph()->paintGraph(p);
    p.end();
    const int x = static_cast<int>(s.x(1000));
    // At 1000 Hz the curve must touch the −18 dB line within a pixel either side.
    bool onLowestLine = false;
    for (int y = static_cast<int>(s.y(-18)) - 1; y <= static_cast<int>(s.y(-18)) + 1; ++y)
        onLowestLine = onLowestLine || curveColoured(img.pixel(x, y));
    EXPECT_TRUE(onLowestLine);
    // From three pixels under that line to the image's bottom nothing may be curve-coloured, so
    // the notch's depth is cut at the line.
    for (int y = static_cast<int>(s.y(-18)) + 3; y < img.height(); ++y)
        EXPECT_FALSE(curveColoured(img.pixel(x, y))) << "below the −18 dB line at y " << y;
}

} // namespace

// An equaliser file goes into the shown channel only after the report is confirmed, through the
// edit path; the channel's bands written back out read as the same filters.
TEST_F(DetailFixture, EqualiserFilesAreImportedAfterTheReportAndExported)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("room.txt"), out = dir.filePath("out.txt");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Preamp: -3 dB\nFilter 1: ON PK Fc 80 Hz Gain -6 dB Q 3\nFilter 2: ON HP Fc 30 Hz\n");
    f.close();
    open(true, 2);
    QStringList reports, notes;
    bool confirm = false;
    EqFileActions& files = panel->eqFiles();
    // The file choice, the report and the messages go to recorders, so the test answers without
    // dialogs; confirm decides the report's answer.
    files.chooseFile = [&](bool save) {
        return std::make_optional(std::make_pair(save ? out : in, EqFileActions::Format::Configuration));
    };
    files.confirmImport = [&](const QString& r) {
        reports << r;
        return confirm;
    };
    files.showMessage = [&](const QString& m) { notes << m; };

    files.importEq(); // cancelled at the report: nothing is sent
    // The import may run a fit, so the test waits for it to end before checking the report.
    ASSERT_TRUE(zax::test::waitFor([&] { return !files.fitting(); }));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("第 2 行，保留：PK 80 Hz -6 dB Q 3")) << reports[0].toStdString();
    EXPECT_TRUE(recorder.edits.empty());
    EXPECT_TRUE(wire().empty());

    confirm = true;
    QWidget* keys = panel->responseGraph();
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(zax::test::waitFor([&] { return reports.size() == 2; }));
    const BandRecord peq1 = model.live.output(2).band(1);
    // Filter 1 goes to peq 1 as type code 1 at 80 Hz (8000 hundredths) and −6 dB (−60 tenths);
    // preamp −3 dB becomes inside volume −30.
    EXPECT_EQ(peq1.type, 1);
    EXPECT_EQ(peq1.frequency, 8000u);
    EXPECT_EQ(peq1.gain, -60);
    EXPECT_EQ(model.live.output(2).insideVolume(), -30);
    // The panel shows peq 1 in row 2.
    EXPECT_EQ(panel->bandSet().Band(2).Freq(), 80.0) << "the panel shows the imported bands";
    const auto sent = wire();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "[TAVO_ZAX|parameter|output<2>.peq<1>=PARAMETRIC,80.0Hz,3.00,-6.0dB]"),
              sent.end());

    // Export writes the preamp and both filters back in the file's filter form, with no message.
    files.exportEq();
    EXPECT_TRUE(notes.isEmpty()) << notes.join('\n').toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.startsWith("Preamp: -3 dB\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Filter: ON PK Fc 80 Hz Gain -6 dB Q 3\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Filter: ON HP Fc 30 Hz\n")) << text.toStdString();

    // A file it cannot read changes nothing and says which line.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Filter 1: ON PK Fc 90 Hz Gain x dB Q 3\n");
    f.close();
    acknowledgeAll();
    files.importEq();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains("第 1 行：Gain 不是数字：“x”")) << notes[0].toStdString();
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(model.live.output(2).band(1).frequency, 8000u);

    // Nor does one with more filters than a fit takes, or two blocks for the channel chosen.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 201 filters, one more than a fit takes.
    for (int i = 1; i <= 201; ++i)
        f.write(QString("Filter %1: ON PK Fc %2 Hz Gain -1 dB Q 4\n").arg(i).arg(20 + i).toUtf8());
    f.close();
    files.importEq();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[1].contains("该块有 201 个滤波器，一次拟合最多 200 个")) << notes[1].toStdString();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Channel: L\nFilter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\nChannel: R\nPreamp: -1 dB\nChannel: L\nPreamp: -2 dB\n");
    f.close();
    files.chooseBlock = [](const QStringList& blocks) { return std::make_optional(blocks.first()); };
    files.importEq();
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes[2].contains("有两个块都属于通道“L”，分别在第 1 行和第 5 行")) << notes[2].toStdString();
    EXPECT_FALSE(files.fitting());
    EXPECT_TRUE(wire().empty());
}

// The fit runs on a thread of its own: the window keeps running, shows the fit's progress once it
// takes a moment, and its Cancel ends the fit with nothing sent. A fit let go is one step to undo.
TEST_F(DetailFixture, AnEqualiserFitRunsBesideTheWindowWithProgressAndCancel)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("room.txt");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Preamp: -3 dB\nFilter 1: ON PK Fc 80 Hz Gain -6 dB Q 3\nFilter 2: ON PK Fc 900 Hz Gain 2 dB Q 1\n");
    f.close();
    open(true, 2);
    EqFileActions& files = panel->eqFiles();
    QStringList reports;
    files.chooseFile = [&](bool) { return std::make_optional(std::make_pair(in, EqFileActions::Format::Generic)); };
    files.confirmImport = [&](const QString& r) {
        reports << r;
        return true;
    };
    // release lets the held fit go on and sawCancel records that it saw the stop; both are written
    // on the fit thread and read on the test's.
    std::atomic<bool> release{false}, sawCancel{false};
    std::atomic<std::thread::id> fitThread{};
    // A fit held until the test lets it go or cancels it (at most 10 s).
    files.runFit = [&](const exchange::FilterBlock& block, exchange::ChannelRef channel, const exchange::FitControl& control)
        -> std::optional<exchange::EqFit> {
        // Records its thread, reports half done, then waits in 1 ms sleeps, at most 10000, until
        // released or stopped; a stop returns no fit, a release runs fitBlock on the block.
        fitThread = std::this_thread::get_id();
        control.report(0.5);
        for (int i = 0; i < 10000 && !release && !control.stopped(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (control.stopped()) {
            sawCancel = true;
            return std::nullopt;
        }
        return exchange::fitBlock(block, channel, control);
    };

    // importEq returns while the fit runs, so fitting is true straight after.
    files.importEq();
    EXPECT_TRUE(files.fitting());
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(zax::test::waitFor([&] {
        progress = panel->findChild<QProgressDialog*>("dlgEqFitProgress");
        // Progress 0.5 shows as 500 in the dialog.
        return progress && progress->isVisible() && progress->value() == 500;
    })) << "no progress shown while the fit runs";
    // The fit ran on a thread other than the test's.
    EXPECT_NE(fitThread.load(), std::this_thread::get_id());
    EXPECT_TRUE(progress->isModal()) << "the window takes no edits meanwhile";
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // Cancel stops the fit: it returns nothing, no report is asked, nothing is edited or sent, and
    // the dialog is gone.
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(zax::test::waitFor([&] { return !files.fitting(); }));
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(recorder.edits.empty());
    EXPECT_TRUE(wire().empty());
    EXPECT_EQ(panel->findChild<QProgressDialog*>("dlgEqFitProgress"), nullptr);

    // With release set the fit passes its wait and completes; every edit of the import shares one
    // Import group, one step to undo.
    release = true;
    files.importEq();
    ASSERT_TRUE(zax::test::waitFor([&] { return !files.fitting(); }));
    ASSERT_EQ(reports.size(), 1);
    ASSERT_FALSE(recorder.edits.empty());
    for (const Change& c : recorder.edits) {
        EXPECT_EQ(c.origin, Origin::Import) << c.key;
        EXPECT_EQ(c.group, recorder.edits.front().group) << c.key << ": one import, one step";
    }
    EXPECT_EQ(model.live.output(2).band(1).frequency, 8000u);
}
