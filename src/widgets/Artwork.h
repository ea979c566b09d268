#pragma once
// The pictures of the window, all made for this program: button glyphs rendered from the SVG
// symbols among the resources, the header and page backgrounds painted in code, the logo, the
// application icon and the seven-segment display font.

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zax::widgets {

// A header button glyph of two 45 × 45 images side by side: up (left) and down (right), from the
// symbol ":/glyphs/<name>.svg".
// Drawn at `pixelRatio` device pixels a point (the primary screen's when 0), so that it stays sharp
// on a scaled screen.
QPixmap headerGlyph(const QString& name, qreal pixelRatio = 0);

// The header bar's background, 1,700 × 80.
// At the screen's pixel ratio when `pixelRatio` is 0, so that its rules stay one pixel thin.
QPixmap headerPicture(qreal pixelRatio = 0);
// The background of a page.
QPixmap bodyPicture(const QSize& size);
// The logo at its own size (150 × 70), or drawn afresh at `size`, sharp at the screen's pixel ratio.
QPixmap logoPicture(const QSize& size = {}, qreal pixelRatio = 1.0);
QIcon applicationIcon();

// The embedded seven-segment font at `pixelSize`; bold as the header labels want it.
QFont displayFont(int pixelSize, bool bold = false);
QString displayFontFamily();

} // namespace zax::widgets
