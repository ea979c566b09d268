// The auto-EQ dialog of the DSP detail panel on the offscreen platform, over a fake transport: it
// sends what the engine computes as one undoable group, only once there is a result, keeps the
// bands not left free, and says why a measurement is refused.
#include "link/LinkRig.h"

#include "changes/EditHistory.h"
#include "exchange/AutoEq.h"
#include "graphs/ui/AutoEqDialog.h"
#include "graphs/ui/AutoEqGraph.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/EqFileActions.h"
#include "graphs/ui/ResponseGraph.h"
#include "protocol/ValueReadback.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zax;
using namespace zax::graphs;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// Keeps every change published on the edit feed, in order. The tests read it to see what was sent
// and with which origin and group.
struct EditRecorder : ChangeListener {
    std::vector<Change> edits;
    void changesPublished(std::span<const Change> c) override { edits.insert(edits.end(), c.begin(), c.end()); }
};

// A room as a measurement program exports it: 1/12-octave rows at about 80 dB, a broad 7 dB mode at
// 120 Hz, a 5 dB dip around 2.5 kHz and a slope down towards the top.
QByteArray roomMeasurement()
{
    // Lines starting with "*" are the header the parser must skip. The data columns are frequency,
    // level and a phase of 0.
    QByteArray text = "* Measurement: Average 1\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
    // Steps of one twelfth of an octave from 20 Hz up to 20 kHz give about 120 rows.
    for (double hz = 20.0; hz <= 20000.0; hz *= std::exp2(1.0 / 12.0)) {
        const double octaves = std::log2(hz);
        // The mode and the dip are bell shapes over log2 of frequency, and above 5 kHz the level
        // falls 2 dB per octave. At 120 Hz the level comes out at about 87 dB.
        const double db = 80.0 + 7.0 * std::exp(-std::pow((octaves - std::log2(120.0)) / 0.4, 2))
                          - 5.0 * std::exp(-std::pow((octaves - std::log2(2500.0)) / 0.7, 2))
                          - std::max(0.0, octaves - std::log2(5000.0)) * 2.0;
        text += QByteArray::number(hz, 'f', 3) + ' ' + QByteArray::number(db, 'f', 3) + " 0\n";
    }
    return text;
}

struct AutoEqFixture : ::testing::Test, LinkRig {
    EditRecorder recorder;
    std::unique_ptr<changes::EditHistory> history;
    std::unique_ptr<DspDetailPanel> panel;
    QTemporaryDir dir;

    void SetUp() override
    {
        // The hardware-table byte and words describe a 16-in, 16-out device with a compressor
        // before the panel is built from the model.
        model.info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
        model.info.setHwWord(hw::inputs, 16);
        model.info.setHwWord(hw::outputs, 16);
        model.info.setHwWord(hw::compressor, 1);
        panel = std::make_unique<DspDetailPanel>(DetailServices{model, edits, actions, log, true, {}});
        panel->resize(1280, 480);
        panel->openChannel(102);
        // The panel must be the active window for the Ctrl+Shift+A key press in the first test to
        // reach it.
        QApplication::setActiveWindow(panel.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        // Built after the panel and before the recorder subscribes, so only edits made in a test
        // are recorded.
        history = std::make_unique<changes::EditHistory>(edits);
        edits.feed().subscribe(&recorder);
    }
    // Unsubscribes so the feed holds no listener once the recorder goes.
    void TearDown() override { edits.feed().unsubscribe(&recorder); }

    // Writes into the temporary directory. Each case reuses the name room.txt, overwriting the
    // previous text.
    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    AutoEqDialog* openDialog()
    {
        // autoEq() opens the dialog, while autoEqDialog() only returns the one open, or null.
        AutoEqDialog* d = panel->eqFiles().autoEq();
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Results are computed in the background. This waits until the run ends; an ASSERT failure
    // here returns only from this helper, not from the test.
    static void settle(AutoEqDialog* d) { ASSERT_TRUE(zax::test::waitFor([d] { return !d->computing(); })); }
    template <typename T>
    static T* find(AutoEqDialog* d, const char* name)
    {
        T* w = d->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // What the engine makes of `path` for output 2 from the image as it stands.
    std::vector<exchange::KeyValue> engineEdits(const QString& path, const exchange::AutoEqOptions& o)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const auto m = exchange::parseMeasurement(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        const auto eq = exchange::autoEqualise(m.measurement, {true, 2}, o, &model.live);
        return eq ? eq->edits() : std::vector<exchange::KeyValue>{};
    }
    // Gives the first value read back for a key, or "" when there is none.
    std::string live(const std::string& key) const
    {
        const auto v = readKey(model.live, model.config, key);
        return v && !v->empty() ? v->front().second : std::string();
    }
};

// From the panel's keys to the device: the dialog shows the three curves and the report, OK sends
// the engine's edits as one group of origin Import, and one undo takes them all back.
TEST_F(AutoEqFixture, OkSendsTheEnginesEditsAsOneUndoableGroup)
{
    const QString room = file("room.txt", roomMeasurement());
    QAction* action = panel->findChild<QAction*>("aAutoEq");
    ASSERT_NE(action, nullptr);
    // The action is in the graph's context menu; the test then opens the dialog by its shortcut
    // instead.
    EXPECT_TRUE(panel->responseGraph()->actions().contains(action)) << "in the graph's context menu";
    QWidget* keys = panel->responseGraph();
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    AutoEqDialog* d = panel->eqFiles().autoEqDialog();
    ASSERT_NE(d, nullptr) << "Ctrl+Shift+A opens the dialog";
    EXPECT_EQ(d->objectName(), "dlgAutoEq");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    settle(d);
    QPushButton* ok = find<QPushButton>(d, "btnAutoEqOk");
    EXPECT_FALSE(ok->isEnabled()) << "no measurement yet";

    QLineEdit* measurement = find<QLineEdit>(d, "edtAutoEqMeasurement");
    measurement->setFocus();
    QTest::keyClicks(measurement, room);
    EXPECT_FALSE(ok->isEnabled());
    // Typing the path and pressing Return starts a run but leaves OK disabled until a result
    // exists.
    QTest::keyClick(measurement, Qt::Key_Return); // OK is not pressed by this Return: it waits for the result
    EXPECT_TRUE(d->isVisible());
    settle(d);
    ASSERT_TRUE(d->result());
    ASSERT_TRUE(ok->isEnabled());
    const auto expected = engineEdits(room, {});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(d->result()->edits(), expected);
    // The correction must at least halve the RMS deviation.
    EXPECT_LT(d->result()->report.rmsAfterDb, d->result()->report.rmsBeforeDb / 2);
    const OverlayCurves& curves = find<AutoEqGraph>(d, "pbAutoEqGraph")->curves();
    EXPECT_TRUE(curves.target && curves.measured && curves.predicted);
    const QString report = find<QLabel>(d, "lblAutoEqReport")->text();
    EXPECT_TRUE(report.contains("均方根")) << report.toStdString();
    EXPECT_TRUE(report.contains("设置 7 个频段")) << report.toStdString();
    EXPECT_TRUE(recorder.edits.empty()) << "nothing is sent before OK";

    const std::string peq1Before = live("output<2>.peq<1>");
    // The dialog may be deleted when it closes; a QPointer turns to null then, instead of
    // dangling.
    const QPointer<AutoEqDialog> closing = d;
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(!closing || !closing->isVisible());
    EXPECT_EQ(panel->eqFiles().autoEqDialog(), nullptr);
    ASSERT_FALSE(recorder.edits.empty());
    for (const Change& c : recorder.edits) {
        EXPECT_EQ(c.origin, Origin::Import) << c.key;
        EXPECT_EQ(c.group, recorder.edits.front().group) << c.key;
    }
    for (const exchange::KeyValue& e : expected) {
        // Bypass keys are left out of the read-back; every other edit must read back exactly as
        // the engine gave it.
        if (e.key.find(".bypass") == std::string::npos) {
            EXPECT_EQ(live(e.key), e.value) << e.key;
        }
    }
    // The whole correction is one undo entry, labelled with the channel.
    ASSERT_EQ(history->undoDepth(), 1U);
    EXPECT_EQ(history->nextUndo()->label, "自动均衡 输出 2");
    EXPECT_EQ(history->undo().result, changes::UndoReport::Result::Done);
    EXPECT_EQ(live("output<2>.peq<1>"), peq1Before) << "one undo takes the whole correction back";

    // Cancel, even with a result, sends nothing.
    recorder.edits.clear();
    AutoEqDialog* again = openDialog();
    ASSERT_NE(again, nullptr);
    // setMeasurementFile loads a file without typing its path.
    again->setMeasurementFile(room);
    settle(again);
    ASSERT_TRUE(find<QPushButton>(again, "btnAutoEqOk")->isEnabled());
    QTest::mouseClick(find<QPushButton>(again, "btnAutoEqCancel"), Qt::LeftButton);
    EXPECT_TRUE(recorder.edits.empty());
}

// A measurement that cannot be read or used says why (the line at fault when there is one), and
// OK stays disabled.
TEST_F(AutoEqFixture, ARefusedMeasurementShowsItsReasonAndOkStaysDisabled)
{
    struct Case {
        const char* what;
        QByteArray text;
        std::function<void(AutoEqDialog*)> options;
        const char* reason;
    };
    const auto none = [](AutoEqDialog*) {};
    const Case cases[] = {
        {"a word in a row", "* m\n20 80\n25 x\n", none, "room.txt 无法读取，未做任何拟合。\n第 3 行：“x”不是数字"},
        {"falling frequency", "20 80\n30 80\n25 80\n", none, "第 3 行：频率“25”没有高于前一个"},
        {"a GraphicEQ entry", "GraphicEQ: 20 -1; 40\n", none, "第 1 行第 2 项：只有频率，没有电平"},
        {"too narrow", "1000 80\n1010 80\n", none, "room.txt 对 40–16000 Hz 的覆盖太少，无法校正"},
        {"range upside down", roomMeasurement(),
         [](AutoEqDialog* d) { d->findChild<QDoubleSpinBox*>("edtAutoEqFrom")->setValue(18000.0); },
         "拟合范围须在 20 Hz 至 20000 Hz 之内"},
        {"bands upside down", roomMeasurement(),
         [](AutoEqDialog* d) {
             d->findChild<QSpinBox*>("edtAutoEqFirstBand")->setValue(6);
             d->findChild<QSpinBox*>("edtAutoEqLastBand")->setValue(2);
         },
         "调整的频段须在 1 至 7 之间"},
        {"house curve missing", roomMeasurement(),
         [](AutoEqDialog* d) { d->findChild<QRadioButton*>("rbAutoEqHouse")->setChecked(true); }, "请选择目标曲线文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoEqDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        // Options are set before the file is given, so the run sees them.
        c.options(d);
        d->setMeasurementFile(file("room.txt", c.text));
        settle(d);
        const QString shown = find<QLabel>(d, "lblAutoEqReport")->text();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        EXPECT_FALSE(d->result());
        EXPECT_FALSE(find<QPushButton>(d, "btnAutoEqOk")->isEnabled());
        // accept() is ignored while there is no result. reject() closes the dialog, so the next
        // case opens a fresh one.
        d->accept();
        EXPECT_TRUE(d->isVisible()) << "OK does nothing without a result";
        d->reject();
    }
    EXPECT_TRUE(recorder.edits.empty());
}

// Bands left out of the fit stay exactly as they were; an option changed while a run is under way
// is the one the result follows.
TEST_F(AutoEqFixture, BandsNotLeftFreeAreUntouched)
{
    // Bands 1 and 2 get values different from the defaults before the fit, so touching them would
    // show.
    ASSERT_TRUE(edits.edit("output<2>.peq<1>", "PARAMETRIC,100.0Hz,2.00,-3.0dB").sent());
    ASSERT_TRUE(edits.edit("output<2>.peq<2>", "LOW_SHELF,80.0Hz,0.71,4.0dB").sent());
    const std::string peq1 = live("output<2>.peq<1>"), peq2 = live("output<2>.peq<2>");
    recorder.edits.clear();
    const QString room = file("room.txt", roomMeasurement());
    AutoEqDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    d->setMeasurementFile(room);
    // Changed while the run is under way. The result must match the engine run with firstBand 3,
    // which leaves bands 3 to 7 free: five bands.
    find<QSpinBox>(d, "edtAutoEqFirstBand")->setValue(3); // while the first run is under way
    settle(d);
    ASSERT_TRUE(d->result());
    exchange::AutoEqOptions o;
    o.firstBand = 3;
    EXPECT_EQ(d->result()->edits(), engineEdits(room, o));
    EXPECT_EQ(d->result()->bands.size(), 5U);
    ASSERT_TRUE(find<QPushButton>(d, "btnAutoEqOk")->isEnabled());
    QTest::mouseClick(find<QPushButton>(d, "btnAutoEqOk"), Qt::LeftButton);
    ASSERT_FALSE(recorder.edits.empty());
    for (const Change& c : recorder.edits)
        EXPECT_TRUE(c.key.find("peq<1>") == std::string::npos && c.key.find("peq<2>") == std::string::npos) << c.key;
    EXPECT_EQ(live("output<2>.peq<1>"), peq1);
    EXPECT_EQ(live("output<2>.peq<2>"), peq2);
    // Band 7 is among the edits, so the fit reached the last band it was given.
    EXPECT_NE(std::find_if(recorder.edits.begin(), recorder.edits.end(),
                           [](const Change& c) { return c.key == "output<2>.peq<7>"; }),
              recorder.edits.end());
}

// A correction belongs to the channel it was computed for: when the panel closes or turns to
// another channel, the open dialog goes and sends nothing.
TEST_F(AutoEqFixture, LeavingTheChannelCancelsTheDialog)
{
    const QString room = file("room.txt", roomMeasurement());
    for (const bool close : {true, false}) {
        // Reopened every round, since the round before ended with the panel closed or on channel
        // 103.
        panel->openChannel(102);
        QPointer<AutoEqDialog> d = openDialog();
        ASSERT_TRUE(d);
        d->setMeasurementFile(room);
        settle(d);
        ASSERT_TRUE(d->result());
        if (close)
            panel->closePanel();
        else
            panel->openChannel(103);
        // Either the dialog was deleted (null QPointer) or it is hidden.
        EXPECT_TRUE(!d || !d->isVisible()) << (close ? "closed" : "other channel");
        EXPECT_EQ(panel->eqFiles().autoEqDialog(), nullptr);
        EXPECT_TRUE(recorder.edits.empty());
    }
}

// Every control of the dialog has an accessible name of its own and takes the keyboard.
TEST_F(AutoEqFixture, EveryControlHasItsOwnNameAndTakesTheKeyboard)
{
    AutoEqDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    settle(d);
    EXPECT_EQ(d->accessibleName(), "输出 2 自动均衡");
    QSet<QString> names;
    int controls = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
                             || qobject_cast<QAbstractSpinBox*>(w) || w->objectName() == "lblAutoEqReport"
                             || w->objectName() == "pbAutoEqGraph";
        // Widgets inside a line edit or spin box are their parts, not controls of their own, so
        // each control is counted once.
        if (!control || qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        ++controls;
        const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr) << w->objectName().toStdString();
        const QString name = a->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        // The graph needs a name but is not required to take focus.
        if (w->objectName() != "pbAutoEqGraph") {
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
        }
    }
    // The count catches a control added or removed without a name check passing for it.
    EXPECT_EQ(controls, 19);
    EXPECT_TRUE(names.contains("把自动均衡发送到 输出 2"));
    EXPECT_TRUE(names.contains("第一个调整的频段"));
}

} // namespace
