/*
 * Drives the main window built by AppFixture's makeForm, whose true argument gives the
 * developer-machine set-up: named controls and header texts, page switching by left and right
 * presses, the reading of the device's event log, the administrator login, the header's response
 * to the link, the live lamp and the routing of wheel turns. Device traffic is produced by calling
 * the link and its channel directly (keepAliveAnswer, markLost, watchdogTick, onDatagram), and
 * requests are counted in the channel's outgoing queue. Answers to log requests are built from the
 * queued request's payload, so each loop answers whichever page is in flight.
 */
#include "AppFixture.h"

#include "app/DebugLogPanel.h"
#include "eventlog/EventLog.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "dsp/BandSteps.h"
#include "dsp/ui/BandPanels.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/MarkerRules.h"
#include "graphs/ui/ResponseGraph.h"
#include "widgets/LampShape.h"
#include "protocol/Message.h"
#include "protocol/Packages.h"
#include "protocol/ParameterImage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <set>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

// A press and a release with the given button at the fixed point (20, 20), so the same helper
// gives left and right presses on header buttons.
void press(TSpeedButtonNoFrame* b, Qt::MouseButton which)
{
    QTest::mousePress(b, which, {}, QPoint(20, 20));
    QTest::mouseRelease(b, which, {}, QPoint(20, 20));
}

// A keep-alive status: the preset is narrowed to one byte (256 would become 0) and the running
// time is in milliseconds.
NotStorageCmd status(int preset, std::uint64_t runningMs)
{
    NotStorageCmd s;
    s.setPresetByte(static_cast<std::uint8_t>(preset));
    s.setRunningTimeMs(runningMs);
    return s;
}

} // namespace

TEST_F(AppFixture, EveryNamedControlCarriesItsName)
{
    makeForm(false);
    for (const char* name :
         {"TForm1", "pnlHeader", "Panel3", "pnlOperator", "pnlMonitor", "pnlSystem", "pnlConnect", "pnlMist",
          "SpeedButtonNoFrame2", "SpeedButtonNoFrame4", "SpeedButtonNoFrame5", "btnMonitor", "btnSaveFlashToFile",
          "btnLoadFileToFlash", "pbBackup", "lblDeviceName", "lblDeviceInfo", "shape_power", "shape_link", "shape_live",
          "lblDeviceRunningTime", "lblVersion", "lblDeviceRunningTime2", "imgLogo", "edtStartBuildTime",
          "lblKeepLiveCheck", "edtDeviceType", "edtDeviceFullName", "memo_debug", "cbLogEnabled", "btnCopyDebugLog",
          "btnCutDebugLog", "lvDevice", "btnRefresh", "btnSelect", "btnDisconnect", "lblCtrlPort", "Button1",
          "lblPresetFileName", "cbUsart1ReceiveAck", "cbUsart3ReceiveAck", "cbLedTest"}) {
        // The form's own name is checked on objectName, since findChild searches only its
        // children.
        if (std::string_view(name) == "TForm1")
            EXPECT_EQ(form->objectName(), name);
        else
            EXPECT_NE(form->findChild<QObject*>(name), nullptr) << name;
    }
    EXPECT_EQ(form->size(), QSize(1664, 778));
    EXPECT_EQ(child("pnlHeader")->height(), 80);
    EXPECT_EQ(child("pnlHeader")->width(), 1664);
    EXPECT_EQ(form->windowTitle(), "没有网络连接");
    EXPECT_EQ(child("btnSaveFlashToFile")->toolTip(), "备份设备到文件");
    EXPECT_EQ(child("btnLoadFileToFlash")->toolTip(), "从文件恢复设备");
    EXPECT_EQ(child("lblVersion")->toolTip(), "下位机版本号，上位机版本号");
}

TEST_F(AppFixture, StartUpStateOfTheHeader)
{
    makeForm(false);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    EXPECT_TRUE(button("SpeedButtonNoFrame2")->isChecked());
    for (const char* hidden : {"lblDeviceName", "lblDeviceInfo", "shape_power", "shape_link", "shape_live", "pbBackup",
                               "btnMonitor", "edtStartBuildTime", "lblKeepLiveCheck", "edtDeviceType",
                               "edtDeviceFullName", "lblDeviceRunningTime2", "cbLedTest"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_EQ(text("lblDeviceRunningTime"), "----");
    EXPECT_EQ(text("lblVersion"), "-------- 4.0.0.1");
    EXPECT_TRUE(QRegularExpression("^ \t \t\\d+[1-9A-C]\\d\\d-\\d{6}$").match(text("edtStartBuildTime")).hasMatch())
        << text("edtStartBuildTime").toStdString();
    EXPECT_EQ(text("lblDeviceName"), "");
}

TEST_F(AppFixture, DeveloperMachineShowsItsFieldsAndRecordsTheLog)
{
    makeForm(true);
    for (const char* dev : {"edtStartBuildTime", "lblKeepLiveCheck", "edtDeviceType", "edtDeviceFullName",
                            "lblDeviceRunningTime2", "btnMonitor", "cbLedTest"})
        EXPECT_TRUE(shown(dev)) << dev;
    EXPECT_EQ(text("edtDeviceType"), "N/A");
    // On a developer machine recording is on from the start; the first line carries a time stamp
    // and a record's name with its size, and the other sizes may appear anywhere.
    EXPECT_TRUE(child<QCheckBox>("cbLogEnabled")->isChecked());
    const QString log = form->debugLog().text();
    const QStringList lines = log.split('\n');
    ASSERT_GE(lines.size(), 5);
    const QRegularExpression timed("^\\d\\d:\\d\\d\\.\\d\\d\\d InputConfigMap:160$");
    EXPECT_TRUE(timed.match(lines[0]).hasMatch()) << lines[0].toStdString();
    for (const char* size : {"OutputConfigMap:229", "ConfigMap:6224", "NotStorageCmd:488", "GlobalConfig:984"})
        EXPECT_TRUE(log.contains(size)) << size;

    // Unchecked, the log records nothing; the cut button empties it onto the clipboard.
    child<QCheckBox>("cbLogEnabled")->setChecked(false);
    // A line written through the runtime's log while the box is unchecked must not reach the
    // panel.
    form->runtime().log().line("not recorded");
    EXPECT_FALSE(form->debugLog().text().contains("not recorded"));
    // Cutting empties the panel and leaves its earlier text, recorded before unchecking, on the
    // clipboard.
    QTest::mouseClick(child<QPushButton>("btnCutDebugLog"), Qt::LeftButton);
    EXPECT_TRUE(form->debugLog().text().isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("GlobalConfig:984"));
}

TEST_F(AppFixture, OrdinaryMachineDoesNotRecordTheLog)
{
    makeForm(false);
    EXPECT_FALSE(child<QCheckBox>("cbLogEnabled")->isChecked());
    EXPECT_TRUE(form->debugLog().text().isEmpty());
}

TEST_F(AppFixture, PageButtonsSwitchAndLatch)
{
    makeForm(false);
    // Each left press brings its page forward and leaves only its own button checked.
    press(button("SpeedButtonNoFrame5"), Qt::LeftButton);
    EXPECT_EQ(form->frontPage(), PageCode::Devices);
    EXPECT_TRUE(button("SpeedButtonNoFrame5")->isChecked());
    EXPECT_FALSE(button("SpeedButtonNoFrame2")->isChecked());
    press(button("SpeedButtonNoFrame4"), Qt::LeftButton);
    EXPECT_EQ(form->frontPage(), PageCode::System);
    press(button("SpeedButtonNoFrame2"), Qt::LeftButton);
    EXPECT_EQ(form->frontPage(), PageCode::Console);

    // Outside developer mode the right click on the console button does nothing.
    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    EXPECT_FALSE(shown("pnlMist"));
}

TEST_F(AppFixture, DiagnosticsPageOnlyByRightClickOnADeveloperMachine)
{
    makeForm(true);
    press(button("SpeedButtonNoFrame5"), Qt::LeftButton);
    // From the Devices page, a right press on the console button brings the diagnostics page
    // forward while the button states stay as they were.
    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    EXPECT_EQ(form->frontPage(), PageCode::Diagnostics);
    EXPECT_TRUE(button("SpeedButtonNoFrame5")->isChecked()) << "a right press changes no button state";
    EXPECT_FALSE(button("SpeedButtonNoFrame2")->isChecked());

    // A right click on another button shows nothing and takes the diagnostics page away.
    press(button("SpeedButtonNoFrame4"), Qt::RightButton);
    EXPECT_FALSE(shown("pnlMist"));
    EXPECT_EQ(form->frontPage(), PageCode::Devices);
    EXPECT_TRUE(button("SpeedButtonNoFrame5")->isChecked());
}

TEST_F(AppFixture, OpeningTheDiagnosticsPageReadsTheEventLogOnce)
{
    makeForm(true);
    link::DeviceLink& link = form->runtime().link();
    ASSERT_TRUE(linkToSilentDevice());
    // Counts the packages for the log port still in the channel's queue; answering a page takes
    // its request away, so the count falls to zero once every page has come back.
    const auto logRequests = [&] {
        return std::count_if(link.channel().queue().begin(), link.channel().queue().end(),
                             [](const TPackage& p) { return p.port == kLogPort; });
    };
    auto* getLog = child<QPushButton>("btnGetLog");

    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    ASSERT_EQ(form->frontPage(), PageCode::Diagnostics);
    // One request for each of the log's 20 pages.
    EXPECT_EQ(logRequests(), 20) << "one request per page of the log";
    EXPECT_FALSE(getLog->isEnabled());
    // Opened again while the pages are on their way: no second reading.
    press(button("SpeedButtonNoFrame2"), Qt::LeftButton);
    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    EXPECT_EQ(logRequests(), 20);

    // The device answers each page in turn; one entry (power on) in the ring.
    Bytes first(1024, 0xFF);
    writeU32(first, 0, 10);
    writeU32(first, 4, 40);
    // Each turn answers the newest queued request, whose address lies at offset 30 of its payload;
    // the guard stops after 40 turns, so a queue that never empties fails the test instead of
    // hanging it.
    for (int guard = 0; guard < 40 && logRequests() > 0; ++guard) {
        const std::uint32_t address = readU32(link.channel().queue().back().payload, 30); // the one in flight
        const Bytes page = address == kLogRingAddress ? first : Bytes(1024, 0xFF);
        link.onDatagram(kLogPort, buildLogAnswer(address, page, kLogRingAddress + 8));
    }
    EXPECT_EQ(logRequests(), 0);
    EXPECT_TRUE(getLog->isEnabled()) << "free again once the last page has arrived";
    EXPECT_EQ(form->runtime().actions().eventLog().rowCount(), 1u);

    // A list already read is not read again.
    press(button("SpeedButtonNoFrame4"), Qt::LeftButton);
    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    EXPECT_EQ(form->frontPage(), PageCode::Diagnostics);
    EXPECT_EQ(logRequests(), 0);

    // Another device: its log is read when the page opens next.
    press(button("SpeedButtonNoFrame2"), Qt::LeftButton);
    // A different address and MAC make a new device, whose log has not been read, so reopening
    // queues all 20 requests again.
    ASSERT_TRUE(linkToSilentDevice("127.0.0.253", "02:00:00:00:00:fd"));
    press(button("SpeedButtonNoFrame2"), Qt::RightButton);
    EXPECT_EQ(logRequests(), 20);
    // The fixture collected no messages during the whole exchange.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('/').toStdString();
}

TEST_F(AppFixture, EveryUserReachesTheEventLogAndEachOpeningReadsItOnce)
{
    makeForm(false); // no developer machine: no diagnostics page
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    link::DeviceLink& link = form->runtime().link();
    const auto logRequests = [&] {
        return std::count_if(link.channel().queue().begin(), link.channel().queue().end(),
                             [](const TPackage& p) { return p.port == kLogPort; });
    };
    // Without a link the window opens and reads nothing.
    QPushButton* open = form->header().eventLogButton();
    ASSERT_TRUE(open->isVisible());
    open->click();
    ASSERT_NE(form->eventLogWindow(), nullptr);
    EXPECT_TRUE(form->eventLogWindow()->isVisible());
    EXPECT_EQ(logRequests(), 0);
    form->eventLogWindow()->close();

    ASSERT_TRUE(linkToSilentDevice());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Ctrl+L opens the same window; the form was activated first so the shortcut reaches it.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(form->eventLogWindow()->isVisible());
    EXPECT_EQ(logRequests(), 20) << "one request per page of the log";
    // A click while pages are still in flight queues nothing more.
    open->click(); // opened again while the pages are on their way
    EXPECT_EQ(logRequests(), 20);

    Bytes first(1024, 0xFF);
    writeU32(first, 0, 10);
    writeU32(first, 4, 40);
    for (int guard = 0; guard < 40 && logRequests() > 0; ++guard) {
        const std::uint32_t address = readU32(link.channel().queue().back().payload, 30);
        link.onDatagram(kLogPort, buildLogAnswer(address, address == kLogRingAddress ? first : Bytes(1024, 0xFF),
                                                 kLogRingAddress + 8));
    }
    auto* list = form->eventLogWindow()->findChild<QAbstractItemView*>("lvLog");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(form->runtime().actions().eventLog().rowCount(), 1u);
    EXPECT_GE(list->model()->rowCount(), 1) << "the window shows it";
    // A list already read is not read again.
    form->eventLogWindow()->close();
    // Reopened after a full reading: nothing is requested again.
    open->click();
    EXPECT_EQ(logRequests(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('/').toStdString();
}

TEST_F(AppFixture, SystemPageWaitsForTheAdministratorLogin)
{
    makeForm(false);
    int logins = 0;
    // The login prompt is replaced by a counter, so the test gives the answer itself through
    // loginAnswer.
    form->setAdminLogin([&] { ++logins; });
    // With a password set, the System page waits for the login instead of opening.
    form->model().config.setAdminPassword("need password");
    press(button("SpeedButtonNoFrame4"), Qt::LeftButton);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    EXPECT_TRUE(button("SpeedButtonNoFrame4")->isChecked()) << "the press latches whatever the page logic did";

    // A refused login keeps the console in front; after a second press, an accepted one brings
    // System forward.
    form->events().loginAnswer(link::LoginKind::Configuration, false);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    press(button("SpeedButtonNoFrame4"), Qt::LeftButton);
    form->events().loginAnswer(link::LoginKind::Configuration, true);
    EXPECT_EQ(form->frontPage(), PageCode::System);
}

TEST_F(AppFixture, HeaderFollowsTheLink)
{
    makeForm(false);
    auto& channel = form->runtime().link().channel();

    // Linked: each keep-alive answer shows the lamps and both device labels.
    channel.keepAliveAnswer(status(1, (3 * 3600 + 5 * 60 + 59) * 1000ull));
    for (const char* lamp : {"shape_power", "shape_link", "shape_live", "lblDeviceName", "lblDeviceInfo"})
        EXPECT_TRUE(shown(lamp)) << lamp;
    EXPECT_EQ(text("lblDeviceRunningTime"), "3:05");
    EXPECT_EQ(text("lblDeviceRunningTime2"), "----") << "developer mode only";

    // Link lost (the watchdog runs out): lamps and labels go, texts reset.
    channel.markLost(link::LossReason::TimedOut);
    form->runtime().link().watchdogTick();
    for (const char* gone : {"shape_power", "shape_link", "shape_live", "lblDeviceName", "lblDeviceInfo"})
        EXPECT_FALSE(shown(gone)) << gone;
    EXPECT_EQ(text("lblDeviceRunningTime"), "----");
    EXPECT_EQ(text("lblVersion"), "-------- 4.0.0.1");

    // The user disconnected: the lamps go, the device labels stay.
    channel.keepAliveAnswer(status(1, 0));
    form->runtime().link().disconnect();
    form->runtime().link().watchdogTick();
    EXPECT_FALSE(shown("shape_live"));
    EXPECT_TRUE(shown("lblDeviceName"));
    EXPECT_TRUE(shown("lblDeviceInfo"));
}

TEST_F(AppFixture, LiveLampPulsesGreen)
{
    makeForm(false);
    auto* lamp = child<LampShape>("shape_live");
    // The lamp's own 100 ms timer moves it; its ticks, given here by hand, show it changing, in
    // pure green only.
    auto* timer = form->findChild<QTimer*>("tmLed");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    std::set<int> greens;
    for (int tick = 0; tick < 4; ++tick) {
        const QColor before = lamp->brushColor();
        // Invoking the signal by name emits it on this thread, so the lamp's slot has run before
        // the colour is read again.
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        const QColor c = lamp->brushColor();
        EXPECT_NE(c, before) << "tick " << tick;
        EXPECT_EQ(c.red(), 0);
        EXPECT_EQ(c.blue(), 0);
        greens.insert(c.green());
    }
    // At least three different greens over four ticks means graded steps rather than a two-state
    // blink.
    EXPECT_GE(greens.size(), 3u) << "it fades, not blinks";
}

TEST_F(AppFixture, ConfigurationFillsTheIdentity)
{
    makeForm(true);
    auto& info = form->model().info;
    // The leading '*' is dropped from the shown type and turns the field's background red.
    info.setDeviceType("*ZX1616");
    info.setHardwareCode("HB1805001234");
    info.setBuildStamp("Jul  8 2018 18:10:53");
    // The monitor word is 0, yet a developer machine still shows the monitor button.
    info.setHwWord(hw::monitor, 0);
    form->events().configurationReceived();
    EXPECT_EQ(text("edtDeviceType"), "ZX1616");
    EXPECT_TRUE(child("edtDeviceType")->styleSheet().contains("#C00000")) << "a marked type is shown on red";
    // The stamp "Jul  8 2018 18:10:53" is expected as "8708-181053", followed by the converted
    // hardware code, each field ending in a tab.
    EXPECT_TRUE(text("edtStartBuildTime").startsWith("8708-181053\tB1205-001234\t")) << text("edtStartBuildTime").toStdString();
    EXPECT_TRUE(shown("btnMonitor")) << "developers always reach the monitor page";

    // A blank stamp of 18 spaces passes through unchanged, and UpdateBuildTime records a line in
    // the debug log.
    info.setBuildStamp("                  ");
    form->events().configurationReceived();
    EXPECT_TRUE(text("edtStartBuildTime").startsWith("                  \tB1205-001234\t"));
    EXPECT_TRUE(form->debugLog().text().contains("TForm1::UpdateBuildTime"));

    // The identity fields copy themselves on a click.
    QTest::mouseClick(child("edtDeviceType"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ZX1616");
}

TEST_F(AppFixture, MonitorButtonFollowsTheHardwareTable)
{
    makeForm(false);
    auto& info = form->model().info;
    // On an ordinary machine the word at hw::monitor alone decides whether the monitor button
    // shows.
    info.setHwWord(0, 1);
    info.setHwWord(hw::monitor, 1);
    form->events().configurationReceived();
    EXPECT_TRUE(shown("btnMonitor"));
    info.setHwWord(hw::monitor, 0);
    form->events().configurationReceived();
    EXPECT_FALSE(shown("btnMonitor"));
}

// A wheel turn anywhere in the window steps the focused level edit or band field; a held
// equaliser marker takes it first.
TEST_F(AppFixture, TheWheelGoesToTheFocusedFieldWhereverThePointerIs)
{
    makeForm(false);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    console::OperatorPage& page = form->operatorPage();
    // Sends a wheel event to the middle of `over` with vertical delta dy; 120 is one notch, so 240
    // gives two steps.
    auto turn = [](QWidget* over, int dy) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent e(at, over->mapToGlobal(at), {}, QPoint(0, dy), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &e);
    };

    // The fader's value moves by one per notch: two up gives level + 2, then one down gives level
    // + 1, though the pointer was never over that strip.
    const int level = page.output(2).fader->value();
    page.output(2).level->setFocus();
    turn(&form->header(), 240);
    EXPECT_EQ(page.output(2).fader->value(), level + 2) << "two notches over the header";
    turn(page.input(5).name, -120);
    EXPECT_EQ(page.output(2).fader->value(), level + 1);

    // Opens input 1's detail panel; edtFreq5 is the frequency field of band 5.
    page.input(1).dsp->performClick();
    auto* freq = child<dsp::BandField>("edtFreq5");
    auto* panel = child<graphs::DspDetailPanel>("pnlDspDetail");
    Coefficient& band = panel->bandSet().Band(5);
    const double f = band.Freq();
    freq->setFocus();
    turn(page.output(9).name, 120);
    // One notch up moves band 5's frequency to the same target as the Up key.
    EXPECT_EQ(band.Freq(), frequencyKeyTarget(f, StepKey::Up)) << "over the output strips, outside the panel";

    // A marker held: the wheel steps its band's Q, not the focused field.
    graphs::ResponseGraph* graph = panel->responseGraph();
    // The graph is painted into an offscreen image before its scales are read, so the marker's
    // point comes from a painted graph.
    QImage img(graph->size(), QImage::Format_RGB32);
    QPainter p(&img);
    graph->paintGraph(p);
    p.end();
    const graphs::GraphScales& s = graph->scales();
    // Maps the widget's top-left corner into the viewport's coordinates and keeps its size, so a
    // strip scrolled off to the left gets a negative x and one past the right edge an x at or
    // beyond the viewport's width.
    const QPoint marker(static_cast<int>(s.x(band.Freq())), static_cast<int>(s.y(band.Gain())));
    const double q = band.Q(), held = band.Freq();
    // The press on the marker is held across the wheel turn and released only afterwards.
    QTest::mousePress(graph, Qt::LeftButton, {}, marker);
    turn(&form->header(), 120);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, marker);
    // The held marker takes the notch as a Q step and its frequency stays where it was.
    EXPECT_EQ(band.Q(), graphs::wheelQ(q, true));
    EXPECT_EQ(band.Freq(), held);
}
