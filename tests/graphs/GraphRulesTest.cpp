// The response graph's arithmetic: scales of a 545 × 180 graph, the mappings both ways, the marker
// order and hit testing, drag targets with and without Shift, and wheel steps of Q.
#include "graphs/GraphScales.h"
#include "graphs/MarkerRules.h"

#include "dsp/FilterSet.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zax;
using namespace zax::graphs;

namespace {

TEST(GraphScales, MappingsOfTheDetailPanelsGraph)
{
    // The detail panel's graph maps 20 Hz to x 40 and 24 kHz to x 525, so log frequency spans 485
    // px (1000 × FreqScale). For 1000 Hz that gives 40 + 157.5 × log10(50) ≈ 307.6. Gain moves 4
    // px per dB about y 84, so +18 dB sits at 12 and −18 dB at 156.
    const GraphScales s = GraphScales::forSize(545, 180);
    EXPECT_EQ(s.DbScale, 4);
    EXPECT_DOUBLE_EQ(s.FreqScale, 0.485);
    EXPECT_NEAR(s.x(20), 40.0, 1e-9);
    EXPECT_NEAR(s.x(24000), 525.0, 1e-9);
    EXPECT_NEAR(s.x(1000), 307.6, 0.05);
    EXPECT_EQ(s.x(0), 0.0);
    // Zero and negative frequencies map to x 0 rather than to a logarithm of a non-positive value.
    EXPECT_EQ(s.x(-5), 0.0);
    EXPECT_EQ(s.y(18), 12.0);
    EXPECT_EQ(s.y(0), 84.0);
    EXPECT_EQ(s.y(-18), 156.0);
    EXPECT_NEAR(s.gridX(1000), s.x(24000), 1e-9);

    // Before the first paint.
    const GraphScales start;
    // A default-constructed GraphScales holds these values until forSize is called.
    EXPECT_EQ(start.DbScale, 5);
    EXPECT_EQ(start.FreqScale, 0.5);
}

TEST(GraphScales, InverseMappingsRoundDown)
{
    const GraphScales s = GraphScales::forSize(545, 180);
    // gainAt inverts y = 84 − 4 × gain and then rounds down to one decimal.
    EXPECT_EQ(s.gainAt(84), 0.0);
    EXPECT_EQ(s.gainAt(12), 18.0);
    EXPECT_EQ(s.gainAt(85), -0.3) << "-0.25 rounds down to -0.3";
    EXPECT_EQ(s.frequencyAt(40), 20.0);
    // Round trip: the frequency under a marker's x lies within 0.1 Hz below the band's.
    for (double f : {31.5, 100.0, 1000.0, 12345.6}) {
        // frequencyAt rounds down to 0.1 Hz, so the result is never above f and lies less than 0.1
        // Hz below it. The 1e-9 and 1e-6 margins absorb floating-point error.
        const double back = s.frequencyAt(s.x(f));
        EXPECT_LE(back, f + 1e-9) << f;
        EXPECT_GT(back, f - 0.1 - 1e-6) << f;
    }
}

TEST(MarkerOrder, RaisedMarkerComesFirstOthersKeepTheirOrder)
{
    MarkerOrder order;
    // RaiseMarker moves an index to the front of the 12 entries, and the rest keep their relative
    // order.
    order.RaiseMarker(5);
    EXPECT_EQ(order.entries(), (std::array<int, 12>{5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}));
    order.RaiseMarker(10);
    EXPECT_EQ(order.entries(), (std::array<int, 12>{10, 5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 11}));
    // Raising the marker that is already first leaves the order unchanged.
    order.RaiseMarker(10);
    EXPECT_EQ(order.at(0), 10);
    EXPECT_EQ(order.at(1), 5);
}

// gtest builds a fresh fixture for each test, so every test starts with the initial marker order.
struct MarkerFixture : ::testing::Test {
    FilterSet set;
    GraphScales s = GraphScales::forSize(545, 180);
    MarkerOrder order;

    // The set is started up before any band is designed.
    void SetUp() override { set.startUp(); }
};

TEST_F(MarkerFixture, HitPicksTheMarkerRaisedLast)
{
    // Two bands on the same spot.
    set.Band(3).Design("PARAMETRIC", 1000, 6, 4.09);
    set.Band(4).Design("PARAMETRIC", 1000, 6, 4.09);
    const MarkerCentre c = markerCentre(set, s, 3);
    // Both markers share one centre, so the hit goes to whichever comes first in the order.
    EXPECT_EQ(hitMarker(set, order, s, c.x, c.y), 3) << "the lower index comes first in the initial order";
    order.RaiseMarker(4);
    EXPECT_EQ(hitMarker(set, order, s, c.x, c.y), 4);
    // The square is [x − 5, x + 5) × [y − 5, y + 5).
    EXPECT_EQ(hitMarker(set, order, s, c.x - 5, c.y - 5), 4);
    // The square is half-open, so x + 5 and y + 5 already miss.
    EXPECT_EQ(hitMarker(set, order, s, c.x + 5, c.y), -1);
    EXPECT_EQ(hitMarker(set, order, s, c.x, c.y + 5), -1);
}

TEST_F(MarkerFixture, TakenOverBandsAreNotHit)
{
    // While band kHighPassBand is not bypassed, the marker of band 2 at its own centre is not hit.
    set.Band(kHighPassBand).Design("48dB_BUTTERWORTH_HIGH", 20, 0, 4.09);
    set.SetBypass(kHighPassBand, false);
    const MarkerCentre c = markerCentre(set, s, 2);
    EXPECT_EQ(hitMarker(set, order, s, c.x, c.y), -1);
    set.SetBypass(kHighPassBand, true);
    EXPECT_EQ(hitMarker(set, order, s, c.x, c.y), 2);
}

TEST_F(MarkerFixture, BandSummarySaysWhatTheSelectedBandIs)
{
    set.Band(4).Design("PARAMETRIC", 2000, 4, 4.09);
    set.Band(10).Design("NOTCH", 950, 0, 4.33);
    set.Band(3).Design("LOW_SHELF", 120, -3.5, 0.71);
    set.Band(kHighPassBand).Design("24dB_BESSEL_HIGH", 80, 0, 0.71);
    set.SetBypass(kHighPassBand, false);
    // Bypassing band 3 shows up as the final true in its expected summary.
    set.SetBypass(3, true);
    using B = BandSummary::Band;
    struct Case {
        int band;
        BandSummary summary;
    };
    const Case cases[] = {
        {4, {B::Parametric, 3, "parametric", "2000", "+4.0", "4.09", false}},
        {10, {B::Parametric, 7, "notch", "950", std::nullopt, "4.33", false}},
        {3, {B::Parametric, 2, "low shelf", "120", "-3.5", "0.71", true}},
        {kHighPassBand, {B::HighPass, 0, "24dB bessel high", "80", std::nullopt, std::nullopt, false}},
        {0, {}},
        {8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandSummary(set, c.band), c.summary) << c.band;
}

TEST(DragTargets, ShiftSnapsToTheNearerStepAndTheLowerOnATie)
{
    struct Case {
        double f;
        double snapped;
    };
    // The steps around 1000 Hz are 950, 1000 and 1060 Hz. So 1030 Hz ties and goes down to 1000,
    // and 1000 Hz itself goes to 950. Values below 20 Hz come out as 20.
    for (const Case& c : std::vector<Case>{{1003.4, 1000}, {1000.0, 950}, {1030.0, 1000}, {1031.0, 1060},
                                           {19999.0, 20000}, {19400.0, 19000}, {20.0, 20}, {15.0, 20}})
        EXPECT_DOUBLE_EQ(snapFrequency(c.f), c.snapped) << c.f;
}

TEST(DragTargets, GainlessTypesStayAtZeroAndFrequenciesAreClamped)
{
    const GraphScales s = GraphScales::forSize(545, 180);
    // With the last argument false, the gain stays 0 even at the y of +12 dB.
    const DragTarget up = dragTarget(s, s.x(1000) + 1, s.y(12), false, false);
    EXPECT_EQ(up.gain, 0.0);
    EXPECT_GT(up.freq, 1000.0);
    const DragTarget withGain = dragTarget(s, s.x(1000), s.y(12), false, true);
    EXPECT_EQ(withGain.gain, 12.0);
    // Frequencies are clamped to 20 Hz – 20 kHz, even though the graph's x reaches 24 kHz.
    EXPECT_EQ(dragTarget(s, 0, 84, false, true).freq, 20.0) << "left of the graph";
    EXPECT_EQ(dragTarget(s, 544, 84, false, true).freq, 20000.0) << "right of 20 kHz";
    // f(x) of x 307.6 is just below 1000 Hz, which Shift moves to 1000.
    EXPECT_EQ(dragTarget(s, s.x(1003.4), 84, true, true).freq, 1000.0);
}

TEST(DragTargets, WheelStepsQ)
{
    // Q moves one step through a list of values, where 4.09 sits between 3.86 and 4.33. At the
    // ends of the list, 19.4 upward and 0.27 downward stay where they are.
    EXPECT_EQ(wheelQ(4.09, true), 4.33);
    EXPECT_EQ(wheelQ(4.09, false), 3.86);
    EXPECT_EQ(wheelQ(4.0949, true), 4.33) << "rounded to 4.09 first";
    EXPECT_EQ(wheelQ(19.4, true), 19.4);
    EXPECT_EQ(wheelQ(0.27, false), 0.27);
}

} // namespace
