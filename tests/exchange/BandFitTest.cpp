// The optimising band fit on its own: weights decide where the deviation counts, and a fit that is
// asked to stop gives nothing.
#include "exchange/BandFit.h"

#include "dsp/Section.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zax;
using namespace zax::exchange;

namespace {

Curve peak(double freq, double gain, double q)
{
    Curve c;
    sectionResponse(parametricSection(freq, gain, q), c);
    return c;
}

} // namespace

TEST(BandFit, WeightsDecideWhereTheDeviationCounts)
{
    // One band for two peaks: the weights choose which one it takes.
    Curve target = peak(100.0, -6.0, 2.0);
    const Curve high = peak(5000.0, 4.0, 1.0);
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i] += high[i];
    const std::vector<FitBand> start{{2, "PARAMETRIC", 700.0, 0.5, 1.0, false}};
    const Curve& grid = frequencyGrid();
    for (const bool lowCounts : {true, false}) {
        std::vector<double> weights(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i)
            weights[i] = (grid[i] < 1000.0) == lowCounts ? 1.0 : 0.0;
        const auto fit = fitBands(start, target, ChannelRef{true, 1}, weights);
        ASSERT_TRUE(fit.has_value());
        ASSERT_TRUE(fit->improved);
        ASSERT_EQ(fit->bands.size(), 1u);
        const FitBand& b = fit->bands[0];
        EXPECT_NEAR(b.freq, lowCounts ? 100.0 : 5000.0, lowCounts ? 2.0 : 100.0) << lowCounts;
        EXPECT_NEAR(b.gain, lowCounts ? -6.0 : 4.0, 0.2) << lowCounts;
        EXPECT_LT(fit->cost, 0.01 * fit->startCost) << lowCounts;
    }
}

TEST(BandFit, AFitAskedToStopGivesNothing)
{
    const std::vector<FitBand> start{{2, "PARAMETRIC", 700.0, 0.5, 1.0, false}, {3, "LOW_SHELF", 200.0, 2.0, 0.71, false}};
    FitControl control;
    int asked = 0;
    control.cancelled = [&] { return ++asked > 3; };
    EXPECT_FALSE(fitBands(start, peak(100.0, -6.0, 2.0), ChannelRef{true, 1}, {}, control).has_value());
    EXPECT_GT(asked, 3);
}
