// The console window linked to a simulated device over UDP: a fader moved in the console changes
// the device, a change made on the device moves the fader.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/ResponseGraph.h"
#include "protocol/FilterTypes.h"
#include "widgets/TSpeedButtonNoFrame.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QTest>

using namespace zax;
using namespace zax::test;

// Each test gets its own devsim simulator and a window linked only to it; SetUp stops the test
// when the fixture does not see the link within its 20-second wait.
struct ConsoleEndToEnd : AppFixture {
    Devsim sim;

    void SetUp() override { ASSERT_TRUE(startLinkedTo(sim)); }
};

TEST_F(ConsoleEndToEnd, AFaderMovesTheDeviceAndTheDeviceMovesAFader)
{
    console::OperatorPage& page = form->operatorPage();
    // Fader values are tenths of a dB, so -123 stands for -12.3 dB, which zaxctl then reads back
    // from the simulator as "-12.3dB".
    page.input(1).fader->setValue(-123);
    // Waiting until no command is pending means the simulator already holds the change before
    // zaxctl asks for it.
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=-12.3dB");

    // The change is made on the simulator itself, so only the path from device to console can move
    // output 2's fader to -60, that is -6.0 dB.
    sim.command("change output<2>.volume=-6.0dB");
    EXPECT_TRUE(waitFor([&] { return page.output(2).fader->value() == -60; }, 10000))
        << "the fader stayed at " << page.output(2).fader->value();
    EXPECT_EQ(page.output(2).level->text(), "-6.0");
}

TEST_F(ConsoleEndToEnd, DraggingAnEqualiserMarkerChangesTheDevicesBand)
{
    console::OperatorPage& page = form->operatorPage();
    page.input(1).dsp->performClick();
    auto* panel = page.findChild<graphs::DspDetailPanel*>("pnlDspDetail");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->shownChannel(), 1);
    graphs::ResponseGraph* g = panel->responseGraph();
    QImage img(g->size(), QImage::Format_RGB32);
    QPainter painter(&img);
    // Painting once into an offscreen image gives the graph's scales the widget's current size;
    // the marker positions computed from s below depend on them.
    g->paintGraph(painter); // the scales of its size
    painter.end();
    const graphs::GraphScales& s = g->scales();
    // The marker of Band(4) is dragged, and the result is then read from band 3 of the live model
    // and from peq<3> of the device.
    const Coefficient& band = panel->bandSet().Band(4);
    const QPoint from(static_cast<int>(s.x(band.Freq())), static_cast<int>(s.y(band.Gain())));
    const QPoint to(static_cast<int>(s.x(2500)), static_cast<int>(s.y(7.5)));
    QTest::mousePress(g, Qt::LeftButton, {}, from);
    // The midpoint move makes the drag pass through a position between the marker and its target
    // before the release.
    QTest::mouseMove(g, (from + to) / 2);
    QTest::mouseMove(g, to);
    QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));

    const BandRecord r = form->model().live.input(1).band(3);
    // Gain is kept in tenths of a dB, so the expected value is the graph's gain at the release
    // height times 10, rounded: a gain of 7.5 there gives 75.
    EXPECT_EQ(r.gain, static_cast<std::int16_t>(std::lround(s.gainAt(to.y()) * 10)));
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.peq<3>"),
              QString::fromStdString("input<1>.peq<3>=" + formatFilterText("PARAMETRIC", r.frequency, r.q, r.gain)));
}

TEST_F(ConsoleEndToEnd, AFaderDraggedInTheWindowIsUndoneWithCtrlZ)
{
    console::OperatorPage& page = form->operatorPage();
    // The link's first read of the device starts the history of this device.
    ASSERT_TRUE(waitFor([&] { return !form->runtime().actions().status().presetReadPending; }, 10000));
    // Read after the first preset read has finished, so this is the value the undo must bring
    // back.
    const QString before = zaxctlGet(sim.ip(), "input<2>.volume");
    console::Fader* fader = page.input(2).fader;
    const int start = fader->value();
    // The window is made active, and the test waits for that, before the Ctrl+Z below is sent to
    // the fader.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    fader->setFocus();
    // Pressing the slider around the three values lets one Ctrl+Z go back to start, not just to
    // the -18.0 dB step.
    fader->setSliderDown(true); // one drag through three positions
    for (int p : {-100, -180, -245})
        fader->setValue(p);
    fader->setSliderDown(false);
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));
    ASSERT_EQ(zaxctlGet(sim.ip(), "input<2>.volume"), "input<2>.volume=-24.5dB");
    auto* undo = form->findChild<QWidget*>("btnUndo");
    ASSERT_NE(undo, nullptr);
    // The undo button's accessible name must name the fader of input B, the strip of input(2).
    EXPECT_TRUE(waitFor([&] { return undo->accessibleName() == "撤销 输入 B 推子"; }, 2000))
        << undo->accessibleName().toStdString();

    QTest::keyClick(fader, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fader->value(), start) << "the strip shows the value undone";
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));
    // After the undo the device holds what it held before the drag.
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<2>.volume"), before);
}
