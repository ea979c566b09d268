/*
 * Paints the window's pictures with QPainter and returns each as a new pixmap: header glyphs are
 * rendered from SVG resources, recoloured by swapping the symbol grey for another colour in the
 * raw bytes, while the header and page backgrounds are gradients painted in code. The header
 * functions take the primary screen's pixel ratio when given zero or less, and fall back to 1 when
 * there is no screen. The display font family is loaded once and then reused.
 */
#include "widgets/Artwork.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace zax::widgets {

namespace {

// The symbols are drawn in this grey; the pressed image recolours them.
constexpr const char* kSymbolColour = "#C0C0C0";

// Replaces every occurrence of the grey in the SVG text with `colour`. A resource that cannot be
// opened gives an empty array, which leaves that half of the glyph without a symbol.
QByteArray symbol(const QString& name, const char* colour)
{
    QFile f(":/glyphs/" + name + ".svg");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace(kSymbolColour, colour);
}

} // namespace

QPixmap headerGlyph(const QString& name, qreal pixelRatio)
{
    if (pixelRatio <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    }
    // The size is in device pixels, so ratio 2 gives 180 × 90. The drawing below still uses 90 ×
    // 45 logical coordinates because of setDevicePixelRatio.
    QPixmap glyph(QSize(90, 45) * pixelRatio);
    glyph.setDevicePixelRatio(pixelRatio);
    // A new pixmap's contents are undefined, so it is cleared first; the up half then shows only
    // its symbol.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);

    QSvgRenderer up(symbol(name, "#AEB9C4"));
    up.render(&p, QRectF(0, 0, 45, 45));

    // Down: a lit key with the symbol in the display colour.
    QLinearGradient g(45, 0, 45, 45);
    g.setColorAt(0, QColor(31, 110, 125));
    g.setColorAt(1, QColor(14, 52, 64));
    p.setPen(QPen(QColor(54, 224, 240), 1));
    p.setBrush(g);
    // The half-pixel offsets put the one-pixel pen on whole pixels. The plate spans x 46.5 to 88.5
    // inside the right half.
    p.drawRoundedRect(QRectF(46.5, 1.5, 42, 42), 6, 6);
    QSvgRenderer down(symbol(name, "#FFFFFF"));
    down.render(&p, QRectF(45, 0, 45, 45));
    return glyph;
}

QPixmap headerPicture(qreal pixelRatio)
{
    if (pixelRatio <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    }
    QPixmap pic(QSize(1700, 80) * pixelRatio);
    pic.setDevicePixelRatio(pixelRatio);
    QPainter p(&pic);
    QLinearGradient g(0, 0, 0, 80);
    g.setColorAt(0, QColor(34, 44, 56));
    g.setColorAt(1, QColor(16, 21, 28));
    p.fillRect(QRect(0, 0, 1700, 80), g);
    p.setPen(QColor(60, 76, 92));
    p.drawLine(0, 0, 1700, 0);
    // A faint rule under the page buttons.
    p.setPen(QColor(40, 120, 132));
    p.drawLine(338, 79, 338 + 300, 79);
    return pic;
}

QPixmap bodyPicture(const QSize& size)
{
    // Keeps at least 1 × 1, so a page resized to zero width or height still gets a pixmap to paint
    // on; it is drawn at ratio 1.
    QPixmap pic(size.expandedTo(QSize(1, 1)));
    QPainter p(&pic);
    QLinearGradient g(0, 0, 0, pic.height());
    g.setColorAt(0, QColor(24, 31, 40));
    g.setColorAt(1, QColor(12, 16, 21));
    p.fillRect(pic.rect(), g);
    return pic;
}

QPixmap logoPicture(const QSize& size, qreal pixelRatio)
{
    QSvgRenderer r(QStringLiteral(":/logo.svg"));
    // An empty size, with either side zero, takes the SVG's own default size.
    const QSize shown = size.isEmpty() ? r.defaultSize() : size;
    QPixmap pic(shown * pixelRatio);
    pic.setDevicePixelRatio(pixelRatio);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(QPointF(0, 0), QSizeF(shown)));
    return pic;
}

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/icons/zax-console.svg"));
}

QString displayFontFamily()
{
    // Registered only on the first call. If the font fails to load, its family list is empty and
    // "monospace" is used instead.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DSEG7Classic-Bold.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString("monospace") : families.front();
    }();
    return family;
}

QFont displayFont(int pixelSize, bool bold)
{
    QFont f(displayFontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // The segment font's own space is narrow; two versions side by side need a visible gap.
    f.setWordSpacing(pixelSize * 0.5);
    return f;
}

} // namespace zax::widgets
