/*
 * Turns an EqTarget into a level at every grid frequency, leaving the flat target at 0 dB.
 */
#include "exchange/EqTarget.h"

#include "exchange/MeasurementGrid.h"

#include <cmath>

namespace zax::exchange {

Curve targetCurve(const EqTarget& target)
{
    Curve out{};
    const Curve& grid = frequencyGrid();
    switch (target.kind) {
    case TargetKind::Flat:
        break;
    case TargetKind::Tilt:
        for (std::size_t i = 0; i < grid.size(); ++i)
            out[i] = target.tiltDbPerOctave * std::log2(grid[i] / kTiltPivotHz);
        break;
    case TargetKind::House: {
        const std::vector<ResponsePoint>& p = target.house.points;
        if (p.empty())
            break;
        const GridResponse g = onGrid(target.house);
        for (std::size_t i = 0; i < grid.size(); ++i)
            out[i] = g.covered[i] ? g.db[i] : grid[i] < p.front().hz ? p.front().db : p.back().db;
        break;
    }
    }
    return out;
}

} // namespace zax::exchange
