// The window on a laptop's screen: resizable down to 1,280 × 720, the console page scrolling
// beneath the header with the master section in view, the panels over the strips coming into
// view with them, and the window's place kept in ZAX.ini.

#include "AppFixture.h"

#include "app/PageScrollArea.h"
#include "app/WindowPlacement.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "graphs/ui/DspDetailPanel.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

// Where `w` lies in the console's scrolled viewport.
QRect inViewport(const PageScrollArea& scroll, const QWidget* w)
{
    return QRect(w->mapTo(scroll.viewport(), QPoint(0, 0)), w->size());
}

// True only when the whole rectangle lies inside the viewport's own rect; a widget cut by either
// edge counts as out of view.
bool wholeInView(const PageScrollArea& scroll, const QWidget* w)
{
    return scroll.viewport()->rect().contains(inViewport(scroll, w));
}

// open() must run first in each test, since scroll and page stay null until it has built the
// window.
struct LaptopWindow : AppFixture {
    PageScrollArea* scroll = nullptr;
    console::OperatorPage* page = nullptr;

    void open(QSize size)
    {
        makeForm(false);
        form->resize(size);
        // The window is made active and waited for, so the focus changes and key presses the tests
        // send reach its widgets.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        scroll = form->consoleScroll();
        ASSERT_NE(scroll, nullptr);
        page = &form->operatorPage();
        // Waits until the new width is applied and the viewport has been laid out; with a
        // zero-width viewport every wholeInView check would fail.
        ASSERT_TRUE(waitFor([&] { return form->width() == size.width() && scroll->viewport()->width() > 0; }));
    }

    // The master's fader, level and mute are all in view.
    bool masterInView() const
    {
        return wholeInView(*scroll, page->masterFader()) && wholeInView(*scroll, page->masterLevel())
            && wholeInView(*scroll, page->masterMute());
    }
};

} // namespace

TEST_F(LaptopWindow, ResizableDownToTheSmallestLaptopScreen)
{
    open({1366, 768});
    EXPECT_EQ(form->size(), QSize(1366, 768)) << "the window takes a laptop's size";
    EXPECT_EQ(form->minimumSize(), QSize(1280, 720));
    EXPECT_LT(form->minimumSize().width(), form->maximumSize().width()) << "not fixed";
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible()) << "the strips do not fit: they scroll";
    EXPECT_TRUE(masterInView());

    form->resize(1664, 778);
    ASSERT_TRUE(waitFor([&] { return !scroll->horizontalScrollBar()->isVisible(); }));
    const console::StripGeometry& g = page->geometry();
    EXPECT_EQ(g.pageWidth, page->width());
    // The row is 16 × 48 + 96 + 16 × 48 = 1632 wide; were the page 1664 wide, the inputs would
    // start at (1664 − 1632) / 2 = 16.
    EXPECT_EQ(g.inputsLeft, (page->width() - (16 * 48 + 96 + 16 * 48)) / 2) << "a wide window centres the row again";
}

TEST_F(LaptopWindow, EveryStripComesIntoViewWhenItsControlTakesTheKeyboard)
{
    // Each size gets a fresh window: open() makes one, and the reset at the loop's end destroys it
    // before the next pass.
    for (const QSize size : {QSize(1366, 768), QSize(1280, 720)}) {
        open(size);
        // For each k, focus alternates between an output fader and an input level edit, so every
        // change jumps between the two groups of strips and the scroll has to move both ways.
        for (int k = 16; k >= 1; --k) {
            for (QWidget* w : {static_cast<QWidget*>(page->output(k).fader), static_cast<QWidget*>(page->input(k).level)}) {
                w->setFocus(Qt::TabFocusReason);
                EXPECT_TRUE(waitFor([&] { return wholeInView(*scroll, w); }, 2000))
                    << w->accessibleName().toStdString() << " at " << size.width() << ": left edge "
                    << inViewport(*scroll, w).x() << " of " << scroll->viewport()->width();
                // Besides the viewport, the control must also lie within the window's own
                // rectangle, mapped into the form's coordinates.
                EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size())))
                    << "within the window";
                EXPECT_TRUE(masterInView()) << w->accessibleName().toStdString();
            }
        }
        form.reset();
    }
}

TEST_F(LaptopWindow, HoveringAFaderAtTheEdgeDoesNotScroll)
{
    open({1366, 768});
    scroll->horizontalScrollBar()->setValue(0);
    // The last output in view is cut by the window's edge; the keyboard it takes on hover must not
    // pull the page under the pointer.
    console::Fader* edge = nullptr;
    // Takes the first output fader that straddles the viewport's right edge: with a viewport 1300
    // wide, a fader at x 1280 and 48 wide ends at 1327 ≥ 1300 and starts at 1280 < 1300, so it is
    // chosen.
    for (int k = 1; k <= 16 && !edge; ++k) {
        const QRect r = inViewport(*scroll, page->output(k).fader);
        if (r.right() >= scroll->viewport()->width() && r.left() < scroll->viewport()->width())
            edge = page->output(k).fader;
    }
    ASSERT_NE(edge, nullptr);
    // Mouse focus stands for the focus a hover gives; processEvents lets any scroll it queued run
    // before the bar's value is read.
    edge->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
}

TEST_F(LaptopWindow, KeysTheControlsLeaveAloneDoNotScroll)
{
    open({1366, 768});
    // A nonzero start, so a scroll towards either end would show as a change.
    scroll->horizontalScrollBar()->setValue(100);
    page->output(3).fader->setFocus(Qt::TabFocusReason);
    // Read after the focus change, which may itself scroll output 3 into view; the keys are
    // measured against this value.
    const int at = scroll->horizontalScrollBar()->value();
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End}) {
        QTest::keyClick(page->output(3).fader, key);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), at) << key;
    }
    // What reaches the page itself unanswered goes to the window, not to the scroll bars.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown}) {
        // Sent straight to the page, past the focused fader, as a key the controls did not take.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &press);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), at) << key;
    }
}

TEST_F(LaptopWindow, PanelsOverTheStripsComeIntoViewLinedUpWithTheirStrips)
{
    open({1366, 768});
    scroll->horizontalScrollBar()->setValue(0);
    auto* detail = child<graphs::DspDetailPanel>("pnlDspDetail");
    const console::StripGeometry& g = page->geometry();

    page->output(3).dsp->performClick();
    ASSERT_TRUE(detail->isVisible());
    // Exactly over the sixteen outputs, down to the page's foot: no part of a strip or of the
    // master section beside them shows at its edges.
    EXPECT_EQ(detail->x(), g.outputsLeft);
    // geometry().right() is the last pixel column, so +1 gives the exclusive edge that
    // outputsRight is compared with.
    EXPECT_EQ(detail->geometry().right() + 1, g.outputsRight);
    EXPECT_EQ(detail->geometry().bottom() + 1, page->height());
    for (const QWidget* w : detail->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && w->x() < detail->width()) { // the graph's key receivers lie beyond, unseen
            EXPECT_LE(w->geometry().right() + 1, detail->width()) << w->objectName().toStdString() << " is cut off";
        }
    }
    EXPECT_TRUE(waitFor([&] { return wholeInView(*scroll, detail); }));
    EXPECT_TRUE(wholeInView(*scroll, page->output(3).dsp)) << "the button that closes it stays in view";

    page->input(2).dsp->performClick();
    // The same panel, opened from an input strip, moves to span the inputs up to the master
    // section.
    EXPECT_EQ(detail->x(), g.inputsLeft);
    EXPECT_EQ(detail->geometry().right() + 1, g.masterLeft);
    EXPECT_TRUE(waitFor([&] { return wholeInView(*scroll, detail); }));

    // Scrolled back to the left end, so the matrix panel has to bring itself into view from there.
    scroll->horizontalScrollBar()->setValue(0);
    // Opened from output 14, the matrix panel is still expected over the inputs, not over output
    // 14.
    page->output(14).matrix->performClick();
    console::MatrixPanel& mix = page->matrixPanel();
    ASSERT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.x(), g.inputsLeft) << "exactly over the inputs";
    EXPECT_EQ(mix.geometry().right() + 1, g.masterLeft);
    EXPECT_EQ(mix.geometry().bottom() + 1, page->height()) << "down to the page's foot";
    // Route 5's fader, mapped into page coordinates, shares its x with input 5's fader.
    EXPECT_EQ(mix.route(5).fader->mapTo(page, QPoint(0, 0)).x(), page->input(5).fader->x()) << "route faders on their strips";
    EXPECT_TRUE(waitFor([&] { return wholeInView(*scroll, &mix); }));
}

TEST(WindowPlacement, KeptOnlyWhereItIsStillOnAScreen)
{
    const QRect laptop(0, 0, 1366, 740), right(1366, 0, 1920, 1050);
    const QSize minimum(1280, 720);
    struct Case {
        const char* what;
        QRect kept;
        QList<QRect> screens;
        std::optional<QRect> restored;
    };
    // Traced cases: a kept height of 700 comes back as the minimum 720; 1300 wide at x −1240
    // leaves 60 pixels on the laptop screen and is refused, while 1280 wide at x −1180 leaves 100
    // and is kept; a title band at y −30 or at y 720 on a 740-high screen is refused, as are an
    // empty rectangle and an empty screen list.
    const Case cases[] = {
        {"on the screen", QRect(20, 30, 1300, 700), {laptop}, QRect(20, 30, 1300, 720)},
        {"on the second screen", QRect(1500, 100, 1400, 800), {laptop, right}, QRect(1500, 100, 1400, 800)},
        {"its screen unplugged", QRect(1500, 100, 1400, 800), {laptop}, std::nullopt},
        {"title band above the screen", QRect(100, -30, 1300, 760), {laptop}, std::nullopt},
        {"title band below the screen", QRect(100, 720, 1300, 760), {laptop}, std::nullopt},
        {"only a sliver on the screen", QRect(-1240, 10, 1300, 720), {laptop}, std::nullopt},
        {"a grip's width on the screen", QRect(-1180, 10, 1280, 720), {laptop}, QRect(-1180, 10, 1280, 720)},
        {"nothing kept", QRect(), {laptop}, std::nullopt},
        {"no screen", QRect(0, 0, 1300, 720), {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(restorableGeometry(c.kept, c.screens, minimum), c.restored) << c.what;

    // A screen larger than the expected size keeps 1664 × 778, a 1366 × 740 screen gives its own
    // size, and a screen below the minimum gets 1664 × 778 again.
    EXPECT_EQ(openingSize(QRect(0, 0, 1920, 1050), kNaturalWindowSize, minimum), QSize(1664, 778));
    EXPECT_EQ(openingSize(QRect(0, 0, 1366, 740), kNaturalWindowSize, minimum), QSize(1366, 740));
    EXPECT_EQ(openingSize(QRect(0, 0, 800, 600), kNaturalWindowSize, minimum), QSize(1664, 778))
        << "a screen smaller than the smallest window";
}

TEST_F(AppFixture, TheWindowOpensWhereItLastClosed)
{
    makeForm(false);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Offset from the primary screen's available area, so the place is on a screen whatever that
    // area's origin.
    const QRect kept(screen.x() + 10, screen.y() + 20, 1300, 730);
    form->setGeometry(kept);
    ASSERT_TRUE(waitFor([&] { return form->geometry() == kept; }));
    form->close();
    form.reset();
    {
        // Scoped, so this reader is gone before the next window opens the same file.
        QSettings ini(dir.filePath("ZAX.ini"), QSettings::IniFormat);
        // The place is kept as "x,y,width,height" under window/geometry.
        EXPECT_EQ(ini.value("window/geometry").toString(),
                  QString("%1,%2,1300,730").arg(kept.x()).arg(kept.y()));
    }
    makeForm(false);
    EXPECT_EQ(form->geometry(), kept);
    form.reset();

    // A place off every screen (a monitor since unplugged) is not taken.
    {
        // The scope ends this QSettings, which writes the value to the file before makeForm reads
        // it.
        QSettings ini(dir.filePath("ZAX.ini"), QSettings::IniFormat);
        ini.setValue("window/geometry", "5000,4000,1300,730");
    }
    makeForm(false);
    EXPECT_FALSE(form->geometry().intersects(QRect(5000, 4000, 1300, 730)));
    // With the kept place refused, the size falls back to openingSize on the primary screen's
    // available area.
    EXPECT_EQ(form->size(), openingSize(screen, kNaturalWindowSize, kMinimumWindowSize));
}
