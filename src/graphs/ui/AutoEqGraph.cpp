/*
 * Paints the auto-EQ overlay. Each paint rebuilds the graph scales from the widget's size and
 * draws the shared response grid. It then draws the curves that are present, clipped to the ±18 dB
 * plot, and finally a legend box in the top-right corner. setCurves only stores the curves and
 * schedules a repaint. paintGraph can paint to any QPainter, and it leaves m_scales as the last
 * paint's scales.
 */
#include "graphs/ui/AutoEqGraph.h"

#include "graphs/ui/ResponseGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zax::graphs {
namespace {

struct CurveStyle {
    QColor colour;
    double width;
    Qt::PenStyle style;
};

const CurveStyle kTargetStyle{{240, 240, 240}, 1.5, Qt::DashLine};
const CurveStyle kMeasuredStyle{{255, 165, 60}, 1.5, Qt::DotLine};
const CurveStyle kPredictedStyle{{120, 190, 255}, 2.5, Qt::SolidLine};

QPen penOf(const CurveStyle& s)
{
    // The flat cap keeps dashes and dots at their pattern length instead of extending each one by
    // the pen width.
    QPen pen(s.colour, s.width, s.style, Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

// The curve as one path, broken where it says nothing.
QPainterPath pathOf(const Curve& c, const GraphScales& s)
{
    QPainterPath path;
    bool drawing = false;
    for (int i = 0; i < kGridPoints; ++i) {
        const double db = c[static_cast<std::size_t>(i)];
        // A NaN or infinite value ends the current sub-path, and the next finite point opens a new
        // one with moveTo. For example, finite, NaN, finite gives two pieces, and a lone finite
        // point draws nothing.
        if (!std::isfinite(db)) {
            drawing = false;
            continue;
        }
        const QPointF at(s.gridX(i), s.y(db));
        if (drawing)
            path.lineTo(at);
        else
            path.moveTo(at);
        drawing = true;
    }
    return path;
}

} // namespace

AutoEqGraph::AutoEqGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName("pbAutoEqGraph");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AutoEqGraph::setCurves(OverlayCurves curves)
{
    m_curves = std::move(curves);
    update();
}

void AutoEqGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGraph(p);
}

void AutoEqGraph::paintGraph(QPainter& p)
{
    // The scales are recomputed on every paint, so a resize needs no other step.
    m_scales = GraphScales::forSize(width(), height());
    const GraphScales& s = m_scales;
    paintResponseGrid(p, s, size());
    p.save();
    // A curve beyond ±18 dB leaves the plot rather than running along its edge.
    p.setClipRect(QRectF(QPointF(s.x(20), s.y(18) - 1), QPointF(s.x(24000), s.y(-18) + 1)));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // The prediction under the other two, which it should come near.
    const std::pair<const std::optional<Curve>*, const CurveStyle*> drawn[] = {
        {&m_curves.predicted, &kPredictedStyle}, {&m_curves.measured, &kMeasuredStyle}, {&m_curves.target, &kTargetStyle}};
    for (const auto& [curve, style] : drawn)
        if (*curve) {
            p.setPen(penOf(*style));
            p.drawPath(pathOf(**curve, s));
        }
    p.restore();
    paintLegend(p);
}

void AutoEqGraph::paintLegend(QPainter& p)
{
    const GraphScales& s = m_scales;
    QFont font("Arial");
    font.setPointSize(8);
    p.setFont(font);
    const std::pair<QString, const CurveStyle*> rows[] = {
        {tr("目标"), &kTargetStyle}, {tr("测量（已对齐）"), &kMeasuredStyle}, {tr("预测结果"), &kPredictedStyle}};
    const QFontMetrics fm(font);
    int textWidth = 0;
    for (const auto& row : rows)
        textWidth = std::max(textWidth, fm.horizontalAdvance(row.first));
    const int line = 28, gap = 6, pad = 6, rowHeight = fm.height() + 2;
    // The right edge sits 4 px left of the 24000 Hz line and the top 4 px below +18 dB. With text
    // 80 px wide, the box is 6 + 28 + 6 + 80 + 6 = 126 px wide.
    const QRectF box(s.x(24000) - (pad + line + gap + textWidth + pad) - 4, s.y(18) + 4, pad + line + gap + textWidth + pad,
                     pad + 3 * rowHeight + pad - 2);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kGraphLabel, 1));
    // The background colour at alpha 220 lets the grid show faintly through the legend.
    p.setBrush(QColor(kGraphBackground.red(), kGraphBackground.green(), kGraphBackground.blue(), 220));
    p.drawRect(box);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < 3; ++r) {
        // y is the centre of row r. The sample line and its label are both centred on it.
        const double y = box.top() + pad + r * rowHeight + rowHeight / 2.0;
        p.setPen(penOf(*rows[r].second));
        p.drawLine(QPointF(box.left() + pad, y), QPointF(box.left() + pad + line, y));
        p.setPen(kGraphLabel);
        p.drawText(QRectF(box.left() + pad + line + gap, y - rowHeight / 2.0, textWidth + 2, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, rows[r].first);
    }
}

} // namespace zax::graphs
