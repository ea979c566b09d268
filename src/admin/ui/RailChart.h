#pragma once
// The strip chart of the monitor page: the chosen rail's readings (lime) between its upper and
// lower limits (red, dotted), one point per status, the bottom axis scrolling by one point each
// time so that the newest hundred points stay in view. Black, with green grid lines, no legend
// and no title; dragging (or the arrow keys) pans it sideways, it does not zoom.

#include "admin/SupplyMonitor.h"

#include <QtCharts/QChartView>

class QLineSeries;
class QValueAxis;

namespace zax::admin {

class RailChart : public QChartView {
    Q_OBJECT

public:
    explicit RailChart(QWidget* parent = nullptr);

    // Starts the chart afresh for a rail with these limits: the limit lines across the first
    // hundred points, no readings yet, the left axis around the limits.
    void startRail(const RailLimits& limits);
    // One reading in V, with the limits beside it; the bottom axis moves on by one point.
    void addReading(double volts);

    bool railChosen() const { return m_chosen; }
    const RailLimits& limits() const { return m_limits; }

    QLineSeries* readings() const { return m_series1; }
    QLineSeries* upperLimit() const { return m_lineUpLimit; }
    QLineSeries* lowerLimit() const { return m_lineDownLimit; }
    QValueAxis* bottomAxis() const { return m_bottom; }
    QValueAxis* leftAxis() const { return m_left; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setLeftRange(const AxisRange& r);
    void trimHistory();

    QLineSeries* m_series1 = nullptr;
    QLineSeries* m_lineUpLimit = nullptr;
    QLineSeries* m_lineDownLimit = nullptr;
    QValueAxis* m_bottom = nullptr;
    QValueAxis* m_left = nullptr;
    RailLimits m_limits;
    bool m_chosen = false;
    int m_next = 0; // x of the next point
    bool m_panning = false;
    int m_panX = 0;
};

} // namespace zax::admin
