#pragma once
// The equaliser response graph of the DSP detail panel (`PaintBox1`): a dark plot with a dB grid
// and a logarithmic frequency grid, the selected band's own curve as a shaded area, one marker per
// band and the channel's overall curve. A marker can be dragged (Shift snaps to the frequency
// steps), the wheel changes the held band's Q (the marker holds the window's wheel), and a click
// gives the graph the keyboard. Tab reaches it and leaves it like any control; while it has the
// keyboard, its owner's key handler moves the selected band, and a dotted frame shows it.

#include "graphs/GraphScales.h"
#include "graphs/MarkerRules.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace zax {
class FilterSet;
}

namespace zax::graphs {

class ResponseGraph : public QWidget {
    Q_OBJECT

public:
    ResponseGraph(FilterSet& set, MarkerOrder& order, QWidget* parent = nullptr);

    // The scales of the last paint; every mouse position is mapped with them.
    const GraphScales& scales() const { return m_scales; }
    bool dragging() const { return m_dragging != 0; }
    // Paints the whole graph (also into an image, for the benchmark).
    void paintGraph(QPainter& p);

    // A drag began (true) or ended (false).
    std::function<void(bool)> onDragging;
    // A click on the graph: the keyboard goes to it.
    std::function<void()> onClicked;
    // A key while the graph has the keyboard; true when it was used.
    std::function<bool(QKeyEvent*)> onKey;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    FilterSet& m_set;
    MarkerOrder& m_order;
    GraphScales m_scales;
    std::uint8_t m_dragging = 0;
    bool m_pressed = false;
    QImage m_grid;
};

} // namespace zax::graphs
