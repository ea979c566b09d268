#pragma once
// The pictures of the channel strips, painted in code at the screen's pixel ratio: the strip
// buttons' glyphs (up and down side by side), which the DSP panel's switches share, and the strip
// and header templates blended over the console page's background.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace zax::widgets {

// A 39 × 18 strip button: dark when up, lit in `lit` when down, with its caption.
QPixmap stripButtonGlyph(const QString& caption, const QColor& lit);

// Colours of the strip buttons when down.
inline const QColor kEqLit{0, 200, 120};
inline const QColor kDspLit{0, 160, 230};
inline const QColor kCompLit{230, 200, 60};
inline const QColor kMatrixLit{200, 120, 255};
inline const QColor kInvertLit{255, 150, 40};
inline const QColor kNoiseLit{120, 200, 255};
inline const QColor kMuteLit{230, 40, 40};

// The picture of one strip's background (48 wide), blended over the page (alpha 200 of 255).
void paintStripTemplate(class QPainter& p, const class QRect& strip, bool output);
// A header panel's picture over the page background.
void paintHeaderTemplate(QPainter& p, const QRect& header);

} // namespace zax::widgets
