// What a screen reader hears from the console: the status line's announcements of the link, the
// presets and the transfers, and silence while nothing changes.
#include "AppFixture.h"

#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "presets/ui/PresetCommandsUi.h"
#include "protocol/ParameterImage.h"
#include "integration/Devsim.h"
#include "widgets/StatusLine.h"

#include "support/AccessibleEvents.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <vector>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

// Builds a keep-alive answer that also sets all 32 peak meters and the compressor levels of
// outputs 1 to 16 to one value.
NotStorageCmd status(int preset, std::uint64_t runningMs, std::int32_t meter = 0)
{
    NotStorageCmd s;
    s.setPresetByte(static_cast<std::uint8_t>(preset));
    s.setRunningTimeMs(runningMs);
    for (int i = 0; i < 32; ++i)
        s.setPeakLevel(i, meter);
    for (int o = 1; o <= 16; ++o)
        s.setCompLevel(o, meter);
    return s;
}

} // namespace

struct Announcements : AppFixture {
    QStringList chosenFiles;
    void hookPresetDialogs()
    {
        // The file chooser hands out the queued names in order; with none queued it returns an
        // empty string.
        form->setFileChooser([this](bool, const QString&) { return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst(); });
    }
    widgets::StatusLine* statusLine() { return child<widgets::StatusLine>("lblStatus"); }
    QString spoken()
    {
        // The accessible Name of the status line is what a screen reader speaks. It is empty when
        // Qt has no interface for it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(statusLine());
        return iface ? iface->text(QAccessible::Name) : QString();
    }
};

TEST_F(Announcements, IdleLinkedWindowSendsNothingAndHiddenPagesStaySilent)
{
    makeForm(false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto& channel = form->runtime().link().channel();
    auto* led = form->findChild<QTimer*>("tmLed");
    ASSERT_NE(led, nullptr);
    AccessibleEventRecorder recorder;
    ASSERT_TRUE(recorder.listening());
    // The link comes up with its first answer: that is news.
    channel.keepAliveAnswer(status(1, 65000, 1000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder.events().empty()) << "the recorder hears the window";

    // Keep-alives with the same values, the live lamp pulsing, whichever page is in front.
    for (const PageCode front : {PageCode::Console, PageCode::Monitor, PageCode::Devices, PageCode::System}) {
        form->showPage(front);
        // Showing a page may update it. This answer and the clear below keep those updates out of
        // the silent ticks.
        channel.keepAliveAnswer(status(1, 65000, 1000)); // a shown page catches up
        QCoreApplication::processEvents();
        recorder.clear();
        for (int tick = 0; tick < 3; ++tick) {
            channel.keepAliveAnswer(status(1, 65000, 1000));
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(QMetaObject::invokeMethod(led, "timeout"));
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(recorder.events().empty())
            << "page " << static_cast<int>(front) << " in front: " << recorder.describe().join(' ').toStdString();
    }

    // Meters that move on a page nobody sees say nothing; shown again, they tell their levels.
    recorder.clear();
    // The System page is still in front from the last loop. The meters move to 1500, 2000 and 2500
    // on the hidden console page.
    for (int tick = 1; tick <= 3; ++tick) {
        channel.keepAliveAnswer(status(1, 65000, 1000 + 500 * tick));
        QCoreApplication::processEvents();
    }
    QStringList fromHiddenPages;
    for (const SentAccessibleEvent& e : recorder.events()) {
        auto* w = qobject_cast<QWidget*>(e.object.data());
        // Only events from widgets inside the console page count here.
        if (w && form->page(PageCode::Console)->isAncestorOf(w))
            fromHiddenPages << e.objectName;
    }
    EXPECT_TRUE(fromHiddenPages.isEmpty()) << fromHiddenPages.join(' ').toStdString();
    QWidget* meter = form->findChild<QWidget*>("input_pb_watch");
    ASSERT_NE(meter, nullptr);
    const QString before = meter->accessibleDescription();
    form->showPage(PageCode::Console);
    // Showing the console page again brings the meter's description up to date.
    EXPECT_NE(meter->accessibleDescription(), before);
    EXPECT_TRUE(meter->accessibleDescription().startsWith("电平 ")) << meter->accessibleDescription().toStdString();
}

TEST_F(Announcements, LinkTransfersAndPresetsAreSpokenOnceEach)
{
    makeForm(false);
    hookPresetDialogs();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    AccessibleEventRecorder recorder;
    ASSERT_TRUE(recorder.listening());
    link::EventHub& events = form->events();
    // A finished transfer with done equal to total, for example 400 of 400.
    const auto ok = [](int total) {
        link::TransferOutcome o;
        o.done = o.total = total;
        return o;
    };
    const auto failed = [](link::TransferOutcome::Result r) {
        link::TransferOutcome o;
        o.result = r;
        // A failed transfer: the result code, with 9 as the total.
        o.total = 9;
        return o;
    };
    struct Case {
        const char* what;
        std::function<void()> happen;
        const char* spoken; // nullptr: nothing new is said
    };
    // A repeated link state is not spoken again, but each finished transfer is spoken, even the
    // same backup twice.
    const Case cases[] = {
        {"first answer", [&] { events.linkUp(); }, "已联机"},
        {"next answer", [&] { events.linkUp(); }, nullptr},
        {"watchdog runs out", [&] { events.linkDown(false); }, "联机中断，正在重试…"},
        {"still down a second later", [&] { events.linkDown(false); }, nullptr},
        {"device answers again", [&] { events.linkUp(); }, "联机已恢复"},
        {"user disconnects", [&] { events.linkDown(true); }, "已断开"},
        {"backup done", [&] { events.transferFinished(link::TransferKind::Backup, ok(400)); }, "备份完成"},
        {"backup again", [&] { events.transferFinished(link::TransferKind::Backup, ok(400)); }, "备份完成"},
        {"backup unwritten",
         [&] { events.transferFinished(link::TransferKind::Backup, failed(link::TransferOutcome::Result::FileNotWritten)); },
         "备份失败：无法写入文件"},
        {"restore silent",
         [&] { events.transferFinished(link::TransferKind::Restore, failed(link::TransferOutcome::Result::DeviceSilent)); },
         "恢复失败：设备停止应答"},
        {"restore done", [&] { events.transferFinished(link::TransferKind::Restore, ok(400)); },
         "恢复完成；设备将重新启动"},
        {"preset file into the device", [&] { events.transferFinished(link::TransferKind::PresetLoad, ok(9)); },
         "Preset 文件已载入设备"},
        {"preset read into a file",
         [&] { events.presetSavedToFile(3, dir.filePath("hall.preset").toStdString(), link::FileResult::success()); },
         "Preset 3 已保存到 hall.preset"},
        {"store as 3", [&] { QTest::keyClick(form.get(), Qt::Key_F3, Qt::ControlModifier); },
         "当前设置已存入 Preset 3"},
        {"recall 2 offline", [&] { QTest::keyClick(form.get(), Qt::Key_F2, Qt::ShiftModifier); }, "已调用 Preset 2"},
        {"store", [&] { QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier); }, "当前设置已存入 Preset 2"},
        {"offline backup", [&] {
             chosenFiles << dir.filePath("console");
             form->header().backupButton()->click();
         }, "备份完成"},
    };
    for (const Case& c : cases) {
        // Kept so that a case with nothing new can show the line's text is unchanged.
        const QString before = spoken();
        recorder.clear();
        c.happen();
        QCoreApplication::processEvents();
        // Each announcement must raise exactly one ObjectShow event on the status line.
        const auto shows = std::count_if(recorder.events().begin(), recorder.events().end(), [&](const auto& e) {
            return e.object == statusLine() && e.type == QAccessible::ObjectShow;
        });
        if (!c.spoken) {
            EXPECT_EQ(shows, 0) << c.what;
            EXPECT_EQ(spoken().toStdString(), before.toStdString()) << c.what;
            continue;
        }
        EXPECT_EQ(spoken().toStdString(), c.spoken) << c.what;
        EXPECT_EQ(statusLine()->text().toStdString(), c.spoken) << c.what << ": the eye reads it too";
        EXPECT_EQ(shows, 1) << c.what;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(statusLine())->role(), QAccessible::Notification);
    }
    // Of all the cases, only the unwritten backup opened a message box, and its text stays
    // recorded.
    EXPECT_EQ(messages, QStringList{"打开文件失败"}) << "the box of the unwritten backup stays";
    EXPECT_TRUE(statusLine()->isVisible());
}

TEST_F(Announcements, ALinkedRecallIsSpokenWhenTheDeviceHasSwitched)
{
    makeForm(false);
    ASSERT_TRUE(linkToSilentDevice());
    form->presetCommands().recall(4);
    // A linked recall is first spoken as pending.
    EXPECT_EQ(spoken().toStdString(), "正在调用 Preset 4…");
    // A read that is not the recalled preset (the device still plays 1) says nothing.
    form->events().synchronisationComplete();
    EXPECT_EQ(spoken().toStdString(), "正在调用 Preset 4…");
    form->presetCommands().recall(4);
    form->model().setCurrentPreset(4);
    // Now the current preset is the recalled one, so the finished read announces the recall as
    // done.
    form->events().synchronisationComplete();
    EXPECT_EQ(spoken().toStdString(), "已调用 Preset 4");

    // Other code tells the user through the same line.
    form->announce("Entry refused: 25 dB is above the limit");
    EXPECT_EQ(spoken().toStdString(), "Entry refused: 25 dB is above the limit");
}

// An entry the console refuses is said in the status line as well as in its box, whichever page
// refused it: a screen reader hears why, and the line still reads it after the box is closed.
TEST_F(Announcements, EveryRefusedEntryIsSpokenWithItsMessage)
{
    makeForm(false);
    // Shows the page, focuses the edit, replaces its text and presses Return, so the entry is
    // refused as it would be for a user.
    auto type = [&](PageCode page, QLineEdit* edit, const QString& text) {
        form->showPage(page);
        edit->setFocus();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    auto& console = form->operatorPage();
    auto* target = child<QLineEdit>("edtSearchTarget");
    auto* deviceName = child<QLineEdit>("edtDeviceName");
    ASSERT_TRUE(target && deviceName);
    struct Case {
        const char* what;
        std::function<void()> enter;
        const char* told; // a part of the message that says what was refused
    };
    const Case cases[] = {
        {"a level that is no number", [&] { type(PageCode::Console, console.output(2).level, "abc"); }, "“abc”"},
        {"an empty level", [&] { type(PageCode::Console, console.input(1).level, ""); }, "电平为空"},
        {"a search target that is no address", [&] { type(PageCode::Devices, target, "300.1.2.3"); }, "IP地址无效"},
        {"a device name with a semicolon", [&] { type(PageCode::System, deviceName, "Hall;2"); }, "分号"},
    };
    for (const Case& c : cases) {
        messages.clear();
        AccessibleEventRecorder recorder;
        c.enter();
        QCoreApplication::processEvents();
        // Exactly one message box per refused entry.
        ASSERT_EQ(messages.size(), 1) << c.what << ": " << messages.join(" | ").toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromUtf8(c.told))) << c.what << ": " << messages.front().toStdString();
        // The spoken line and the shown line both hold the box's full text.
        EXPECT_EQ(spoken().toStdString(), messages.front().toStdString()) << c.what;
        EXPECT_EQ(statusLine()->text().toStdString(), messages.front().toStdString()) << c.what;
        const auto shows = std::count_if(recorder.events().begin(), recorder.events().end(), [&](const auto& e) {
            return e.object == statusLine() && e.type == QAccessible::ObjectShow;
        });
        EXPECT_EQ(shows, 1) << c.what;
    }
}

// The real thing: the simulated device answers the keep-alives every second with meters, supply
// readings and round trip times that move. With the system page in front (nothing on it moves),
// the console, monitor, diagnostics and device list pages behind it say nothing.
struct AnnouncementsEndToEnd : Announcements {
    Devsim sim;
};

TEST_F(AnnouncementsEndToEnd, AnIdleLinkedConsoleSaysNothing)
{
    ASSERT_TRUE(startLinkedTo(sim));
    // Waits until the preset read is done, so its announcements come before the recorder starts.
    ASSERT_TRUE(waitFor([&] { return !form->runtime().actions().status().presetReadPending; }, 10000));
    // rfind at position 0 only matches at the start, so this checks that the spoken text begins
    // with the link-up wording.
    EXPECT_EQ(spoken().toStdString().rfind("已联机：", 0), 0u) << spoken().toStdString();
    form->showPage(PageCode::System);
    QCoreApplication::processEvents();
    AccessibleEventRecorder recorder;
    ASSERT_TRUE(recorder.listening());
    const auto answers = [&] { return form->runtime().actions().statistics().answersReceived; };
    const auto devices = [&] {
        QStringList macs;
        for (const auto& row : form->registry().search().devices().rows())
            macs << QString::fromStdString(row.mac);
        return macs;
    };
    const auto from = answers();
    const QStringList before = devices();
    // Three or more new answers give the meters and readings time to move.
    ASSERT_TRUE(waitFor([&] { return answers() >= from + 3; }, 10000)) << "the device stopped answering";
    // The loopback search also finds the simulators of tests running beside this one; a device
    // that came or went is a change of the device list.
    const bool listChanged = devices() != before;
    QStringList heard;
    for (const SentAccessibleEvent& e : recorder.events()) {
        // Events from lvDevice are excused only when the device list really changed meanwhile.
        if (!(listChanged && e.objectName == "lvDevice"))
            heard << e.objectName;
    }
    EXPECT_TRUE(heard.isEmpty()) << recorder.describe().join(' ').toStdString();
}
