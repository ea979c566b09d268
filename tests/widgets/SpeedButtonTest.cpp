/*
 * Tests of TSpeedButtonNoFrame: which image of a glyph strip it paints when up, down, disabled or
 * latched, and that an onPaint callback replaces its drawing. Also that a caption is drawn centred
 * over the glyph, that a click ends an edit in progress before `clicked` fires without keeping the
 * focus, and that grouped buttons latch only on a left press. Finally, that glyphs from
 * stripButtonGlyph and headerGlyph are painted once and at the screen's pixel ratio. Most checks
 * read one pixel at the button's centre, so each image is a single flat colour.
 */
#include "widgets/Artwork.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace zax::widgets;

namespace {

// A glyph of `colours.size()` images of 10 × 10 pixels side by side.
QPixmap stripes(const std::vector<QColor>& colours)
{
    // Four colours give a 40 × 10 pixmap, with image i filling x from 10i to 10i + 9.
    QPixmap p(10 * static_cast<int>(colours.size()), 10);
    QPainter painter(&p);
    for (std::size_t i = 0; i < colours.size(); ++i)
        painter.fillRect(10 * static_cast<int>(i), 0, 10, 10, colours[i]);
    return p;
}

QColor centre(QWidget& w)
{
    // On a 10 × 10 button, (5, 5) falls inside whichever single image the button draws, so this
    // colour says which image was chosen.
    return w.grab().toImage().pixelColor(5, 5);
}

} // namespace

TEST(SpeedButton, PaintsTheHalfOfTheGlyphThatFitsItsState)
{
    const std::vector<QColor> four = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // With four images, up shows the first (red) and down shows the third (blue).
    TSpeedButtonNoFrame strip;
    strip.setGlyph(stripes(four));
    strip.resize(10, 10);
    EXPECT_EQ(centre(strip), QColor(Qt::red));
    strip.setDown(true);
    EXPECT_EQ(centre(strip), QColor(Qt::blue)) << "a strip button shows its third image when down";
    strip.setDown(false);
    strip.setEnabled(false);
    EXPECT_EQ(centre(strip), QColor(Qt::red)) << "disabled draws like up";

    TSpeedButtonNoFrame header;
    header.setGlyph(stripes({Qt::red, Qt::green}));
    // A group index makes the button checkable, so `setChecked` latches it. Its size hint is one
    // image of the two-image glyph: 20 × 10 becomes 10 × 10.
    header.setGroupIndex(1000);
    header.resize(header.sizeHint());
    EXPECT_EQ(header.size(), QSize(10, 10));
    header.setChecked(true);
    EXPECT_EQ(centre(header), QColor(Qt::green)) << "a latched header button shows its second image";
}

TEST(SpeedButton, OnPaintReplacesTheDrawing)
{
    TSpeedButtonNoFrame b;
    b.setGlyph(stripes({Qt::red, Qt::green}));
    b.setText("X");
    b.resize(10, 10);
    // The callback fills all 10 × 10 pixels, and every pixel is checked, so neither the glyph nor
    // the caption "X" may show through.
    b.setOnPaint([](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::magenta); });
    const QImage img = b.grab().toImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;
}

TEST(SpeedButton, CaptionIsDrawnOverTheGlyph)
{
    TSpeedButtonNoFrame b;
    // Two white images of 60 × 30 each, so any dark pixel in the captioned grab can only be text.
    QPixmap white(120, 30);
    white.fill(Qt::white);
    b.setGlyph(white);
    b.resize(60, 30);
    QPalette pal = b.palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    b.setPalette(pal);
    const QImage plain = b.grab().toImage();
    b.setText("MUTE");
    const QImage captioned = b.grab().toImage();
    // Only pixels that are white without the caption and dark with it are counted; more than 10
    // shows that text was drawn.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            dark += captioned.pixelColor(x, y).lightness() < 128 && plain.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(dark, 10);
    // Centred: as much ink left of the middle as right of it, within a few pixels.
    int left = 0, right = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (captioned.pixelColor(x, y).lightness() < 128)
                (x < 30 ? left : right)++;
    // The allowed difference is a quarter of all the ink plus 2: with 200 dark pixels, left and
    // right may differ by 52.
    EXPECT_NEAR(left, right, (left + right) / 4 + 2);
}

TEST(SpeedButton, ClickEndsTheEditInProgressFirst)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new TSpeedButtonNoFrame(&window);
    button->setGlyph(stripes({Qt::red, Qt::green}));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    button->setFixedSize(10, 10);
    std::vector<std::string> order;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { order.push_back("edit " + edit->text().toStdString()); });
    QObject::connect(button, &TSpeedButtonNoFrame::clicked, [&] { order.push_back("click"); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "-10.5");

    // The typed "-10.5" is still being edited, so the click must first end the edit, which emits
    // editingFinished with that text, and only then emit `clicked`.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"edit -10.5", "click"}));
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(window.focusWidget() == button, false) << "the flat button does not keep the focus";
}

TEST(SpeedButton, GroupedButtonsLatchOnLeftPressOnly)
{
    QWidget parent;
    std::vector<TSpeedButtonNoFrame*> group;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TSpeedButtonNoFrame(&parent);
        b->setGroupIndex(1000);
        b->setGeometry(20 * i, 0, 10, 10);
        group.push_back(b);
    }
    auto* loose = new TSpeedButtonNoFrame(&parent);
    loose->setGeometry(80, 0, 10, 10);
    // latchDown checks group[0] without a press; `presses` records only the mouseDown signals of
    // group[2].
    group[0]->latchDown();
    std::vector<Qt::MouseButton> presses;
    QObject::connect(group[2], &TSpeedButtonNoFrame::mouseDown,
                     [&](TSpeedButtonNoFrame*, Qt::MouseButton b) { presses.push_back(b); });

    // A right press still emits mouseDown and so is recorded, but it leaves the latch on group[0].
    QTest::mousePress(group[2], Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(group[2], Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(group[0]->isChecked());
    EXPECT_FALSE(group[2]->isChecked()) << "a right press changes no button state";

    QTest::mousePress(group[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(group[2]->isChecked()) << "latched on the press";
    EXPECT_FALSE(group[0]->isChecked());
    QTest::mouseRelease(group[2], Qt::LeftButton, {}, QPoint(5, 5));
    // This click is a second left press, which makes the third recorded press.
    QTest::mouseClick(group[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(group[2]->isChecked()) << "a press on the button that is down leaves it down";
    // Without a group index the button is never made checkable.
    EXPECT_FALSE(loose->isCheckable());
    EXPECT_EQ(presses, (std::vector<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton, Qt::LeftButton}));
}

TEST(SpeedButtonArtwork, ACaptionInTheGlyphIsPaintedOnce)
{
    // The glyph carries the caption; the button's text is what a screen reader reads. Painting the
    // text over the glyph as well made "COMP" and "CLOSE" look doubled on a scaled screen.
    const QPixmap glyph = stripButtonGlyph("COMP", kCompLit);
    TSpeedButtonNoFrame b;
    b.setCaptionedGlyph(glyph, "COMP");
    b.resize(39, 18);
    EXPECT_EQ(b.text(), "COMP");
    // The reference is the glyph alone, drawn into the button's rectangle at the glyph's own
    // ratio. The rendered button must match it exactly, so the "COMP" text is not painted a second
    // time.
    QImage alone(b.size() * glyph.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    alone.setDevicePixelRatio(glyph.devicePixelRatio());
    alone.fill(Qt::transparent);
    {
        QPainter p(&alone);
        // The source rectangle is in device pixels: at ratio 2 it is 78 × 36.
        p.drawPixmap(QRectF(0, 0, 39, 18), glyph, QRectF(0, 0, 39 * glyph.devicePixelRatio(), 18 * glyph.devicePixelRatio()));
    }
    QImage painted(alone.size(), QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(glyph.devicePixelRatio());
    painted.fill(Qt::transparent);
    b.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(painted, alone);
}

TEST(SpeedButtonArtwork, HeaderArtworkIsDrawnAtTheScreensPixelRatio)
{
    // At ratio 1.5, QSize(90, 45) * 1.5 rounds to 135 × 68 pixels, and 68 / 1.5 ≈ 45.33, which is
    // why the height is checked within 0.5 rather than exactly.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap glyph = headerGlyph("console", ratio);
        EXPECT_EQ(glyph.devicePixelRatio(), ratio);
        EXPECT_EQ(glyph.size(), QSize(90, 45) * ratio) << "drawn with every device pixel, " << ratio;
        EXPECT_NEAR(glyph.deviceIndependentSize().height(), 45, 0.5) << "shown at its size, " << ratio;
        const QPixmap header = headerPicture(ratio);
        // At ratio 2 the header picture has 3400 × 160 pixels, yet its logical size stays 1700 ×
        // 80.
        EXPECT_EQ(header.size(), QSize(1700, 80) * ratio) << ratio;
        EXPECT_EQ(header.deviceIndependentSize(), QSizeF(1700, 80)) << ratio;
    }
}
