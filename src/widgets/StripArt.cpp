/*
 * Draws the strip pictures in code. stripButtonGlyph paints one key up and one key down, both
 * through paintKey, into a transparent pixmap set to the primary screen's pixel ratio. The strip
 * and header templates paint straight into the caller's painter at 200/255 opacity, between save
 * and restore, so the caller's painter state comes back unchanged.
 */
#include "widgets/StripArt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace zax::widgets {

namespace {
qreal screenRatio()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the ratio is 1.0, and the pixmap is then exactly its logical size.
    return s ? s->devicePixelRatio() : 1.0;
}

// An up key gets a fixed dark top-to-bottom gradient and light text. A down key gets a gradient
// from `lit` lightened to `lit` darkened, with dark text.
void paintKey(QPainter& p, const QRectF& r, bool down, const QColor& lit, const QString& caption)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (down) {
        g.setColorAt(0, lit.lighter(130));
        g.setColorAt(1, lit.darker(130));
    } else {
        g.setColorAt(0, QColor(66, 78, 94));
        g.setColorAt(1, QColor(34, 42, 54));
    }
    p.setPen(QPen(down ? lit.darker(180) : QColor(16, 20, 26), 1));
    p.setBrush(g);
    // The half-pixel inset puts the 1-pixel outline on whole pixels inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(down ? QColor(10, 10, 10) : QColor(200, 210, 220));
    p.drawText(r, Qt::AlignCenter, caption);
}
} // namespace

QPixmap stripButtonGlyph(const QString& caption, const QColor& lit)
{
    const qreal dpr = screenRatio();
    // This is the physical size. At a ratio of 2 the pixmap is 156 × 36 pixels but measures 78 ×
    // 18 logically once the ratio is set, and sizeHint halves that to 39 × 18.
    QPixmap pm(QSize(78, 18) * dpr);
    pm.setDevicePixelRatio(dpr);
    // The rounded corners leave pixels unpainted, so the pixmap is cleared to transparent first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The up key goes in the left half and the down key in the right; the button shows the right
    // half while down or checked.
    paintKey(p, QRectF(0, 0, 39, 18), false, lit, caption);
    paintKey(p, QRectF(39, 0, 39, 18), true, lit, caption);
    return pm;
}

void paintStripTemplate(QPainter& p, const QRect& strip, bool output)
{
    p.save();
    p.setOpacity(200.0 / 255.0);
    // The gradient runs left to right, from lightened through the base colour to darkened; output
    // strips use a slightly different base.
    QLinearGradient g(strip.topLeft(), strip.topRight());
    const QColor base = output ? QColor(40, 52, 70) : QColor(36, 48, 64);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(0.5, base);
    g.setColorAt(1, base.darker(140));
    p.fillRect(strip, g);
    p.setPen(QColor(14, 18, 24));
    // The dark line on the right edge separates neighbouring strips.
    p.drawLine(strip.topRight(), strip.bottomRight());
    p.restore();
}

void paintHeaderTemplate(QPainter& p, const QRect& header)
{
    p.save();
    p.setOpacity(200.0 / 255.0);
    p.fillRect(header, QColor(70, 92, 121));
    p.setPen(QColor(110, 135, 165));
    // Shrinking the rectangle by one keeps the outline inside the header's right and bottom edges.
    p.drawRect(header.adjusted(0, 0, -1, -1));
    p.restore();
}

} // namespace zax::widgets
