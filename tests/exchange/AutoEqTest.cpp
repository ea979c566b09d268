// Automatic equalisation from measured responses made here from known bands, so that what the
// bands should come to is known.

#include "exchange/AutoEq.h"
#include "exchange/StoredBand.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zax;
using namespace zax::exchange;

namespace {

const ChannelRef kOut2{true, 2};

struct Known {
    int peq;
    double freq, gain, q;
};

// A measurement on a 1/48-octave grid from 20 Hz to 20 kHz: `bands` (as the device stores them)
// added to a flat response at 80 dB, with a small fixed ripple standing for noise.
Measurement measured(const std::vector<Known>& bands, double ripple = 0.2)
{
    Curve sum{};
    const Curve& grid = frequencyGrid();
    for (const Known& k : bands) {
        const auto d = storedBand(kOut2, kParametricBands[static_cast<std::size_t>(k.peq - 1)], "PARAMETRIC", k.freq, k.gain, k.q);
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += d->curve[i];
    }
    Measurement m;
    for (double hz = 20.0; hz <= 20000.0; hz *= std::exp2(1.0 / 48.0)) {
        // The bands' response at this frequency, interpolated over the grid.
        std::size_t i = 0;
        while (i + 2 < grid.size() && grid[i + 1] < hz)
            ++i;
        const double t = std::clamp(std::log(hz / grid[i]) / std::log(grid[i + 1] / grid[i]), 0.0, 1.0);
        const double level = sum[i] + t * (sum[i + 1] - sum[i]);
        m.points.push_back({hz, 80.0 + level + ripple * std::sin(hz * 0.37)});
    }
    return m;
}

Curve summed(const AutoEq& eq)
{
    Curve s{};
    for (const FittedBand& b : eq.bands)
        if (const auto d = storedBand(eq.channel, b.band, b.typeName, b.freq, b.gain, b.q))
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] += d->curve[i];
    return s;
}

TEST(AutoEq, SevenKnownBandsAreUndoneToWithinAThirdOfADecibelRms)
{
    const std::vector<Known> room{{1, 63, 5, 2.0},    {2, 140, -4, 3.0}, {3, 320, 3, 1.5}, {4, 800, -5, 4.0},
                                  {5, 2000, 4, 2.5},  {6, 4500, -3, 1.2}, {7, 9000, 4, 2.0}};
    AutoEqOptions o;
    o.maxBoostDb = 8.0;
    o.smoothing = 0;
    const auto eq = autoEqualise(measured(room), kOut2, o);
    ASSERT_TRUE(eq);
    EXPECT_GT(eq->report.rmsBeforeDb, 2.0);
    EXPECT_LE(eq->report.rmsAfterDb, 0.3) << "before " << eq->report.rmsBeforeDb << " max " << eq->report.maxBeforeDb << " -> " << eq->report.maxAfterDb << " gain " << eq->insideVolumeDb;
    EXPECT_LT(eq->report.maxAfterDb, eq->report.maxBeforeDb / 3);
    EXPECT_EQ(eq->bands.size(), 7U);
    // The peak level stays: the DSP gain takes back the largest boost of the bands.
    const Curve s = summed(*eq);
    EXPECT_NEAR(eq->insideVolumeDb, -std::max(0.0, *std::max_element(s.begin(), s.end())), 0.1);

    // The measurement as compared sits on the target (flat) by its mean over the range.
    const Curve& grid = frequencyGrid();
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (grid[i] >= o.fromHz && grid[i] <= o.toHz) {
            ASSERT_TRUE(eq->measured.covered[i]);
            sum += eq->measured.db[i];
            ++n;
        }
    EXPECT_EQ(n, eq->report.pointsInRange);
    EXPECT_NEAR(sum / n, 0.0, 1e-9);

    // The same input gives the same bands.
    const auto again = autoEqualise(measured(room), kOut2, o);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->edits(), eq->edits());
}

TEST(AutoEq, ADeepNarrowNullIsNotBoostedBeyondTheLimit)
{
    // A cancellation 25 dB deep at 1 kHz and a broad 6 dB bump at 200 Hz.
    const auto eq = autoEqualise(measured({{4, 1000, -25, 12.0}, {2, 200, 6, 1.0}}), kOut2, AutoEqOptions{});
    ASSERT_TRUE(eq);
    const Curve s = summed(*eq);
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 6.0 + 0.05);
    EXPECT_GE(*std::min_element(s.begin(), s.end()), -15.0 - 0.05);
    // The bump that can be cut is cut.
    const Curve& grid = frequencyGrid();
    std::size_t at200 = 0;
    while (grid[at200] < 200.0)
        ++at200;
    EXPECT_LT(s[at200], -4.0);
}

TEST(AutoEq, OnlyTheFreeBandsAreSetAndATiltIsFollowed)
{
    AutoEqOptions o;
    o.firstBand = 3;
    o.lastBand = 7;
    o.target = EqTarget::tilt(-1.0);
    const auto eq = autoEqualise(measured({}, 0.0), kOut2, o);
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->bands.size(), 5U);
    for (const KeyValue& kv : eq->edits())
        EXPECT_TRUE(kv.key.find("peq<1>") == std::string::npos && kv.key.find("peq<2>") == std::string::npos) << kv.key;
    EXPECT_EQ(eq->edits().front().key, "output<2>.eq");
    EXPECT_EQ(eq->edits().back().key, "output<2>.inside_volume");
    // A flat measurement against a tilt of -1 dB per octave over nine octaves.
    EXPECT_GT(eq->report.rmsBeforeDb, 2.0);
    EXPECT_LT(eq->report.rmsAfterDb, eq->report.rmsBeforeDb / 4);
}

TEST(AutoEq, RefusesWhatCannotBeFitted)
{
    const Measurement m = measured({});
    Measurement narrow;
    narrow.points = {{1000, 0}, {1010, 0}};
    struct Case {
        AutoEqOptions o;
        Measurement m;
        AutoEqRefusal refusal;
    };
    AutoEqOptions range, limits, bands;
    range.fromHz = 5000;
    range.toHz = 100;
    limits.maxCutDb = -3;
    bands.firstBand = 5;
    bands.lastBand = 8;
    const Case cases[] = {{AutoEqOptions{}, m, AutoEqRefusal::None},
                          {range, m, AutoEqRefusal::BadRange},
                          {limits, m, AutoEqRefusal::BadLimits},
                          {bands, m, AutoEqRefusal::BadBands},
                          {AutoEqOptions{}, narrow, AutoEqRefusal::TooFewPoints}};
    for (const Case& c : cases) {
        EXPECT_EQ(autoEqRefusal(c.m, c.o), c.refusal);
        EXPECT_EQ(autoEqualise(c.m, kOut2, c.o).has_value(), c.refusal == AutoEqRefusal::None);
    }
}

} // namespace
