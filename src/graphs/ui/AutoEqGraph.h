#pragma once
// The overlay of the auto-EQ dialog (`pbAutoEqGraph`): the target, the measurement as the fit
// compared it and the predicted result, on the plot of the panel's response graph (same scales,
// same grid), with a legend. The three curves differ in line style as well as colour (target
// dashed, measurement dotted, prediction solid and wider), so that they are told apart without
// colour. It only shows; it takes no keys.

#include "dsp/FrequencyGrid.h"
#include "graphs/GraphScales.h"

#include <QWidget>

#include <optional>

namespace zax::graphs {

// Curves on the device's frequency grid; NaN where a curve says nothing, nothing where it is not drawn.
struct OverlayCurves {
    std::optional<Curve> target;
    std::optional<Curve> measured;
    std::optional<Curve> predicted;
};

class AutoEqGraph : public QWidget {
    Q_OBJECT

public:
    explicit AutoEqGraph(QWidget* parent = nullptr);

    void setCurves(OverlayCurves curves);
    const OverlayCurves& curves() const { return m_curves; }
    // The scales of the last paint.
    const GraphScales& scales() const { return m_scales; }
    void paintGraph(QPainter& p);

    QSize sizeHint() const override { return {760, 260}; }
    QSize minimumSizeHint() const override { return {460, 180}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void paintLegend(QPainter& p);

    OverlayCurves m_curves;
    GraphScales m_scales;
};

} // namespace zax::graphs
