// What the console page repaints and tells assistive technology when the device's values arrive:
// only the controls whose value changed, each once however often it changed before the window
// painted, showing the last value; nothing for a value that is the same or for a page nobody sees.
#include "link/LinkRig.h"
#include "support/AccessibleEvents.h"
#include "support/StripBatches.h"

#include "console/LevelText.h"
#include "console/ui/ChannelThumbnail.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/LevelMeter.h"
#include "console/ui/OperatorPage.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWindow>

#include <map>
#include <set>

using namespace zax;
using namespace zax::console;
using namespace zax::link::test;

namespace {

// Counts the paint events of every widget while it exists.
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    std::map<QObject*, int> paints;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        return false;
    }
};

// "objectName (class)" of every widget painted, for failure messages.
std::string describe(const std::map<QObject*, int>& paints)
{
    std::string out;
    for (const auto& [w, n] : paints)
        out += w->objectName().toStdString() + " (" + w->metaObject()->className() + ") ";
    return out;
}

struct Repaints : ::testing::Test, LinkRig {
    std::unique_ptr<QWidget> window;
    OperatorPage* page = nullptr;
    const ConfigMap changed = test::everyStripChanged();

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1664, 697);
        ConsoleServices services{model, edits, actions, hub, log, nullptr, nullptr, {}};
        page = new OperatorPage(std::move(services), window.get());
        page->resize(1664, 697);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The first paints of the page settle before a test counts any.
        for (int round = 0; round < 20; ++round) {
            PaintLog log;
            paint();
            QTest::qWait(5);
            if (log.paints.empty())
                break;
        }
    }

    // The window's paint at the end of an event loop pass.
    static void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }

    void publish(const std::vector<test::StripField>& fields, const ConfigMap& from)
    {
        page->changesPublished(test::applyFields(model.live, from, fields));
    }

    static test::StripField field(const std::string& key)
    {
        for (const ChannelSide side : {ChannelSide::Input, ChannelSide::Output})
            for (int k = 1; k <= kMaxChannels; ++k)
                for (const test::StripField& f : test::stripFields(side, k))
                    if (f.key == key)
                        return f;
        ADD_FAILURE() << "no field " << key;
        return {};
    }

    QImage screen() const
    {
        return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    }
};

} // namespace

TEST_F(Repaints, AFieldRepaintsTheControlsThatShowItOnceAndASameValueNothing)
{
    const struct {
        const char* key;
        std::vector<const char*> controls; // object names
    } cases[] = {
        {"input<1>.volume", {"input_panel_trackbar", "input_panel_level_edit"}},
        {"output<2>.mute", {"output_panel_mute_btn_2"}},
        {"input<3>.eq", {"input_panel_eq_btn_3", "input_panel_thumb_3"}},
        {"output<4>.peq<2>", {"output_panel_thumb_4"}},
        {"input<5>.gain", {"input_type_5"}},
        {"output<6>.name", {"output_panel_dsp_num_6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<test::StripField> fields{field(c.key)};
        std::set<QObject*> expected;
        QRegion area; // where the controls are, in the window
        for (const char* name : c.controls) {
            QWidget* w = window->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name;
            expected.insert(w);
            area += QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        }
        {
            PaintLog log;
            publish(fields, changed);
            paint();
            for (QObject* w : expected)
                EXPECT_EQ(log.paints[w], 1) << w->objectName().toStdString();
            // Beside them only what lies beneath or over them: the page's background, a name
            // label over the foot of a fader.
            for (const auto& [o, n] : log.paints) {
                const auto* w = static_cast<QWidget*>(o);
                EXPECT_TRUE(expected.count(o) || area.intersects(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString() << " painted " << n << " times";
            }
        }
        // A label that takes the keyboard focus lays its text out as a document and paints once
        // more in the next pass (Qt's doing); that pass is let through before counting again.
        paint();
        // The same value again changes nothing on the screen.
        PaintLog log;
        publish(fields, changed);
        paint();
        EXPECT_TRUE(log.paints.empty()) << describe(log.paints);
    }
}

TEST_F(Repaints, ChangesBeforeAPaintAreShownOnceWithTheLastValue)
{
    const StripControls& in1 = page->input(1);
    PaintLog log;
    for (const std::int16_t v : {-100, -350, 40}) {
        model.live.input(1).setVolume(v);
        page->changesPublished(std::vector<link::Change>{{"input<1>.volume", "", "", link::Origin::Device, 1, {}}});
    }
    // A band there and back again: the curve drawn is the one the image holds.
    const BandRecord band = model.live.output(1).band(2);
    const QImage before = page->output(1).thumb->grab().toImage();
    const auto bandField = std::vector<test::StripField>{field("output<1>.peq<2>")};
    publish(bandField, changed);
    publish(bandField, defaultPreset());
    paint();
    EXPECT_EQ(log.paints[in1.fader], 1);
    EXPECT_EQ(log.paints[in1.level], 1);
    EXPECT_EQ(in1.fader->value(), 40);
    EXPECT_EQ(in1.level->text(), LevelEdit::levelShown(40));
    EXPECT_EQ(model.live.output(1).band(2), band);
    EXPECT_EQ(page->output(1).thumb->grab().toImage(), before);
}

// What the window shows after batches repainted only their controls is what a repaint of the
// whole window shows: no control left half drawn, no old cap or curve behind.
TEST_F(Repaints, PartialRepaintsLeaveTheScreenAsAWholeRepaintDoes)
{
    if (screen().isNull())
        GTEST_SKIP() << "this platform cannot grab a window";
    const ConfigMap base = defaultPreset();
    for (const auto& [count, strips] : {std::pair{60, 4}, std::pair{600, 32}, std::pair{1, 1}}) {
        SCOPED_TRACE(count);
        const auto fields = test::spreadBatch(count, strips);
        for (const ConfigMap* image : {&changed, &base}) { // there and back
            publish(fields, *image);
            paint();
            const QImage partial = screen();
            window->repaint();
            EXPECT_EQ(partial, screen());
        }
    }
}

TEST_F(Repaints, ARefreshOfAnUnchangedImageRepaintsAndTellsNothing)
{
    page->refreshAllStrips();
    paint();
    test::AccessibleEventRecorder events;
    PaintLog log;
    page->refreshAllStrips();
    paint();
    EXPECT_TRUE(log.paints.empty()) << describe(log.paints);
    EXPECT_TRUE(!events.listening() || events.events().empty()) << events.describe().join(' ').toStdString();
    // One value changed: its controls, and only they.
    model.live.output(3).setVolume(-123);
    page->refreshAllStrips();
    paint();
    EXPECT_EQ(log.paints[page->output(3).fader], 1);
    EXPECT_EQ(page->output(3).level->text(), LevelEdit::levelShown(-123));
    EXPECT_EQ(log.paints.count(page->output(2).fader), 0u);
}

TEST_F(Repaints, MetersRepaintAndSpeakForNewLevelsOnlyAndNotWhileHidden)
{
    LevelMeter* meter = page->output(2).meter;
    std::array<MeterPair, 32> levels{};
    levels[17] = {12, 3};
    page->metersChanged(levels);
    paint();
    {
        test::AccessibleEventRecorder events;
        PaintLog log;
        page->metersChanged(levels);
        paint();
        EXPECT_TRUE(log.paints.empty());
        EXPECT_TRUE(!events.listening() || events.events().empty()) << events.describe().join(' ').toStdString();
    }
    window->hide();
    {
        test::AccessibleEventRecorder events;
        PaintLog log;
        for (int level : {5, 9, 20}) {
            levels[17] = {level, 1};
            page->metersChanged(levels);
            paint();
        }
        EXPECT_TRUE(log.paints.empty());
        EXPECT_TRUE(!events.listening() || events.events().empty()) << events.describe().join(' ').toStdString();
    }
    // Shown again, it shows and describes the last levels.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(meter->meter(), 20);
    EXPECT_TRUE(meter->accessibleDescription().contains("20")) << meter->accessibleDescription().toStdString();
}
