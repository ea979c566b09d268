// The compressor's arithmetic: stored ranges, field texts, the keys of every field and the
// transfer graph's geometry and handles.
#include "graphs/CompressorRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zax::graphs;

namespace {

using Kind = CompKeyResult::Kind;

// One row of the key table: compKeyTarget gets the field, its text and the key, and must give a
// Value whose stored integer is stored and whose compFieldText is shown. The rows bear out the
// units: ratio is stored as 100 divided by the ratio, threshold and gain in tenths of a dB, attack
// and release in tenths of a millisecond.
struct KeyCase {
    CompField field;
    const char* text;
    CompKey key;
    int stored;       // the value committed
    const char* shown; // what the field then shows
};

TEST(CompressorFields, KeysGiveClampedStoredValues)
{
    // Traces: ratio 3 stores 100 / 3 cut to 33, which shows as 100 / 33 = 3.03; Up adds 1 to the
    // stored 25 (26, shown 3.84) and PageDown takes 5 (20, ratio 5). Page keys land on multiples
    // of 5: threshold −10.3 is −103, PageUp gives −100 and PageDown −105; gain 0.7 is 7, PageUp
    // 10, PageDown 5. Each result is then held to its field's range: threshold −40 to −320, gain
    // 24.9 to 240, release 9999 to 50000.
    const std::vector<KeyCase> cases{
        {CompField::Ratio, "4", CompKey::Enter, 25, "4"},
        {CompField::Ratio, "3", CompKey::Enter, 33, "3.03"},
        {CompField::Ratio, "0.5", CompKey::Enter, 100, "1"},
        {CompField::Ratio, "\xE2\x88\x9E", CompKey::Enter, 0, "\xE2\x88\x9E"},
        {CompField::Ratio, "4", CompKey::Up, 26, "3.84"},
        {CompField::Ratio, "4", CompKey::PageDown, 20, "5"},
        {CompField::Ratio, "1", CompKey::PageUp, 100, "1"},
        {CompField::Ratio, "\xE2\x88\x9E", CompKey::Down, 0, "\xE2\x88\x9E"},
        {CompField::Threshold, "-10", CompKey::PageUp, -95, "-9.5"},
        {CompField::Threshold, "-10.3", CompKey::PageUp, -100, "-10"},
        {CompField::Threshold, "-10", CompKey::PageDown, -105, "-10.5"},
        {CompField::Threshold, "-10.3", CompKey::PageDown, -105, "-10.5"},
        {CompField::Threshold, "-40", CompKey::Enter, -320, "-32"},
        {CompField::Threshold, "-10", CompKey::Up, -99, "-9.9"},
        {CompField::Threshold, "0", CompKey::PageUp, 0, "0"},
        {CompField::Threshold, "2.3", CompKey::PageDown, -0, "0"}, // 23 − 5 = 18, clamped to 0
        {CompField::Gain, "24.9", CompKey::Enter, 240, "24"},
        {CompField::Gain, "2.3", CompKey::Enter, 23, "2.3"},
        {CompField::Gain, "0.7", CompKey::PageUp, 10, "1"},
        {CompField::Gain, "0.7", CompKey::PageDown, 5, "0.5"},
        {CompField::Gain, "0.3", CompKey::PageDown, 0, "0"},
        {CompField::Gain, "1.5", CompKey::PageDown, 10, "1"},
        {CompField::Gain, "1.5", CompKey::PageUp, 20, "2"},
        {CompField::Gain, "-3", CompKey::Enter, 0, "0"},
        {CompField::Attack, "64", CompKey::Enter, 640, "64"},
        {CompField::Attack, "0", CompKey::Enter, 1, "0.1"},
        {CompField::Release, "1234.5", CompKey::Enter, 12345, "1230"},
        {CompField::Release, "0.5", CompKey::Enter, 10, "1"},
        {CompField::Release, "9999", CompKey::Enter, 50000, "5000"},
    };
    // The ASSERT on the kind stops at the first row that fails or is ignored, since r.stored means
    // nothing then; the shown text is made from the stored result, not the typed text, so it also
    // checks rounding such as release 12345 showing as 1230.
    for (const KeyCase& c : cases) {
        const CompKeyResult r = compKeyTarget(c.field, c.text, c.key);
        ASSERT_EQ(r.kind, Kind::Value) << c.text;
        EXPECT_EQ(r.stored, c.stored) << c.text << " key " << static_cast<int>(c.key);
        EXPECT_EQ(compFieldText(c.field, r.stored), c.shown) << c.text << " key " << static_cast<int>(c.key);
    }
}

// A field still showing the stored value as it displays it keeps the value on Enter; any other
// text (also the full value in the general format) is taken as typed.
TEST(CompressorFields, EnterOnTheDisplayedValueKeepsIt)
{
    // The fourth argument is the value already stored. Enter on exactly its compFieldText keeps it
    // unrounded (12345 stays 12345 though the field shows 1230), while 1231 is parsed as typed
    // into 12310, and Up on −12.5 steps to −124.
    struct Case {
        CompField field;
        int stored;
        const char* text;
        CompKey key;
        int committed;
    };
    const Case cases[] = {
        {CompField::Release, 12345, "1230", CompKey::Enter, 12345},
        {CompField::Attack, 6405, "640", CompKey::Enter, 6405},
        {CompField::Release, 12345, "1234.5", CompKey::Enter, 12345},
        {CompField::Release, 12345, "1231", CompKey::Enter, 12310},
        {CompField::Threshold, -125, "-12.5", CompKey::Up, -124},
    };
    for (const Case& c : cases) {
        const CompKeyResult r = compKeyTarget(c.field, c.text, c.key, c.stored);
        ASSERT_EQ(r.kind, Kind::Value) << c.text;
        EXPECT_EQ(r.stored, c.committed) << c.text;
    }
}

// Text that is no number, an empty text, a unit suffix and a ratio of 0 give Failed; Up on attack
// and PageDown on release give Ignored rather than a step.
TEST(CompressorFields, FailuresAndIgnoredKeys)
{
    EXPECT_EQ(compKeyTarget(CompField::Ratio, "0", CompKey::Enter).kind, Kind::Failed);
    EXPECT_EQ(compKeyTarget(CompField::Ratio, "x", CompKey::Up).kind, Kind::Failed);
    EXPECT_EQ(compKeyTarget(CompField::Threshold, "", CompKey::Enter).kind, Kind::Failed);
    EXPECT_EQ(compKeyTarget(CompField::Gain, "1dB", CompKey::Enter).kind, Kind::Failed);
    EXPECT_EQ(compKeyTarget(CompField::Attack, "64", CompKey::Up).kind, Kind::Ignored);
    EXPECT_EQ(compKeyTarget(CompField::Release, "1000", CompKey::PageDown).kind, Kind::Ignored);
}

// Ratio 0 goes on the wire as a text other than the one its field shows, while ratio 33 and
// release 12345 go out as the field shows them. clampAll moves each member to its nearest bound:
// ratio 500 down to 100, threshold to at most 0, attack to at least 1, release to at least 10,
// gain to at least 0.
TEST(CompressorFields, WireTextsAndClamps)
{
    EXPECT_EQ(compWireText(CompField::Ratio, 0), "\xA1\xDE");
    EXPECT_EQ(compWireText(CompField::Ratio, 33), "3.03");
    EXPECT_EQ(compWireText(CompField::Release, 12345), "1230");
    const CompStored c = clampAll({500, 10, 0, 0, -5});
    EXPECT_EQ(c.ratio, 100);
    EXPECT_EQ(c.threshold, 0);
    EXPECT_EQ(c.attack, 1);
    EXPECT_EQ(c.release, 10);
    EXPECT_EQ(c.gain, 0);
}

// Scale grows with the response graph's dB scale (4 gives 3 pixels per dB, 5 gives 3.75). Input
// −48 dB sits at x 40 and output 0 at y 12, so xc(0) = 40 + 48 × 3 = 184 and yc(−48) = 12 + 144 =
// 156; inputAt and outputAt invert them.
TEST(CompressorGraph, GeometryFollowsTheResponseGraphsDecibelScale)
{
    const CompGeometry g = CompGeometry::fromDbScale(4);
    EXPECT_EQ(g.scale, 3.0);
    EXPECT_EQ(g.top, 12.0);
    EXPECT_EQ(g.xc(-48), 40.0);
    EXPECT_EQ(g.xc(0), 184.0);
    EXPECT_EQ(g.yc(0), 12.0);
    EXPECT_EQ(g.yc(-48), 156.0);
    EXPECT_EQ(g.inputAt(184), 0.0);
    EXPECT_EQ(g.outputAt(156), -48.0);
    // Positions are cut to 0.1 pixel.
    const CompGeometry five = CompGeometry::fromDbScale(5);
    EXPECT_EQ(five.scale, 3.75);
    // With scale 3.75, xc(−47) = 40 + 1 × 3.75 = 43.75, cut to 43.7 rather than rounded to 43.8.
    EXPECT_DOUBLE_EQ(five.xc(-47), 43.7);
}

TEST(CompressorGraph, TransferPointsAndHandles)
{
    const CompGeometry g = CompGeometry::fromDbScale(4);
    // Threshold −10 dB, ratio 4 (slope 0.25), gain 3 dB.
    const TransferPoints p = transferPoints(3, -10, 0.25);
    EXPECT_EQ(p.p0.x, -48);
    EXPECT_EQ(p.p0.y, -45);
    EXPECT_EQ(p.p1.x, -10);
    EXPECT_EQ(p.p1.y, -7);
    EXPECT_EQ(p.p2.x, 0);
    // p2 is the output at input 0: knee output −10, plus the 10 dB above the knee times slope
    // 0.25, plus gain 3, is −4.5, truncated to −4.
    EXPECT_EQ(p.p2.y, std::trunc(-10 + 2.5 + 3.0));
    // Each handle is hit at its own point: p0 is the gain handle, the knee p1 the threshold
    // handle, still found 4 pixels right and 5 up of it, and p2 the ratio handle; a point on the
    // unity line away from all three hits none.
    EXPECT_EQ(hitHandle(g, p, g.xc(-48), g.yc(-45)), CompHandle::Gain);
    EXPECT_EQ(hitHandle(g, p, g.xc(-10) + 4, g.yc(-7) - 5), CompHandle::Threshold);
    EXPECT_EQ(hitHandle(g, p, g.xc(0), g.yc(p.p2.y)), CompHandle::Ratio);
    EXPECT_EQ(hitHandle(g, p, g.xc(-30), g.yc(-30)), CompHandle::None);
}

TEST(CompressorGraph, HandleTargetsStayWithinTheirLimits)
{
    const CompGeometry g = CompGeometry::fromDbScale(4);
    // Gain: 0 … −threshold × (1 − slope) = 7.5 dB for threshold −10 and slope 0.25.
    EXPECT_EQ(gainHandleTarget(g, g.yc(-45), -10, 0.25), 3.0);
    // Gain is the pointer's output level minus the curve's −48 dB start: yc(−45) gives 3, yc(−20)
    // would give 28 and is held to 7.5, yc(−60) would give −12 and is held to 0.
    EXPECT_EQ(gainHandleTarget(g, g.yc(-20), -10, 0.25), 7.5);
    EXPECT_EQ(gainHandleTarget(g, g.yc(-60), -10, 0.25), 0.0);
    // Threshold: −32 … −gain / (1 − slope); 0 for slope 1.
    EXPECT_EQ(thresholdHandleTarget(g, g.xc(-20), 3, 0.25), -20.0);
    EXPECT_EQ(thresholdHandleTarget(g, g.xc(-40), 3, 0.25), -32.0);
    // The upper bound is −3 / (1 − 0.25) = −4, so input 0 lands there; with slope 1 that quotient
    // has no divisor and the target is 0.
    EXPECT_EQ(thresholdHandleTarget(g, g.xc(0), 3, 0.25), -4.0);
    EXPECT_EQ(thresholdHandleTarget(g, g.xc(5), 0, 1.0), 0.0);
    // Ratio with gain 0: on the unity line slope 1, level with the knee slope 0 (a limiter).
    EXPECT_EQ(*ratioHandleTarget(g, g.yc(0), 0, -10), 1.0);
    // Slope is the output above the knee over the 10 dB from the knee to input 0: yc(0) gives 10 /
    // 10 = 1, yc(−5) gives 0.5, yc(−10) 0, and yc(−20) would be −1, held at 0.
    EXPECT_EQ(*ratioHandleTarget(g, g.yc(-10), 0, -10), 0.0);
    EXPECT_EQ(*ratioHandleTarget(g, g.yc(-20), 0, -10), 0.0) << "below the knee is still a limiter";
    EXPECT_EQ(*ratioHandleTarget(g, g.yc(-5), 0, -10), 0.5);
    // With threshold 0 there is no span from the knee to input 0, and no slope is given.
    EXPECT_FALSE(ratioHandleTarget(g, g.yc(-5), 0, 0));
    // The text is 1 / slope, so 0.5 reads 2; slope 0 gives the same text the ratio field shows for
    // a stored 0.
    EXPECT_EQ(ratioTextOfSlope(0.5), "2");
    EXPECT_EQ(ratioTextOfSlope(0), "\xE2\x88\x9E");
}

} // namespace
