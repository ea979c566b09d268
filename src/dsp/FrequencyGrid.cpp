/*
 * Builds the shared frequency grid and its trigonometry on first use and keeps each in a
 * function-local static, so later calls return the same arrays. buildTrigonometry reads
 * frequencyGrid, so the grid is always built before the trigonometry.
 */
#include "dsp/FrequencyGrid.h"

#include <algorithm>
#include <cmath>

namespace zax {
namespace {

// 1200^(1/1000): a thousand equal steps from 20 Hz to 24 kHz.
constexpr double kGridStep = 1.0071152709380549;
constexpr double kGridTop = 24000.0;

Curve buildGrid()
{
    Curve grid{};
    double f = 20.0;
    for (int i = 0; i < kGridPoints - 1; ++i) {
        grid[static_cast<std::size_t>(i)] = f;
        // Capping keeps rounding in the repeated products from passing 24 kHz before the last
        // step.
        f = std::min(f * kGridStep, kGridTop);
    }
    // Set directly, because 1000 products of the rounded step need not land exactly on 24000.
    grid[kGridPoints - 1] = kGridTop;
    return grid;
}

GridTrigonometry buildTrigonometry()
{
    GridTrigonometry t{};
    const Curve& grid = frequencyGrid();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double w = gridOmega(grid[i]);
        const double sinHalf = std::sin(0.5 * w), cosHalf = std::cos(0.5 * w);
        t.sinW[i] = std::sin(w);
        t.sinHalfSquared[i] = sinHalf * sinHalf;
        t.cosHalfSquared[i] = cosHalf * cosHalf;
    }
    return t;
}

} // namespace

const Curve& frequencyGrid()
{
    static const Curve grid = buildGrid();
    return grid;
}

const GridTrigonometry& gridTrigonometry()
{
    static const GridTrigonometry trig = buildTrigonometry();
    return trig;
}

} // namespace zax
