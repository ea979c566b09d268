// Linked channels in the console window against a simulated device over UDP: outputs 1 and 2
// linked by their equaliser in the window, a band of output 1 dragged on its response graph, and
// zaxctl reads the same band from output 2 of the device.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "changes/ChannelLinker.h"
#include "console/ui/LinkDialog.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/ResponseGraph.h"
#include "protocol/FilterTypes.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <QTest>

using namespace zax;
using namespace zax::test;

// One simulator, with the window linked to it by startLinkedTo before each test.
struct LinkedStripsEndToEnd : AppFixture {
    Devsim sim;

    void SetUp() override { ASSERT_TRUE(startLinkedTo(sim)); }
};

TEST_F(LinkedStripsEndToEnd, ABandDraggedOnOutput1ReachesOutput2OfTheDevice)
{
    console::OperatorPage& page = form->operatorPage();
    // Replaces the link dialog: it ticks member 2 and only the Equaliser field, then returns true
    // to accept.
    page.execLinkDialog = [](console::LinkDialog& d) {
        d.memberBox(2)->setChecked(true);
        for (changes::LinkField f : changes::kLinkFields)
            if (QCheckBox* box = d.fieldBox(f))
                box->setChecked(f == changes::LinkField::Equaliser);
        return true;
    };
    // The menu is opened at the horizontal middle of output 1's strip.
    QMenu* menu = page.popupMenuAt(page.geometry().outputLeft(1) + console::kStripWidth / 2);
    QAction* linkWith = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == "LinkWith1")
            linkWith = a;
    ASSERT_NE(linkWith, nullptr);
    linkWith->trigger();
    ASSERT_EQ(form->linker().groups().groups().size(), 1u);

    page.output(1).dsp->performClick();
    auto* panel = page.findChild<graphs::DspDetailPanel*>("pnlDspDetail");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->shownChannel(), 101);
    auto* linkLine = panel->findChild<QLabel*>("lblDSPLinks");
    ASSERT_NE(linkLine, nullptr);
    EXPECT_TRUE(linkLine->isVisible());
    EXPECT_TRUE(linkLine->text().contains("2")) << linkLine->text().toStdString();

    graphs::ResponseGraph* g = panel->responseGraph();
    // The graph is painted once onto an off-screen image before its scales are read.
    QImage img(g->size(), QImage::Format_RGB32);
    QPainter painter(&img);
    g->paintGraph(painter);
    painter.end();
    const graphs::GraphScales& s = g->scales();
    const Coefficient& band = panel->bandSet().Band(4);
    // The drag starts at band 4's point on the graph and ends at 3150 Hz and -6.5 dB. It goes
    // through a midpoint so that moves arrive between press and release.
    const QPoint from(static_cast<int>(s.x(band.Freq())), static_cast<int>(s.y(band.Gain())));
    const QPoint to(static_cast<int>(s.x(3150)), static_cast<int>(s.y(-6.5)));
    QTest::mousePress(g, Qt::LeftButton, {}, from);
    QTest::mouseMove(g, (from + to) / 2);
    QTest::mouseMove(g, to);
    QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000));

    const BandRecord r = form->model().live.output(1).band(3);
    // Gain is kept in tenths of a dB and taken from the pixel row the drag ended on. If that row
    // maps back to exactly -6.5 dB, the gain is -65.
    EXPECT_EQ(r.gain, static_cast<std::int16_t>(std::lround(s.gainAt(to.y()) * 10)));
    const std::string text = formatFilterText("PARAMETRIC", r.frequency, r.q, r.gain);
    EXPECT_EQ(zaxctlGet(sim.ip(), "output<2>.peq<3>"), QString::fromStdString("output<2>.peq<3>=" + text));
    // Output 3 is not in the link group, so its band must differ.
    EXPECT_NE(zaxctlGet(sim.ip(), "output<3>.peq<3>"), QString::fromStdString("output<3>.peq<3>=" + text));

    // the link is the console's: kept in its settings under the device's MAC, back after a restart
    const QString device = QString::fromStdString(form->linker().device());
    ASSERT_FALSE(device.isEmpty());
    // A fresh AppSettings on the same ini file reads the group stored under the device's MAC, as a
    // restart would.
    EXPECT_EQ(platform::AppSettings(dir.filePath("ZAX.ini")).linkGroups(device), "output 1/2 eq relative 0/0");
}
