/*
 * Draws the compressor transfer curve from the band set's `CompGainDb`, `CompThresholdDb`,
 * `CompSlope` and `CompEnabled`, and lets the user drag the curve's three points. Geometry is
 * recomputed on every paint and mouse event from the response graph's current dB scale. A press
 * hit-tests the handles and sets exactly one held flag. Each move computes that handle's new value
 * with the other two values fixed, writes it into the band set and reports it as text through
 * `onHandleMoved`. Release clears the held flags and calls `onReleased` only if a drag had
 * started.
 */
#include "graphs/ui/CompressorGraph.h"

#include "dsp/FilterSet.h"
#include "protocol/NumberFormat.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zax::graphs {
namespace {

const QColor kBackground{38, 38, 56};
const QColor kThin{100, 100, 100};
const QColor kBold{180, 180, 180};
const QColor kCurve{175, 205, 255};

void textAt(QPainter& p, double x, double y, const QString& text)
{
    // Each label sits in an 80×20 box anchored at its top-left corner, and text that is longer is
    // not clipped.
    p.drawText(QRectF(x, y, 80, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

// The number is right-justified to three characters, so 0 gives "  0dB" and -24 gives "-24dB",
// keeping the axis labels aligned.
QString levelLabel(int db) { return CompressorGraph::tr("%1dB").arg(QString::number(db).rightJustified(3, ' ')); }

} // namespace

CompressorGraph::CompressorGraph(FilterSet& set, std::function<int()> dbScale, QWidget* parent)
    : QWidget(parent), m_set(set), m_dbScale(std::move(dbScale))
{
    setObjectName("pbComp");
    // The widget can be marked opaque because `paintGraph` fills its whole area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CompHandle CompressorGraph::heldHandle() const
{
    // A press sets at most one flag; if more were set, the check order Gain, Threshold, Ratio
    // decides which handle is reported.
    if (GainHandleHeld)
        return CompHandle::Gain;
    if (ThresholdHandleHeld)
        return CompHandle::Threshold;
    if (RatioHandleHeld)
        return CompHandle::Ratio;
    return CompHandle::None;
}

void CompressorGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGraph(p);
}

void CompressorGraph::paintGraph(QPainter& p)
{
    const CompGeometry g = geometry();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, width(), height()), kBackground);
    const QPen thin(kThin, 1);
    const QPen bold(kBold, 2);
    QFont font("Arial");
    font.setPointSize(8);
    p.setFont(font);

    // Output levels across, every 6 dB; 0, −24 and −48 bold and labelled.
    for (int o = 0; o >= -48; o -= 6) {
        // Of 0, -6, …, -48, only 0, -24 and -48 leave remainder 0, so these three lines are drawn
        // bold and labelled.
        const bool marked = o % 24 == 0;
        const double y = g.yc(o);
        p.setPen(marked ? bold : thin);
        // The line starts 8 pixels left of the -48 column, reaching out toward the labels.
        p.drawLine(QPointF(g.xc(-48) - 8, y), QPointF(g.xc(0), y));
        if (marked) {
            p.setPen(kBold);
            textAt(p, g.xc(-48) - 40, y - 6, levelLabel(o));
        }
    }
    // Input levels down; the marked ones reach 5 pixels further.
    for (int i = 0; i >= -48; i -= 6) {
        const bool labelled = i % 24 == 0;
        // The longer ticks are at 0, -18, -24, -42 and -48.
        const bool longer = labelled || i == -18 || i == -42;
        const double x = g.xc(i);
        p.setPen(labelled ? bold : thin);
        p.drawLine(QPointF(x, g.yc(0)), QPointF(x, g.yc(-48) + (longer ? 5 : 0)));
        if (labelled) {
            p.setPen(kBold);
            textAt(p, x - 15, g.yc(-48) + 10, levelLabel(i));
        }
    }
    // Unity gain.
    p.setPen(thin);
    p.drawLine(QPointF(g.xc(-48), g.yc(-48)), QPointF(g.xc(0), g.yc(0)));

    // The same three points are used by the curve, the handles and the hit test in
    // `mousePressEvent`.
    const TransferPoints t = transferPoints(m_set.CompGainDb, m_set.CompThresholdDb, m_set.CompSlope);
    auto at = [&g](const CompPoint& c) { return QPointF(g.xc(c.x), g.yc(c.y)); };
    p.setPen(QPen(kCurve, 2));
    if (m_set.CompEnabled) {
        p.drawLine(at(t.p0), at(t.p1));
        p.drawLine(at(t.p1), at(t.p2));
    } else {
        // With the compressor off the curve is drawn as the unity line, although the handles still
        // follow the settings.
        p.drawLine(QPointF(g.xc(-48), g.yc(-48)), QPointF(g.xc(0), g.yc(0)));
    }
    // Handles stay where the bent curve would put them, also while the compressor is off.
    p.setPen(Qt::NoPen);
    // The gain handle is drawn last, so it lies on top where handles overlap; green marks the one
    // held.
    const std::pair<const CompPoint*, bool> handles[] = {
        {&t.p2, RatioHandleHeld != 0}, {&t.p1, ThresholdHandleHeld != 0}, {&t.p0, GainHandleHeld != 0}};
    for (const auto& [point, held] : handles) {
        p.setBrush(held ? QColor(0, 255, 0) : QColor(255, 255, 255));
        const QPointF c = at(*point);
        p.drawEllipse(QRectF(c.x() - 5, c.y() - 5, 10, 10));
    }
    p.setBrush(Qt::NoBrush);
}

void CompressorGraph::mousePressEvent(QMouseEvent* e)
{
    // The flags are cleared first, so a miss leaves nothing held and no drag started, and the
    // press then returns without a repaint.
    GainHandleHeld = ThresholdHandleHeld = RatioHandleHeld = 0;
    const TransferPoints t = transferPoints(m_set.CompGainDb, m_set.CompThresholdDb, m_set.CompSlope);
    switch (hitHandle(geometry(), t, e->position().x(), e->position().y())) {
    case CompHandle::Gain: GainHandleHeld = 1; break;
    case CompHandle::Threshold: ThresholdHandleHeld = 1; break;
    case CompHandle::Ratio: RatioHandleHeld = 1; break;
    case CompHandle::None: return;
    }
    m_compDragging = 1;
    update();
}

void CompressorGraph::mouseMoveEvent(QMouseEvent* e)
{
    // Moving does nothing without a drag in progress or without someone listening.
    if (!m_compDragging || !onHandleMoved)
        return;
    const CompGeometry g = geometry();
    const double X = e->position().x();
    const double Y = e->position().y();
    if (GainHandleHeld) {
        // Each target keeps the other two settings fixed: the gain follows the vertical position,
        // the threshold the horizontal one, and the ratio the vertical one.
        const double gain = gainHandleTarget(g, Y, m_set.CompThresholdDb, m_set.CompSlope);
        m_set.CompGainDb = gain;
        onHandleMoved(CompField::Gain, QString::fromStdString(formatGeneral(gain)));
    } else if (ThresholdHandleHeld) {
        const double t = thresholdHandleTarget(g, X, m_set.CompGainDb, m_set.CompSlope);
        m_set.CompThresholdDb = t;
        onHandleMoved(CompField::Threshold, QString::fromStdString(formatGeneral(t)));
    } else if (RatioHandleHeld) {
        const auto s = ratioHandleTarget(g, Y, m_set.CompGainDb, m_set.CompThresholdDb);
        // With no slope from the target, the slope is reset to 1.0 locally and no field is told.
        if (!s) {
            m_set.CompSlope = 1.0;
        } else {
            m_set.CompSlope = *s;
            onHandleMoved(CompField::Ratio, QString::fromStdString(ratioTextOfSlope(*s)));
        }
    }
    update();
}

void CompressorGraph::mouseReleaseEvent(QMouseEvent*)
{
    // Only a drag that began on a handle triggers `onReleased`; a release after a miss just
    // repaints.
    const bool was = m_compDragging != 0;
    m_compDragging = 0;
    GainHandleHeld = ThresholdHandleHeld = RatioHandleHeld = 0;
    update();
    if (was && onReleased)
        onReleased();
}

} // namespace zax::graphs
