#include "graphs/ui/ResponseGraph.h"

#include "dsp/BandSteps.h"
#include "dsp/Curves.h"
#include "dsp/FilterSet.h"
#include "graphs/ui/ResponseGrid.h"
#include "widgets/Accessibility.h"
#include "widgets/WheelRouting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zax::graphs {
namespace {

const QColor kCurve{175, 205, 255};
const QColor kSelectedArea{143, 143, 143, 180};

double curveY(const GraphScales& s, double db) { return s.y(std::max(db, -18.0)); }

// The outline of a line `width` wide through `points`: each point moved half the width along its
// normal on one side, then back along the other. Filling it draws the same antialiased line as a
// stroke with a pen of that width at a tenth of the cost (the curve's points are half a pixel
// apart, so joins never show).
QPolygonF ribbon(const QPolygonF& points, double width)
{
    const int n = static_cast<int>(points.size());
    QPolygonF outline(2 * n);
    const double half = width / 2;
    for (int i = 0; i < n; ++i) {
        const QPointF d = points[std::min(i + 1, n - 1)] - points[std::max(i - 1, 0)];
        const double len = std::hypot(d.x(), d.y());
        const QPointF normal = len > 0 ? QPointF(-d.y() / len, d.x() / len) * half : QPointF(0, half);
        outline[i] = points[i] + normal;
        outline[2 * n - 1 - i] = points[i] - normal;
    }
    return outline;
}

} // namespace

ResponseGraph::ResponseGraph(FilterSet& set, MarkerOrder& order, QWidget* parent)
    : QWidget(parent), m_set(set), m_order(order)
{
    setObjectName("PaintBox1");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches the graph; a click gives it the keyboard once the button is released.
    setFocusPolicy(Qt::TabFocus);
}

void ResponseGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGraph(p);
    if (hasFocus())
        widgets::paintFocusMark(p, rect());
}

void ResponseGraph::keyPressEvent(QKeyEvent* e)
{
    if (onKey && onKey(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ResponseGraph::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void ResponseGraph::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void ResponseGraph::paintGraph(QPainter& p)
{
    m_scales = GraphScales::forSize(width(), height());
    const GraphScales& s = m_scales;
    // The grid never changes while the size stays: it is drawn once per size and copied.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (m_grid.size() != size() * ratio) {
        m_grid = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_grid.setDevicePixelRatio(ratio);
        QPainter g(&m_grid);
        paintResponseGrid(g, s, size());
    }
    p.drawImage(QPointF(0, 0), m_grid);
    QFont font("Arial");
    font.setPointSize(8);
    p.setFont(font);
    const QPen bold(kGraphLabel, 2);
    const int xL = static_cast<int>(s.x(20));
    const int xR = static_cast<int>(s.x(24000));
    const int yT = static_cast<int>(s.y(18));

    p.setRenderHint(QPainter::Antialiasing, true);
    // The selected band's own curve as a shaded area down (or up) to 0 dB.
    if (const auto selected = SelectedBandCurve(m_set)) {
        QPolygonF area;
        area.reserve(1002);
        area << QPointF(40, s.y(0));
        for (int i = 0; i < 1000; ++i)
            area << QPointF(s.gridX(i), curveY(s, (*selected)[static_cast<std::size_t>(i)]));
        area << QPointF(s.gridX(1000), s.y(0));
        p.setPen(Qt::NoPen);
        p.setBrush(kSelectedArea);
        p.drawPolygon(area);
        p.setBrush(Qt::NoBrush);
    }
    // Markers, the front of the order last so that it is on top.
    for (int k = kBandCount - 1; k >= 0; --k) {
        const int b = m_order.at(k);
        if (!m_set.IsBandAvailable(b))
            continue;
        const QColor colour = b == m_set.CurrentBand() ? QColor(0, 255, 0) : QColor(255, 255, 255);
        const MarkerCentre c = markerCentre(m_set, s, b);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(c.x - 5, c.y - 5, 10, 10));
        p.setBrush(Qt::NoBrush);
        const std::string& label = m_set.Band(b).Label();
        if (!label.empty()) {
            p.setPen(colour);
            const int X = static_cast<int>(c.x);
            const int Y = static_cast<int>(c.y);
            graphTextAt(p, X - 3, m_set.Band(b).Gain() >= 0 ? Y - 20 : Y + 10, QString(QChar::fromLatin1(label[0])));
        }
    }
    // The channel's overall curve.
    const Curve curve = ChannelCurve(m_set);
    QPolygonF line;
    line.reserve(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i)
        line << QPointF(s.gridX(i), curveY(s, curve[static_cast<std::size_t>(i)]));
    p.setPen(Qt::NoPen);
    p.setBrush(kCurve);
    p.drawPolygon(ribbon(line, 2), Qt::WindingFill);
    p.setBrush(Qt::NoBrush);
    // The +18 dB line again, over the curves.
    p.setPen(bold);
    p.drawLine(xL - 8, yT, xR, yT);
}

void ResponseGraph::mousePressEvent(QMouseEvent* e)
{
    // Only the left button takes a marker. The right one opens the context menu, which takes its
    // release: a drag begun by it would never end, and the wheel would go on changing the Q.
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressed = true;
    const int b = hitMarker(m_set, m_order, m_scales, e->position().x(), e->position().y());
    if (b < 0)
        return;
    m_order.RaiseMarker(b);
    m_set.SelectBand(b);
    m_dragging = 1;
    // While the marker is held the wheel steps its Q, wherever the pointer and the focus are.
    widgets::grabWheel(this);
    if (onDragging)
        onDragging(true);
    update();
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* e)
{
    const int b = m_set.CurrentBand();
    if (m_dragging != 1 || !m_set.IsBandAvailable(b))
        return;
    Coefficient& band = m_set.Band(b);
    const DragTarget t = dragTarget(m_scales, e->position().x(), e->position().y(),
                                    e->modifiers().testFlag(Qt::ShiftModifier), typeHasGain(band.TypeName()));
    band.Design(band.TypeName(), t.freq, t.gain, band.Q());
    m_set.BandChanged(b);
    m_set.SendBandParameters(b);
    update();
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent*)
{
    const bool wasDragging = m_dragging != 0;
    m_dragging = 0;
    widgets::releaseWheel(this);
    if (wasDragging && onDragging)
        onDragging(false);
    if (!m_pressed)
        return;
    m_pressed = false;
    // The click, after the release.
    if (m_set.CurrentBand() == 0) {
        m_set.NextBand();
        update();
    }
    if (onClicked)
        onClicked();
}

void ResponseGraph::wheelEvent(QWheelEvent* e)
{
    const int dy = e->angleDelta().y();
    const int b = m_set.CurrentBand();
    if (dy == 0) {
        e->ignore();
        return;
    }
    if (m_dragging == 1 && b != 0) {
        Coefficient& band = m_set.Band(b);
        band.Design(band.TypeName(), band.Freq(), band.Gain(), wheelQ(band.Q(), dy > 0));
        m_set.BandChanged(b);
        m_set.SendBandParameters(b);
        update();
        e->accept();
        return;
    }
    e->ignore();
}

} // namespace zax::graphs
