#pragma once
// The plot behind every response curve of the DSP panel: the dark ground, the level grid every
// 3 dB from −18 to +18 dB and the logarithmic frequency grid from 20 Hz to 24 kHz, with their
// labels, at the scales of a graph of the given size. The panel's response graph and the auto-EQ
// overlay draw the same plot, so that a curve reads the same in both.

#include "graphs/GraphScales.h"

#include <QColor>
#include <QSize>
#include <QString>

class QPainter;

namespace zax::graphs {

inline const QColor kGraphBackground{38, 38, 56};
inline const QColor kGraphLabel{180, 180, 180};

// Paints the grid over the whole of `size`, without antialiasing.
void paintResponseGrid(QPainter& p, const GraphScales& s, QSize size);

// Text whose top-left corner is at (x, y), as the plot's labels are placed.
void graphTextAt(QPainter& p, double x, double y, const QString& text);

} // namespace zax::graphs
