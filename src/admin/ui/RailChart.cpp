/*
 * A black chart view with one live reading series between two dotted red limit lines. startRail
 * sets the limits, fills both lines across the visible window and sets the vertical range. Each
 * addReading then appends one point to all three series and slides the bottom axis one unit right,
 * and trimHistory keeps the series bounded. Left-button drags and the arrow keys pan the window
 * over older points.
 */
#include "admin/ui/RailChart.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace zax::admin {

namespace {

const QColor kLime(0, 255, 0);
const QColor kGrid(0, 128, 0);
const QColor kSilver(192, 192, 192);

// A reading a second: an hour of history stays reachable by panning, older points are dropped so
// that a monitor left open for days neither grows without bound nor slows down.
constexpr int kHistoryPoints = 3600;
// A series is trimmed only once it holds more than 3600 + 600 = 4200 points, then cut back to
// 3600, so points are removed once every 600 readings rather than on every one.
constexpr int kTrimBatch = 600;

QLineSeries* makeSeries(QChart* chart, const QColor& colour, int width, Qt::PenStyle style)
{
    // The series is parented to the chart, and the pen carries its colour, width and dash style.
    auto* s = new QLineSeries(chart);
    QPen pen(colour);
    pen.setWidth(width);
    pen.setStyle(style);
    s->setPen(pen);
    chart->addSeries(s);
    return s;
}

} // namespace

RailChart::RailChart(QWidget* parent) : QChartView(parent)
{
    setObjectName("chartRail");
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::black);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 8, 8, 4));
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setBackgroundBrush(Qt::black);
    setFocusPolicy(Qt::StrongFocus);

    m_lineUpLimit = makeSeries(chart, Qt::red, 1, Qt::DotLine);
    m_lineUpLimit->setObjectName("lineUpLimit");
    m_lineDownLimit = makeSeries(chart, Qt::red, 1, Qt::DotLine);
    m_lineDownLimit->setObjectName("lineDownLimit");
    m_series1 = makeSeries(chart, kLime, 2, Qt::SolidLine);
    m_series1->setObjectName("Series1");

    m_bottom = new QValueAxis(chart);
    // The bottom axis spans one window of kChartPoints and hides its labels; points are placed by
    // reading index, not by time.
    m_bottom->setRange(0, kChartPoints);
    m_bottom->setLabelsVisible(false);
    m_left = new QValueAxis(chart);
    m_left->setLabelsColor(kSilver);
    m_left->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks anchored at 0 put grid lines on whole multiples of the interval.
    m_left->setTickAnchor(0);
    for (QValueAxis* a : {m_bottom, m_left}) {
        a->setGridLineColor(kGrid);
        a->setLinePenColor(kGrid);
        a->setMinorGridLineVisible(false);
    }
    chart->addAxis(m_bottom, Qt::AlignBottom);
    chart->addAxis(m_left, Qt::AlignLeft);
    for (QLineSeries* s : {m_lineUpLimit, m_lineDownLimit, m_series1}) {
        s->attachAxis(m_bottom);
        s->attachAxis(m_left);
    }
    setLeftRange(kIdleAxis);
    setAccessibleName(tr("电源曲线图"));
    setAccessibleDescription(tr("未选择电源"));
}

void RailChart::setLeftRange(const AxisRange& r)
{
    const double interval = axisTickInterval(r);
    m_left->setTickInterval(interval);
    // One decimal when ticks are closer than a volt, so an interval of 0.5 labels 3.0, 3.5, 4.0
    // instead of whole numbers that hide the steps.
    m_left->setLabelFormat(interval < 1.0 ? "%.1f" : "%.0f");
    m_left->setRange(r.min, r.max);
}

void RailChart::startRail(const RailLimits& limits)
{
    m_limits = limits;
    m_chosen = true;
    m_series1->clear();
    m_bottom->setRange(0, kChartPoints);
    QList<QPointF> up, down;
    // Both limit lines are drawn across the whole window at once, so they show before the first
    // reading arrives.
    for (int x = 0; x < kChartPoints; ++x) {
        up.append(QPointF(x, limits.upperV));
        down.append(QPointF(x, limits.lowerV));
    }
    m_lineUpLimit->replace(up);
    m_lineDownLimit->replace(down);
    // Readings start at x = kChartPoints, just past the window; each addReading also moves the
    // window one unit, so the first reading appears near its right edge.
    m_next = kChartPoints;
    setLeftRange(railAxisRange(limits));
    setAccessibleDescription(tr("上限 %1 V，下限 %2 V").arg(limits.upperV).arg(limits.lowerV));
}

void RailChart::addReading(double volts)
{
    // Readings that arrive before any rail has been started are ignored.
    if (!m_chosen)
        return;
    m_series1->append(m_next, volts);
    m_lineUpLimit->append(m_next, m_limits.upperV);
    m_lineDownLimit->append(m_next, m_limits.lowerV);
    ++m_next;
    // The window moves on from wherever it is, so after a pan it keeps the panned offset while
    // following new readings.
    m_bottom->setRange(m_bottom->min() + 1, m_bottom->max() + 1);
    trimHistory();
}

void RailChart::trimHistory()
{
    for (QLineSeries* s : {m_series1, m_lineUpLimit, m_lineDownLimit}) {
        // The limit series start with kChartPoints extra points, so they reach the threshold
        // before the reading series; each is trimmed by its own count.
        if (s->count() > kHistoryPoints + kTrimBatch)
            s->removePoints(0, s->count() - kHistoryPoints);
    }
}

void RailChart::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_panning = true;
        m_panX = qRound(e->position().x());
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void RailChart::mouseMoveEvent(QMouseEvent* e)
{
    if (m_panning) {
        const int x = qRound(e->position().x());
        // The view scrolls by the pointer's movement reversed, so the points follow the drag:
        // moving right scrolls toward older points.
        chart()->scroll(m_panX - x, 0);
        m_panX = x;
        e->accept();
        return;
    }
    QChartView::mouseMoveEvent(e);
}

void RailChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_panning && e->button() == Qt::LeftButton) {
        m_panning = false;
        e->accept();
        return;
    }
    QChartView::mouseReleaseEvent(e);
}

void RailChart::keyPressEvent(QKeyEvent* e)
{
    // Ten points a key press, as a drag would move it.
    const double step = chart()->plotArea().width() / kChartPoints * 10;
    if (e->key() == Qt::Key_Left) {
        chart()->scroll(-step, 0);
        return;
    }
    if (e->key() == Qt::Key_Right) {
        chart()->scroll(step, 0);
        return;
    }
    QChartView::keyPressEvent(e);
}

} // namespace zax::admin
