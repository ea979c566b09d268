#pragma once
// The compressor transfer graph of the DSP detail panel (`pbComp`): input level across, output
// level down, the unity line, the compressor's curve and three handles. Dragging the gain handle
// (at input −48 dB) changes the make-up gain, the knee handle the threshold, and the handle at
// input 0 dB the ratio; each drag step is committed through the compressor fields.

#include "graphs/CompressorRules.h"

#include <QWidget>

#include <functional>

namespace zax {
class FilterSet;
}

namespace zax::graphs {

class CompressorGraph : public QWidget {
    Q_OBJECT

public:
    // `dbScale` gives the response graph's decibel scale of its last paint.
    CompressorGraph(FilterSet& set, std::function<int()> dbScale, QWidget* parent = nullptr);

    void paintGraph(QPainter& p);
    bool dragging() const { return m_compDragging != 0; }
    CompHandle heldHandle() const;
    CompGeometry geometry() const { return CompGeometry::fromDbScale(m_dbScale()); }

    // A handle moved: the new value of its field, as text, to be committed as by Enter.
    std::function<void(CompField field, const QString& text)> onHandleMoved;
    // A handle was let go.
    std::function<void()> onReleased;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    FilterSet& m_set;
    std::function<int()> m_dbScale;
    std::uint8_t m_compDragging = 0;
    std::uint8_t GainHandleHeld = 0;
    std::uint8_t ThresholdHandleHeld = 0;
    std::uint8_t RatioHandleHeld = 0;
};

} // namespace zax::graphs
