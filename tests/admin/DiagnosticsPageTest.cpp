// The diagnostics page on the offscreen platform: the probe text and debug records as the device
// sends them, the LED test broadcast, the developer switches, the supply summary, and the event
// log read from the simulated device's ring, shown, saved and merged.
#include "AdminUiFixture.h"

#include "admin/DeviceDiagnostics.h"
#include "admin/SupplyMonitor.h"
#include "admin/ui/DiagnosticsPage.h"
#include "admin/ui/EventLogModel.h"
#include "admin/ui/EventLogView.h"
#include "protocol/Packages.h"
#include "protocol/ReplyBatch.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>
#include <set>

using namespace zax;
using namespace zax::admin;

namespace {

// Builds a fresh page on the fixture's services for every test. It then brings the link to a state
// where a status answer has been received, and starts with an empty transport record.
struct DiagnosticsPageTest : test::AdminUiFixture {
    std::unique_ptr<DiagnosticsPage> page;

    void SetUp() override
    {
        page = std::make_unique<DiagnosticsPage>(services);
        page->resize(1600, 900);
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        // One status answer with preset byte 1, fed as the device would send it after connecting.
        link.channel().keepAliveAnswer(s);
        // Cleared so each test sees only what its own actions sent.
        transport.clear();
    }

    // Finds a page child by object name and records a failure naming it when it is missing.
    template <class W>
    W* child(const char* name) const
    {
        auto* w = page->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    // A real mouse click through QTest, so the button's own press and release handling runs.
    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    // The lines are split on line feeds; a trailing line feed would add an empty last element.
    QStringList memoLines(const char* memo) const { return child<QPlainTextEdit>(memo)->toPlainText().split('\n'); }

    EventLogModel& logModel() { return page->eventLog().model(); }
    // Cells of `lvLog` as the view shows them.
    QString cell(int row, int column) { return logModel().index(row, column).data().toString(); }
    // The foreground colour is read from column 2, the event type column.
    QColor rowColour(int row) { return logModel().index(row, 2).data(Qt::ForegroundRole).value<QColor>(); }
    // Returns the first row whose event type cell matches exactly, or -1.
    int rowOf(const QString& eventType)
    {
        for (int r = 0; r < logModel().rowCount(); ++r)
            if (cell(r, 2) == eventType)
                return r;
        return -1;
    }

    // The saved log is named after the CPU id text with ".log", in the fixture's temporary
    // directory. A missing file reads as empty.
    QByteArray savedFile() const
    {
        QFile f(dir.filePath(QString::fromStdString(cpuIdText(cpuIdOf(model.info))) + ".log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A debug answer holding these (name, value, time) records from its first slot on.
Bytes debugAnswer(std::initializer_list<std::tuple<const char*, std::int16_t, std::uint64_t>> records)
{
    // The answer always holds kDebugRecords slots; those not given stay default-constructed.
    std::vector<DebugRecord> all(kDebugRecords);
    std::size_t i = 0;
    for (auto [name, value, ms] : records)
        all[i++] = DebugRecord{name, value, ms};
    return buildDebugAnswer(all);
}

} // namespace

// The second datagram repeats "b" from the end of the first, and the memo shows it once.
TEST_F(DiagnosticsPageTest, ProbeTextGoesOnLineByLineWithoutRepeatingTheOverlap)
{
    child<QLineEdit>("edtDebufExPort")->setText("12");
    click("btnDebugInfoEx");
    click("btnStopDebugInfoEx");
    EXPECT_EQ(controlTexts(), (std::vector<std::string>{"[TAVO_ZAX|debug|probe=12]", "[TAVO_ZAX|debug|probe=stop]"}));

    link.onDatagram(kProbeTextPort, asBytes(std::string("a\nb\n")));
    link.onDatagram(kProbeTextPort, asBytes(std::string("b\nc\n")));
    EXPECT_EQ(memoLines("memo_debug_ex"), (QStringList{"a", "b", "c"}));

    // The clipboard is emptied between copy and cut, so the cut is shown to put the text there
    // itself.
    click("Button2"); // copy
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nb\nc");
    EXPECT_FALSE(child<QPlainTextEdit>("memo_debug_ex")->toPlainText().isEmpty());
    QGuiApplication::clipboard()->clear();
    click("Button3"); // cut
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nb\nc");
    EXPECT_TRUE(child<QPlainTextEdit>("memo_debug_ex")->toPlainText().isEmpty());
}

TEST_F(DiagnosticsPageTest, DebugRecordsGoOnTopWithTheirTimeAsCaption)
{
    // The request is 1024 zero bytes sent to the debug record port alone.
    click("btnGetDebug");
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].port, kDebugRecordPort);
    EXPECT_EQ(transport.sent[0].data, Bytes(1024, 0));

    auto* lv = child<QTreeWidget>("lvDebug");
    // Times are in milliseconds. 3723004 is 1 h, 2 min, 3 s and 4 ms, shown as "1:2:3.4", and 5 is
    // shown as "0:0:0.5". The middle record has time 0 and is not listed.
    link.onDatagram(kDebugRecordPort, debugAnswer({{"gain", -3, 3723004}, {"", 0, 0}, {"temp", 41, 5}}));
    ASSERT_EQ(lv->topLevelItemCount(), 2) << "a record with time 0 is empty";
    EXPECT_EQ(lv->topLevelItem(0)->text(0), "0:0:0.5"); // the last record of an answer on top
    EXPECT_EQ(lv->topLevelItem(0)->text(1), "temp");
    EXPECT_EQ(lv->topLevelItem(1)->text(0), "1:2:3.4");
    EXPECT_EQ(lv->topLevelItem(1)->text(1), "gain");
    EXPECT_EQ(lv->topLevelItem(1)->text(2), "-3");

    Bytes shortAnswer = debugAnswer({{"late", 1, 9}});
    // The answer is cut to 999 bytes, short of a full answer, and must be ignored.
    shortAnswer.resize(999);
    link.onDatagram(kDebugRecordPort, shortAnswer);
    EXPECT_EQ(lv->topLevelItemCount(), 2) << "a short answer shows nothing";

    click("btnClearDebug");
    EXPECT_EQ(lv->topLevelItemCount(), 0);
}

TEST_F(DiagnosticsPageTest, LedTestBroadcastsTheChosenMasks)
{
    const struct {
        const char* text;
        std::size_t size;
        std::uint32_t red, green;
    } cases[] = {{"RED OFF", 37, 0x55555555, 0}, {"ALL ON", 37, 0xFFFFFFFF, 0xFFFFFFFF}, {"CLOSE", 29, 0, 0}};
    for (const auto& c : cases) {
        QRadioButton* item = nullptr;
        // Radio buttons are found by their item text, the same texts ledTestItems gives.
        for (auto* b : page->findChildren<QRadioButton*>())
            if (b->text() == c.text)
                item = b;
        ASSERT_TRUE(item) << c.text;
        broadcasts.clear();
        QTest::mouseClick(item, Qt::LeftButton);
        // Exactly one broadcast per click, through the services' broadcast callback.
        ASSERT_EQ(broadcasts.size(), 1u) << c.text;
        EXPECT_EQ(broadcasts[0].first, kLedTestPort);
        const Bytes& p = broadcasts[0].second;
        ASSERT_EQ(p.size(), c.size) << c.text;
        if (c.size == 37) {
            EXPECT_EQ(readU32(p, 29), c.red) << c.text;
            EXPECT_EQ(readU32(p, 33), c.green) << c.text;
        }
    }
    EXPECT_TRUE(controlTexts().empty()) << "the LED test does not use the link";
}

TEST_F(DiagnosticsPageTest, LanDebuggingSwitchesStartGreyedAndGoToTheDiscovery)
{
    // The search names neither until one is chosen; they never reach the linked device.
    auto* led = child<QCheckBox>("cbLanDebugLed");
    // The check box has three states and starts undecided. Clicks then go to on, then off, each
    // reported with the OLED switch left undecided.
    EXPECT_EQ(led->checkState(), Qt::PartiallyChecked);
    click("cbLanDebugLed");
    ASSERT_FALSE(lanDebug.empty());
    EXPECT_EQ(lanDebug.back(), std::make_pair(TriState::On, TriState::Undecided));
    click("cbLanDebugLed");
    EXPECT_EQ(lanDebug.back(), std::make_pair(TriState::Off, TriState::Undecided));
    EXPECT_TRUE(controlTexts().empty());
}

TEST_F(DiagnosticsPageTest, RebootButtonAsksFirstAndSendsTheSystemPagesCommand)
{
    // Records each confirmation asked for; `ok` decides the answer.
    std::vector<std::pair<QString, QString>> asked;
    bool ok = false;
    services.confirm = [&](const QString& title, const QString& text) {
        asked.emplace_back(title, text);
        return ok;
    };
    // The page is built again after confirm is replaced, so that it is built with the new
    // callback.
    page = std::make_unique<DiagnosticsPage>(services);
    click("Button1");
    // The first answer is no, and nothing is sent.
    EXPECT_TRUE(controlTexts().empty()) << "cancelled";
    ok = true;
    click("Button1");
    EXPECT_EQ(controlTexts(), (std::vector<std::string>{"[TAVO_ZAX|control|config.action=reboot]"}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<QString, QString>{"确认重启设备操作", "本操作会重启设备，确认重启吗？"}));
}

TEST_F(DiagnosticsPageTest, LastConfigurationFileFollowsTheConfiguration)
{
    model.config.setFilename("sshow.zax");
    // The label follows the configuration's filename when the hub reports a configuration
    // received.
    hub.configurationReceived();
    EXPECT_EQ(child<QLabel>("lblPresetFileName")->text(), "sshow.zax");
    // The device reports another name: the change feed carries it.
    link.onDatagram(kControlPort, buildReplyBatch({{1, "[config.filename=lhall]"}}));
    // The reply batch is applied on the reply timer's tick, which the test drives by hand.
    link.replyTimerTick();
    EXPECT_EQ(child<QLabel>("lblPresetFileName")->text(), "lhall");
}

TEST_F(DiagnosticsPageTest, SupplySummaryAndDifferenceFollowEachStatus)
{
    page->show(); // a hidden page fills its memo when it is shown
    NotStorageCmd s;
    s.setPresetByte(1);
    // 8012.5 on one rail against 8000.0 on the other gives the difference "12.5".
    s.setSupply(0, kRail8vdc, 8012.5f);
    s.setSupply(0, kRail8vad, 8000.0f);
    link.channel().keepAliveAnswer(s);
    EXPECT_EQ(child<QLabel>("lblDiff")->text(), "12.5");
    const QStringList lines = memoLines("mmVote");
    ASSERT_EQ(lines.size(), 24);
    // The memo shows volts with five decimals: 8012.5 becomes 8.01250, followed by two zero
    // columns.
    EXPECT_EQ(lines[5], "    8vdc\t   8.01250\t   0.00000\t   0.00000");
    click("btnCopyVoteDataToClip");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), child<QPlainTextEdit>("mmVote")->toPlainText());
}

TEST_F(DiagnosticsPageTest, EventLogFromTheSimulatedRingWithColoursCountsAndSavedTwiceUnchanged)
{
    // Switched on in 2026: the simulator logs a time synchronisation at power-on.
    device::DeviceEngine engine(device::DeviceOptions{}, 8'200'000'000ull);
    engine.addLogEvent(7, 3, 2000);  // flash write error
    engine.addLogEvent(5, 2, 3000);  // input overload warning
    // Known CPU id words fix the saved file's name.
    model.info.setCpuIdWord(0, 0x0031A5C3);
    model.info.setCpuIdWord(1, 0x34385107);
    model.info.setCpuIdWord(2, 0x20363646);

    click("btnGetLog");
    // The button stays disabled until the last log page has arrived.
    EXPECT_FALSE(child<QPushButton>("btnGetLog")->isEnabled()) << "waits for the last page";
    // Answers each request with the simulated device's reply until the link sends nothing more to
    // kLogPort.
    serve(engine, kLogPort);
    EXPECT_TRUE(child<QPushButton>("btnGetLog")->isEnabled());

    const auto& log = actions.eventLog();
    const int entries = static_cast<int>(log.entries().size());
    const int macs = static_cast<int>(log.macs().size());
    ASSERT_GE(entries, 3);
    // The model has one row per entry followed by one row per MAC address.
    EXPECT_EQ(logModel().rowCount(), entries + macs);
    EXPECT_EQ(child<QLabel>("lblLogCount")->text(),
              QString("日志数量：%1   MAC数量：%2").arg(entries).arg(macs));

    // Newest first: the warning, then the error; the rest of the simulator's history after them.
    EXPECT_EQ(cell(0, 2), "input通道音量满过载警告");
    // The channel text is filled in from the entry's data value, 2.
    EXPECT_EQ(cell(0, 3), "通道号2");
    // The running time of 3000 ms is shown as "0:00:03.0".
    EXPECT_EQ(cell(0, 1), "0:00:03.0") << "no stray _ on screen";
    // A warning is blue and an error is red. An entry of neither severity has no foreground value,
    // so the view's default colour applies.
    EXPECT_EQ(rowColour(0), QColor(Qt::blue));
    EXPECT_EQ(cell(1, 2), "写flash错误");
    EXPECT_EQ(rowColour(1), QColor(Qt::red));
    const int powerOn = rowOf("开启电源");
    ASSERT_GE(powerOn, 2);
    EXPECT_FALSE(logModel().index(powerOn, 2).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(cell(0, 4).isEmpty()) << "the simulator synchronises its clock, so times are calibrated";
    if (macs > 0) {
        EXPECT_EQ(cell(entries, 1), "mac");
    }

    // Addresses, running times and calendar times are shown whole.
    auto* lvLog = child<QTableView>("lvLog");
    // Each address, running time and calendar time must fit its column with 6 pixels to spare.
    const QFontMetrics fm(lvLog->font());
    for (int row = 0; row < logModel().rowCount(); ++row) {
        for (int column : {0, 1, 4})
            EXPECT_LT(fm.horizontalAdvance(cell(row, column)), lvLog->columnWidth(column) - 6)
                << cell(row, column).toStdString() << " is cut";
    }

    // A screen reader hears the whole row with its severity.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(lvLog);
    // The log view must expose a table interface for per-cell descriptions.
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* errorCell = table->tableInterface()->cellAt(1, 0);
    ASSERT_TRUE(errorCell);
    // The description opens with the severity, then the address, and includes the event type.
    EXPECT_TRUE(errorCell->text(QAccessible::Description).startsWith("错误。地址：0x"));
    EXPECT_TRUE(errorCell->text(QAccessible::Description).contains("事件类型：写flash错误"));

    // Saving twice without a new reading leaves the file as the first save wrote it.
    click("btnSaveLog");
    // The first save writes a header line, then every entry and MAC row.
    const QByteArray first = savedFile();
    ASSERT_FALSE(first.isEmpty());
    const QList<QByteArray> lines = first.split('\n');
    EXPECT_EQ(lines[0], QByteArray("地址\t运行时间\t事件类型\t附加信息\t校准时间"));
    // The final line feed leaves one empty element after the split, hence the extra 1.
    EXPECT_EQ(lines.size(), 1 + entries + macs + 1); // every line ends with a line feed
    click("btnSaveLog");
    // A second save with no new reading must not duplicate any line.
    EXPECT_EQ(savedFile(), first);

    // A new entry and a new reading: the file gains that line alone, on top.
    engine.addLogEvent(19, 1, 4000);
    // A new entry at 4000 ms is read again; it is the newest, so it goes on top of the file.
    click("btnGetLog");
    serve(engine, kLogPort);
    click("btnSaveLog");
    const QList<QByteArray> after = savedFile().split('\n');
    EXPECT_EQ(after.size(), lines.size() + 1);
    EXPECT_TRUE(after[1].contains("开机每小时标识"));
    // Everything after the new line matches the first save's lines, header excluded.
    EXPECT_EQ(after.mid(2), lines.mid(1));

    // In another language the list shows the event texts translated, with their values put in
    // and their colours kept; the file keeps the device's own texts.
    struct EnglishEvents : QTranslator {
        // Translates only texts of kEventTextContext. An empty result leaves the source text as it
        // is.
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (QByteArray(context) != kEventTextContext)
                return {};
            const QString s = QString::fromUtf8(source);
            return s == "input通道音量满过载警告" ? QStringLiteral("Input channel overload warning")
                   : s == "通道号%1"              ? QStringLiteral("Channel %1")
                                                   : QString();
        }
        // Not reporting empty keeps the translator from being treated as empty.
        bool isEmpty() const override { return false; }
    } english;
    QCoreApplication::installTranslator(&english);
    // The new entry now holds row 0, so the warning is at row 1 and the error at row 2.
    EXPECT_EQ(cell(1, 2), "Input channel overload warning");
    EXPECT_EQ(cell(1, 3), "Channel 2");
    EXPECT_EQ(rowColour(1), QColor(Qt::blue));
    EXPECT_EQ(cell(2, 2), "写flash错误") << "a text without a translation stays as it is";
    // Saved while the translation is installed, yet the file must hold the device's original
    // texts.
    click("btnSaveLog");
    QCoreApplication::removeTranslator(&english);
    EXPECT_TRUE(savedFile().contains("input通道音量满过载警告\t通道号2"));
    EXPECT_TRUE(problems.empty());
}

TEST_F(DiagnosticsPageTest, EventLogWithoutALinkTellsTheUserAndSendsNothing)
{
    // With the transport inactive the page reports NotLinked once. It sends nothing and keeps the
    // button usable.
    transport.active = false;
    click("btnGetLog");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].code, link::ProblemCode::NotLinked);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(child<QPushButton>("btnGetLog")->isEnabled());
}

TEST_F(DiagnosticsPageTest, UserEntryIsSentAsTyped)
{
    child<QLineEdit>("edtEventId")->setText("46");
    child<QLineEdit>("edtEventData")->setText("5");
    click("btnInsertUserLog");
    EXPECT_EQ(controlTexts(), (std::vector<std::string>{"[TAVO_ZAX|control|config.insert_log=46,5]"}));
}

TEST_F(DiagnosticsPageTest, AnotherDeviceEmptiesTheListAndFreesTheButton)
{
    // A simulated device at time 0 is enough to fill the list.
    device::DeviceEngine engine(device::DeviceOptions{}, 0);
    click("btnGetLog");
    serve(engine, kLogPort);
    ASSERT_GT(logModel().rowCount(), 0);
    EXPECT_FALSE(child<QLabel>("lblLogCount")->text().isEmpty());

    // Showing the page reads nothing by itself: the window's page switching asks, once.
    page->hide();
    // Cleared so that anything the hidden page or the show sends would be visible.
    transport.clear();
    // A connection to another device empties the list and the count, and frees the read button.
    hub.connecting(link::DeviceData{}, kControlPort);
    page->show();
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(logModel().rowCount(), 0);
    EXPECT_TRUE(child<QLabel>("lblLogCount")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>("btnGetLog")->isEnabled());
}

TEST_F(DiagnosticsPageTest, EveryControlHasAUniqueNameAndEveryLabelIsPlainText)
{
    std::set<QString> names;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Only buttons, line edits, memos and item views need a name. Headers and other children
        // of an item view are skipped as parts of that view.
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)
            && !qobject_cast<QAbstractItemView*>(w))
            continue;
        // The parts of a list (headers, corner button) are the list's.
        if (qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        const QString name = w->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
        // A repeated accessible name fails the test and names the repeat.
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name.toStdString();
    }
    for (QLabel* l : page->findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString() << " " << l->text().toStdString();
}

TEST_F(DiagnosticsPageTest, ABackupOpenedWithoutALinkShowsItsLogAndIdentity)
{
    device::DeviceEngine engine(device::DeviceOptions{}, 8'200'000'000ull);
    engine.addLogEvent(7, 3, 2000);
    // The simulator's saved state serves as a backup image with one error entry in its ring.
    const Bytes file = engine.saveState();
    transport.active = false;
    // The restore runs with no link, so the page must fill itself from the image alone.
    ASSERT_TRUE(actions.restoreFromFile(file, "rack2.zax"));

    // The identity labels show the image's CPU id and serial number.
    EXPECT_EQ(child<QLabel>("lblCpuId")->text(), "cpu id: 0031A5C33438510720363646");
    EXPECT_EQ(child<QLabel>("lblSn")->text(), "sn: SIM0001");
    EXPECT_EQ(child<QLabel>("iDsp1")->text(), "920");
    EXPECT_EQ(child<QLabel>("iLed")->text(), QString::number(model.info.led()));
    ASSERT_GT(logModel().rowCount(), 0);
    // The error added last is the newest entry, so it is listed first.
    EXPECT_EQ(rowOf("写flash错误"), 0) << "the newest entry of the image's ring comes first";
    EXPECT_TRUE(child<QLabel>("lblLogCount")->text().startsWith("日志数量："));
}
