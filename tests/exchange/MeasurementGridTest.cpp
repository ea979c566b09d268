// Measurements on the device's response grid, fractional-octave smoothing, and the targets an
// automatic equaliser aims for.
#include "exchange/EqTarget.h"
#include "exchange/MeasurementGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zax;
using namespace zax::exchange;

namespace {

// The grid point nearest to `hz`.
std::size_t nearestGridPoint(double hz)
{
    const Curve& grid = frequencyGrid();
    std::size_t best = 0;
    for (std::size_t i = 1; i < grid.size(); ++i)
        if (std::abs(std::log(grid[i] / hz)) < std::abs(std::log(grid[best] / hz)))
            best = i;
    return best;
}

// 1/96-octave points from 20 Hz to 20 kHz centred on 1 kHz: a slope of 2 dB per octave through
// 0 dB at 1 kHz, and a spike of `spikeDb` there that fades over three points to either side.
Measurement slopeWithSpike(double spikeDb)
{
    Measurement m;
    for (int k = -541; k <= 415; ++k) {
        const double oct = k / 96.0;
        const double spike = std::abs(k) < 3 ? spikeDb * (1.0 - std::abs(k) / 3.0) : 0.0;
        m.points.push_back({1000.0 * std::exp2(oct), 2.0 * oct + spike});
    }
    return m;
}

double levelAt(const Measurement& m, double hz)
{
    for (const ResponsePoint& p : m.points)
        if (std::abs(p.hz - hz) < 1e-9)
            return p.db;
    ADD_FAILURE() << "no point at " << hz << " Hz";
    return 0.0;
}

} // namespace

TEST(MeasurementGrid, InterpolatesLinearlyOverLogFrequencyWithinTheMeasuredRangeOnly)
{
    const Measurement m{{{50.0, 0.0}, {100.0, 6.0}, {1000.0, -4.0}, {5000.0, -4.0}}};
    const auto known = [](double f) {
        if (f <= 100.0)
            return 6.0 * std::log2(f / 50.0);
        if (f <= 1000.0)
            return 6.0 - 10.0 * std::log10(f / 100.0);
        return -4.0;
    };
    const GridResponse g = onGrid(m);
    const Curve& grid = frequencyGrid();
    int inside = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const bool within = grid[i] >= 50.0 && grid[i] <= 5000.0;
        inside += within;
        ASSERT_EQ(g.covered[i], within) << grid[i] << " Hz";
        if (within)
            EXPECT_NEAR(g.db[i], known(grid[i]), 1e-9) << grid[i] << " Hz";
        else
            EXPECT_TRUE(std::isnan(g.db[i])) << grid[i] << " Hz: no level outside the measurement";
    }
    EXPECT_EQ(g.coveredCount(), inside);
    EXPECT_GT(inside, 600);

    // A smooth response sampled every 1/24 octave over the whole grid comes back within 0.01 dB.
    Measurement wave;
    for (double f = 20.0; f < 24000.0; f *= std::exp2(1.0 / 24.0))
        wave.points.push_back({f, 5.0 * std::sin(2.0 * kPi * std::log2(f / 20.0) / 3.0)});
    wave.points.push_back({24000.0, 5.0 * std::sin(2.0 * kPi * std::log2(1200.0) / 3.0)});
    const GridResponse w = onGrid(wave);
    EXPECT_EQ(w.coveredCount(), kGridPoints);
    for (std::size_t i = 0; i < grid.size(); ++i)
        EXPECT_NEAR(w.db[i], 5.0 * std::sin(2.0 * kPi * std::log2(grid[i] / 20.0) / 3.0), 0.01) << grid[i] << " Hz";

    EXPECT_EQ(onGrid(Measurement{}).coveredCount(), 0);
}

TEST(MeasurementGrid, SmoothingFillsANarrowNotchAndKeepsABroadSlope)
{
    const Measurement notched = slopeWithSpike(-20.0);
    const Measurement s = smoothed(notched); // 1/6 octave
    ASSERT_EQ(s.points.size(), notched.points.size());

    EXPECT_DOUBLE_EQ(levelAt(notched, 1000.0), -20.0);
    const double depth6 = levelAt(s, 1000.0);
    EXPECT_GT(depth6, -3.0) << "a 1/16-octave notch all but vanishes in 1/6-octave smoothing";
    EXPECT_LT(depth6, -0.2) << "but is not erased";

    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const double oct = std::log2(s.points[i].hz / 1000.0);
        EXPECT_EQ(s.points[i].hz, notched.points[i].hz);
        if (std::abs(oct) > 0.2) { // away from the notch, ends included
            EXPECT_NEAR(s.points[i].db, 2.0 * oct, 0.02) << s.points[i].hz << " Hz";
        }
    }

    // Wider windows fill more; a fraction below 1 leaves the measurement as it is.
    EXPECT_GT(levelAt(smoothed(notched, 3), 1000.0), depth6);
    EXPECT_LT(levelAt(smoothed(notched, 12), 1000.0), depth6);
    EXPECT_DOUBLE_EQ(levelAt(smoothed(notched, 0), 1000.0), -20.0);

    // Power averaging: a peak of the same shape stays far more visible than the notch.
    const double peak6 = levelAt(smoothed(slopeWithSpike(20.0)), 1000.0);
    EXPECT_GT(peak6, 3.0 * -depth6);
}

TEST(MeasurementGrid, SmoothingWeighsByWidthNotByPointCount)
{
    // One step from 0 dB to 6 dB at 1 kHz, sampled ten times as densely above it: a window centred
    // on the step still sees half of each level, whatever the count of points on either side.
    Measurement m;
    for (double f = 500.0; f < 1000.0; f *= std::exp2(1.0 / 48.0))
        m.points.push_back({f, 0.0});
    m.points.push_back({1000.0, 3.0});
    for (double f = 1000.0 * std::exp2(1.0 / 480.0); f < 2000.0; f *= std::exp2(1.0 / 480.0))
        m.points.push_back({f, 6.0});
    const double expected = 10.0 * std::log10((1.0 + std::pow(10.0, 0.6)) / 2.0);
    EXPECT_NEAR(levelAt(smoothed(m, 3), 1000.0), expected, 0.05);
}

TEST(EqTarget, FlatTiltAndHouseCurveOnTheGrid)
{
    const Curve flat = targetCurve(EqTarget::flat());
    for (double v : flat)
        EXPECT_EQ(v, 0.0);

    // Within a grid step (1/98 octave) of the frequencies asked for.
    const Curve tilt = targetCurve(EqTarget::tilt(-1.5));
    EXPECT_NEAR(tilt[nearestGridPoint(2000.0)], -1.5, 0.02);
    EXPECT_NEAR(tilt[nearestGridPoint(500.0)], 1.5, 0.02);
    EXPECT_NEAR(tilt[nearestGridPoint(1000.0)], 0.0, 0.02);
    EXPECT_NEAR(tilt[0], -1.5 * std::log2(20.0 / 1000.0), 1e-9);

    const MeasurementRead house = parseMeasurement("* house curve\n30 6\n100 6\n1000 0\n16000 -2\n");
    ASSERT_TRUE(house.ok());
    const Curve h = targetCurve(EqTarget::houseCurve(house.measurement));
    EXPECT_EQ(h[0], 6.0) << "held below the curve's first point";
    EXPECT_NEAR(h[nearestGridPoint(std::sqrt(100.0 * 1000.0))], 3.0, 0.05);
    EXPECT_EQ(h[kGridPoints - 1], -2.0) << "held above its last point";

    for (double v : targetCurve(EqTarget::houseCurve(Measurement{})))
        EXPECT_EQ(v, 0.0);
}
