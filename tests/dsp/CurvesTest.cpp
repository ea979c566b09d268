/*
 * Checks the curves drawn from band sets. ChannelCurve combines a FilterSet's active bands,
 * SelectedBandCurve gives the current band's own curve when that band is available, and
 * ThumbnailCurves builds a channel's curve straight from a ConfigMap image. BoostedSet starts a
 * set up, switches the equaliser on and gives each parametric band +6 dB, so a band's presence or
 * absence shows in the result. Tests flip bypass, the equaliser switch and crossover steepness,
 * then compare whole curves or values at grid points found by gridIndex.
 */
#include "dsp/Curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zax;

namespace {

std::size_t gridIndex(double hz)
{
    const Curve& g = frequencyGrid();
    // lower_bound gives the first grid point at or above hz, not necessarily the nearest one.
    return static_cast<std::size_t>(std::lower_bound(g.begin(), g.end(), hz) - g.begin());
}

double maxAbs(const Curve& c)
{
    double m = 0;
    for (double v : c)
        m = std::max(m, std::abs(v));
    return m;
}

// A started-up band set with the equaliser on and every parametric band boosted.
struct BoostedSet {
    FilterSet set;
    BoostedSet()
    {
        set.startUp();
        set.EqEnabled = 1;
        // This includes the shelf bands 2 and 10, which become parametric at their default
        // frequencies.
        for (int b : {2, 3, 4, 5, 6, 7, 10})
            set.Band(b).Design("PARAMETRIC", FilterSet::DefaultFrequency(b), 6, 2);
    }
};

} // namespace

TEST(ChannelCurve, AllBandsBypassedIsFlat)
{
    for (std::uint8_t eq : {0, 1}) {
        BoostedSet s;
        s.set.EqEnabled = eq;
        for (int b = 0; b < kBandCount; ++b)
            s.set.SetBypass(b, true);
        // Even with the high-pass redesigned, bypassing every band leaves a flat 0 dB curve,
        // whether the equaliser is on or off.
        s.set.Band(1).Design("24dB_BUTTERWORTH_HIGH", 100, 0, 1);
        EXPECT_EQ(maxAbs(ChannelCurve(s.set)), 0.0);
    }
}

TEST(ChannelCurve, EqualiserSwitchLeavesOnlyTheCrossovers)
{
    BoostedSet s;
    s.set.Band(1).Design("24dB_BUTTERWORTH_HIGH", 100, 0, 1);
    s.set.SetBypass(1, false);
    const Curve on = ChannelCurve(s.set);
    EXPECT_GT(on[gridIndex(1000)], 5.0);

    s.set.EqEnabled = 0;
    const Curve off = ChannelCurve(s.set);
    // With the equaliser off, the channel curve is exactly band 1's curve: a 24 dB Butterworth
    // high-pass at 100 Hz, −3 dB there and flat at 1 kHz.
    EXPECT_EQ(off, s.set.Band(1).ResponseDb());
    EXPECT_NEAR(off[gridIndex(100)], -3.0, 0.05);
    EXPECT_NEAR(off[gridIndex(1000)], 0.0, 0.01);
}

TEST(ChannelCurve, SteepHighPassTakesOverTheFirstParametricBands)
{
    BoostedSet s;
    // An active 48 dB high-pass takes over bands 2–4, so redesigning them leaves the channel curve
    // unchanged, while band 5 still counts. Note the type name spelled with a hyphen.
    s.set.Band(1).Design("48dB_LINKWITZ-RILEY_HIGH", 20, 0, 1);
    s.set.SetBypass(1, false);
    const Curve before = ChannelCurve(s.set);
    for (int b : {2, 3, 4})
        s.set.Band(b).Design("PARAMETRIC", 1000, 15, 1);
    EXPECT_EQ(ChannelCurve(s.set), before);
    s.set.Band(5).Design("PARAMETRIC", 1000, 15, 1);
    EXPECT_NE(ChannelCurve(s.set), before);
}

TEST(SelectedBandCurve, OnlyForAnAvailableCurrentBand)
{
    BoostedSet s;
    // A bypassed band still gives its own curve when it is selected.
    s.set.SelectBand(5);
    s.set.SetBypass(5, true);
    const auto selected = SelectedBandCurve(s.set);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(*selected, s.set.Band(5).ResponseDb());

    s.set.Band(11).Design("48dB_BUTTERWORTH_LOW", 20000, 0, 1);
    s.set.SetBypass(11, false);
    // Bands 0, 8 and 9 are never available, and band 6 is taken over by the active 48 dB low-pass
    // on band 11, so none of them gives a curve.
    for (int b : {0, 8, 9, 6}) {
        s.set.SelectBand(b);
        EXPECT_FALSE(SelectedBandCurve(s.set).has_value()) << b;
    }
}

TEST(ThumbnailCurve, FollowsTheImageRecordOfEitherKind)
{
    ThumbnailCurves thumbnails;
    ConfigMap image = defaultPreset();
    // In the default preset, input 1 and output 16 are flat.
    EXPECT_EQ(maxAbs(thumbnails.ThumbnailCurve(image, ChannelSide::Input, 1)), 0.0);
    EXPECT_EQ(maxAbs(thumbnails.ThumbnailCurve(image, ChannelSide::Output, 16)), 0.0);

    // Input 2: +6 dB at 1 kHz in peq<5>, +4 dB in the unaddressed slot 7 at 5 kHz, an active
    // 24 dB Butterworth high-pass at 100 Hz.
    auto in2 = image.input(2);
    BandRecord peq5 = in2.band(5);
    // Records hold gain in tenths of a dB (60 is +6 dB) and frequency and Q in hundredths (10000
    // is 100 Hz, 409 is Q 4.09). The fifth field, 0, leaves the high-pass active.
    peq5.gain = 60;
    in2.setBand(5, peq5);
    BandRecord spare = in2.band(7);
    spare.type = 1;
    spare.gain = 40;
    in2.setBand(7, spare);
    in2.setBand(0, BandRecord{2401, 0, 10000, 409, 0, 0});
    // Output 3: the same peq<5> boost but bypassed.
    auto out3 = image.output(3);
    peq5.bypass = 1;
    out3.setBand(5, peq5);

    for (int pass = 0; pass < 2; ++pass) { // the scratch sets are reused: no state may leak
        const Curve c = thumbnails.ThumbnailCurve(image, ChannelSide::Input, 2);
        EXPECT_NEAR(c[gridIndex(1000)], 6.0, 0.05);
        EXPECT_NEAR(c[gridIndex(5000)], 4.0, 0.05);
        EXPECT_NEAR(c[gridIndex(100)], -3.0, 0.1);
        EXPECT_EQ(maxAbs(thumbnails.ThumbnailCurve(image, ChannelSide::Input, 1)), 0.0);
        EXPECT_EQ(maxAbs(thumbnails.ThumbnailCurve(image, ChannelSide::Output, 3)), 0.0);
    }

    // The equaliser switch off leaves the high-pass alone.
    in2.setEq(false);
    const Curve off = thumbnails.ThumbnailCurve(image, ChannelSide::Input, 2);
    EXPECT_NEAR(off[gridIndex(1000)], 0.0, 0.01);
    EXPECT_NEAR(off[gridIndex(100)], -3.0, 0.1);
    // Channel 0 gives a flat curve too.
    EXPECT_EQ(maxAbs(thumbnails.ThumbnailCurve(image, ChannelSide::Input, 0)), 0.0);
}
