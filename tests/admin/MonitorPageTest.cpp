// The power monitor on the offscreen platform: the rows a keep-alive answer fills, and the chart
// of the rail chosen by a click.
#include "AdminUiFixture.h"

#include "admin/SupplyMonitor.h"
#include "admin/ui/MonitorPage.h"
#include "admin/ui/RailChart.h"
#include "device/DeviceSignals.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QTest>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <memory>

using namespace zax;
using namespace zax::admin;

namespace {

struct MonitorPageTest : test::AdminUiFixture {
    std::unique_ptr<MonitorPage> page;

    void SetUp() override
    {
        page = std::make_unique<MonitorPage>(services);
        // The page is shown at a fixed size so that clicks reach its labels and visibility checks
        // can hold.
        page->resize(1200, 600);
        page->show();
        link.channel().resetForConnection();
    }

    QLabel* label(const char* name) const
    {
        auto* l = page->findChild<QLabel*>(name);
        EXPECT_TRUE(l) << name;
        return l;
    }

    // A keep-alive answer with these present readings, through the link as the device sends it.
    void status(std::initializer_list<std::pair<int, float>> readings)
    {
        NotStorageCmd s;
        s.setPresetByte(1);
        for (auto [rail, value] : readings)
            s.setSupply(0, rail, value);
        link.channel().keepAliveAnswer(s);
    }
};

QList<QPointF> points(const QLineSeries* s)
{
    return s->points();
}

} // namespace

TEST_F(MonitorPageTest, RowsShowVoltagesAndEstimatedCurrents)
{
    // Voltages arrive in millivolts and show as volts with two decimals and a trailing space, so
    // 5012 reads 5.01. Current labels show whole milliamps, and 20, 10 and 170 appear although
    // only 200 and -3 were sent.
    status({{kRail5vd, 5012.0f}, {kRail8vdCurrent, 200.0f}, {kRailX16vCurrent, -3.0f}, {kRail48vp, 47960.0f}});
    const struct {
        const char* label;
        const char* text;
    } cases[] = {
        {"lbl5Vd", "5.01 "},  {"lbl48Vp", "47.96 "}, {"lbl3_3mA", "20 "},  {"lbl5mAd", "10 "},
        {"lbl8mAd", "200 "},  {"lbl3_3mAd", "170 "}, {"lbl_12mAa", "0 "}, {"lbl_16mAa", "0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(label(c.label)->text(), QString::fromUtf8(c.text)) << c.label;
    EXPECT_EQ(label("Label48")->text(), "Voltage(V)");
    EXPECT_EQ(label("Label49")->text(), "Current(mA)");
}

TEST_F(MonitorPageTest, EveryRowOfTheSimulatedDeviceShowsItsRailWithinItsLimits)
{
    // The simulator's identity block and a status of its own: the negative rails read below zero,
    // and each row's limit pair (numbered apart from the rails) brackets what the row shows.
    const device::DeviceOptions options;
    model.info = device::makeInfoBlock(options);
    // Three simulated moments, each sent as its own keep-alive answer, so every row is checked
    // more than once.
    for (const std::int64_t ms : {0, 1'000, 20'000}) {
        NotStorageCmd s = device::makeStatus(model, options, ms);
        s.setPresetByte(1);
        link.channel().keepAliveAnswer(s);
        for (const MonitorRow& row : monitorRows()) {
            const QString shown = label(std::string(row.voltageLabel).c_str())->text();
            // The label text is parsed back to volts so that its sign and its limits can be
            // compared as numbers.
            const auto volts = voltageFromLabel(shown.toStdString());
            ASSERT_TRUE(volts) << row.caption << " shows " << shown.toStdString();
            EXPECT_EQ(*volts < 0, row.caption.starts_with('-')) << row.caption << " shows " << shown.toStdString();
            const RailLimits limits = railLimits(model.info, row);
            EXPECT_LT(limits.lowerV, limits.upperV) << row.caption;
            EXPECT_GT(*volts, limits.lowerV) << row.caption << " shows " << shown.toStdString();
            EXPECT_LT(*volts, limits.upperV) << row.caption << " shows " << shown.toStdString();
            // For each rail, the maximum reading in the status must not fall below its minimum.
            EXPECT_GE(supplyValue(s, SupplyGroup::Maximum, row.voltageRail),
                      supplyValue(s, SupplyGroup::Minimum, row.voltageRail))
                << row.caption;
        }
    }
}

TEST_F(MonitorPageTest, AClickChartsTheRailBetweenItsLimitsAndEachStatusAddsOnePoint)
{
    // Limits are set in millivolts, upper first, before the click, because the click reads them;
    // until a rail is chosen the axis keeps its default of 4 to 6.
    model.info.setSupplyLimits(11, 52000.0f, 44000.0f); // the 48 V pair
    RailChart& chart = page->chart();
    EXPECT_DOUBLE_EQ(chart.leftAxis()->min(), 4.0);
    EXPECT_DOUBLE_EQ(chart.leftAxis()->max(), 6.0);
    status({{kRail48vp, 47900.0f}});
    EXPECT_EQ(chart.readings()->count(), 0) << "nothing is charted before a rail is chosen";

    // Clicking a label charts its rail. The vertical axis pads the limits by half their gap, so 44
    // to 52 V gives 40 to 56. Each limit line is filled with 100 points at x 0 to 99, while the
    // readings stay empty until the next status.
    QTest::mouseClick(label("lbl48Vp"), Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QWidget*>("shape_active_adc")->isVisible());
    EXPECT_DOUBLE_EQ(chart.leftAxis()->min(), 40.0);
    EXPECT_DOUBLE_EQ(chart.leftAxis()->max(), 56.0);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->min(), 0.0);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->max(), 100.0);
    ASSERT_EQ(chart.upperLimit()->count(), 100);
    ASSERT_EQ(chart.lowerLimit()->count(), 100);
    for (const QPointF& p : points(chart.upperLimit()))
        EXPECT_DOUBLE_EQ(p.y(), 52.0);
    for (const QPointF& p : points(chart.lowerLimit()))
        EXPECT_DOUBLE_EQ(p.y(), 44.0);
    EXPECT_EQ(chart.readings()->count(), 0);

    status({{kRail48vp, 47900.0f}});
    status({{kRail48vp, 48012.0f}});
    // Each status adds one reading and one point to each limit line at the next x, 100 then 101.
    // The 100-wide bottom axis scrolls to end one past it, giving 2 to 102.
    ASSERT_EQ(chart.readings()->count(), 2);
    // The chart takes the number the label shows, rounded to its two decimals.
    EXPECT_EQ(chart.readings()->at(0), QPointF(100, 47.9));
    EXPECT_EQ(chart.readings()->at(1), QPointF(101, 48.01));
    EXPECT_EQ(chart.upperLimit()->count(), 102);
    EXPECT_EQ(chart.upperLimit()->at(101), QPointF(101, 52.0));
    EXPECT_EQ(chart.lowerLimit()->at(101), QPointF(101, 44.0));
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->min(), 2.0);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->max(), 102.0);

    // Another rail starts the chart afresh.
    model.info.setSupplyLimits(2, 5250.0f, 4750.0f);
    QTest::mouseClick(label("lbl5Vd"), Qt::LeftButton);
    EXPECT_EQ(chart.readings()->count(), 0);
    EXPECT_EQ(chart.upperLimit()->count(), 100);
    EXPECT_NEAR(chart.leftAxis()->min(), 4.5, 1e-6);
    EXPECT_NEAR(chart.leftAxis()->max(), 5.5, 1e-6);
    EXPECT_DOUBLE_EQ(chart.bottomAxis()->min(), 0.0);
}

TEST_F(MonitorPageTest, AReadingThatIsNoNumberLeavesTheChartAndIsLogged)
{
    model.info.setSupplyLimits(2, 5250.0f, 4750.0f);
    QTest::mouseClick(label("lbl5Vd"), Qt::LeftButton);
    status({{kRail5vd, 5000.0f}});
    // A NaN reading adds no point to the readings or the limit lines, so one good status leaves
    // one reading and 101 limit points, and the sink must name TForm1::ProcessVote.
    status({{kRail5vd, std::nanf("")}});
    EXPECT_EQ(page->chart().readings()->count(), 1);
    EXPECT_EQ(page->chart().upperLimit()->count(), 101);
    EXPECT_TRUE(sink.contains("TForm1::ProcessVote"));
}

TEST_F(MonitorPageTest, AssistiveTechnologyChoosesARailByItsPressAction)
{
    model.info.setSupplyLimits(13, 12600.0f, 11400.0f); // 12 V
    status({{kRail12va, 12010.0f}});
    // The label is exposed as a button named after its rail. Its value is the shown voltage
    // without the trailing space, and its checked state marks the charted row.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label("lbl12Va"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), "12Va电压");
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Value), "12.01");
    EXPECT_FALSE(a->state().checked);
    ASSERT_TRUE(a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(a->state().checked);
    EXPECT_EQ(page->chartedRow(), monitorRowByLabel("lbl12Va"));
    // Limits of 11.4 to 12.6 V have a gap of 1.2, so the axis top is 12.6 + 0.6 = 13.2.
    EXPECT_NEAR(page->chart().leftAxis()->max(), 13.2, 1e-6);

    // The keyboard does the same.
    QLabel* minus12 = label("lbl_12Va");
    minus12->setFocus();
    // Space on the focused label charts that rail and clears the checked state of the row charted
    // before.
    QTest::keyClick(minus12, Qt::Key_Space);
    EXPECT_EQ(page->chartedRow(), monitorRowByLabel("lbl_12Va"));
    EXPECT_FALSE(a->state().checked);
}
