/*
 * Holds the compressor rules: ranges and clamping of the stored integers, their texts, the stored
 * value each key gives, and the graph's pixel mapping and handle limits. compKeyTarget parses the
 * field's text, scales it to stored units through truncScaled, steps it by the key and clamps it
 * with clampStored. The graph functions map between dB and pixels through CompGeometry, give the
 * knee points and the handle under the pointer, and bound where a dragged handle's value lands.
 */
#include "graphs/CompressorRules.h"

#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cmath>

namespace zax::graphs {
namespace {

constexpr std::string_view kInfinityUtf8 = "\xE2\x88\x9E"; // ∞

// trunc(x × scale) of a typed decimal, settled first so that binary noise of the product
// (2.3 × 10 = 22.999…) does not cost a unit.
long long truncScaled(double x, double scale)
{
    // Rounding to six decimals before cutting takes 22.999… to 23. An infinite product gives ±2^40
    // and a finite one is clamped to ±10^12, so the cast to long long cannot overflow; clampStored
    // narrows it later.
    const double p = x * scale;
    const double settled = std::round(p * 1e6) / 1e6;
    const double t = std::trunc(settled);
    if (!std::isfinite(t))
        return t > 0 ? 1LL << 40 : -(1LL << 40);
    return static_cast<long long>(std::clamp(t, -1e12, 1e12));
}

// Integer division cuts toward zero, so negatives work on the magnitude: floorTo5(−7) is −10 and
// ceilTo5(−7) is −5, while floorTo5(7) is 5 and ceilTo5(7) is 10.
long long floorTo5(long long v) { return v >= 0 ? v / 5 * 5 : -((-v + 4) / 5 * 5); }
long long ceilTo5(long long v) { return v >= 0 ? (v + 4) / 5 * 5 : -((-v) / 5 * 5); }

double floorTenth(double v) { return std::floor(v * 10.0) / 10.0; }

} // namespace

// Ratio is R, from 0 (limiter) to 100 (1:1). The other fields are in tenths, so the threshold
// spans −32.0 … 0 and the gain 0 … 24.0.
CompRange compRange(CompField f)
{
    switch (f) {
    case CompField::Ratio:
        return {0, 100};
    case CompField::Threshold:
        return {-320, 0};
    case CompField::Attack:
        return {1, 20000};
    case CompField::Release:
        return {10, 50000};
    case CompField::Gain:
        return {0, 240};
    }
    return {0, 0};
}

// Takes a long long so values from truncScaled and key steps are clamped before narrowing to int.
int clampStored(CompField f, long long v)
{
    const CompRange r = compRange(f);
    return static_cast<int>(std::clamp<long long>(v, r.min, r.max));
}

int storedOf(const CompStored& v, CompField f)
{
    switch (f) {
    case CompField::Ratio: return v.ratio;
    case CompField::Threshold: return v.threshold;
    case CompField::Attack: return v.attack;
    case CompField::Release: return v.release;
    case CompField::Gain: return v.gain;
    }
    return 0;
}

CompStored clampAll(CompStored v)
{
    v.ratio = clampStored(CompField::Ratio, v.ratio);
    v.threshold = clampStored(CompField::Threshold, v.threshold);
    v.attack = clampStored(CompField::Attack, v.attack);
    v.release = clampStored(CompField::Release, v.release);
    v.gain = clampStored(CompField::Gain, v.gain);
    return v;
}

// For the ratio, R 40 gives 100 / 40 = 2.5 and R 0 gives ∞. For the other fields, a stored 235
// gives 23.5.
std::string compFieldText(CompField f, int stored)
{
    if (f == CompField::Ratio)
        return stored == 0 ? std::string(kInfinityUtf8) : CompDisplay(100.0 / stored, 3);
    return CompDisplay(stored / 10.0, 3);
}

std::string compWireText(CompField f, int stored)
{
    if (f == CompField::Ratio)
        return formatRatio(stored);
    return compFieldText(f, stored);
}

// Enter on unchanged text returns the stored value before any parsing, so a value the field spells
// short is kept. Attack and release stop here for any other key.
CompKeyResult compKeyTarget(CompField f, std::string_view text, CompKey key, std::optional<int> stored)
{
    using Kind = CompKeyResult::Kind;
    if (key == CompKey::Enter && stored && text == compFieldText(f, *stored))
        return {Kind::Value, *stored};
    const bool timeField = f == CompField::Attack || f == CompField::Release;
    if (timeField && key != CompKey::Enter)
        return {Kind::Ignored, 0};

    if (f == CompField::Ratio) {
        long long r = 0;
        if (text != kInfinityUtf8) {
            const auto n = parseDecimal(text);
            if (text.empty() || !n || *n == 0.0 || std::isnan(*n))
                return {Kind::Failed, 0};
            // The field shows the ratio itself, so R = trunc(100 / n): typed 3 gives 33, and Up
            // then gives 34, a smaller ratio. ∞ skips parsing as R 0, and a typed 0 fails rather
            // than divide by zero.
            r = truncScaled(100.0 / *n, 1.0);
        }
        switch (key) {
        case CompKey::PageUp: r += 5; break;
        case CompKey::PageDown: r -= 5; break;
        case CompKey::Up: r += 1; break;
        case CompKey::Down: r -= 1; break;
        case CompKey::Enter: break;
        }
        return {Kind::Value, clampStored(f, r)};
    }

    const auto n = parseDecimal(text);
    if (text.empty() || !n || std::isnan(*n))
        return {Kind::Failed, 0};
    // Typed −12.3 gives −123. PageUp gives floorTo5(−123) + 5 = −120 and PageDown gives
    // ceilTo5(−123) − 5 = −125. A threshold at or above 0 steps plainly by 5 before clamping.
    long long v = truncScaled(*n, 10.0);
    switch (key) {
    case CompKey::Enter: break;
    case CompKey::Up: v += 1; break;
    case CompKey::Down: v -= 1; break;
    case CompKey::PageUp:
        v = (f == CompField::Threshold && v >= 0) ? v + 5 : floorTo5(v) + 5;
        break;
    case CompKey::PageDown:
        v = (f == CompField::Threshold && v >= 0) ? v - 5 : ceilTo5(v) - 5;
        break;
    }
    return {Kind::Value, clampStored(f, v)};
}

CompGeometry CompGeometry::fromDbScale(int dbScale)
{
    CompGeometry g;
    // Output 0 dB sits at row 3·dbScale and −48 dB at 39·dbScale. For dbScale 5 that gives top 15
    // and 180 / 48 = 3.75 px per dB.
    const double yT = dbScale * 3.0;
    const double yB = dbScale * 39.0;
    g.top = yT;
    g.scale = (yB - yT) / 48.0;
    return g;
}

// Input −48 dB sits at x 40. xc and yc round down to 0.1 px; inputAt and outputAt invert them
// without rounding.
double CompGeometry::xc(double i) const { return floorTenth(40.0 + (i + 48.0) * scale); }
double CompGeometry::yc(double o) const { return floorTenth(top - o * scale); }
double CompGeometry::inputAt(double x) const { return (x - 40.0) / scale - 48.0; }
double CompGeometry::outputAt(double y) const { return (top - y) / scale; }

TransferPoints transferPoints(double gain, double threshold, double slope)
{
    TransferPoints p;
    p.p0 = {-48.0, std::trunc(gain - 48.0)};
    p.p1 = {std::trunc(threshold), std::trunc(threshold + gain)};
    // P2's output is threshold·(1 − slope) + gain. With threshold −20, slope 0.5 and gain 4, the
    // points are P0 (−48, −44), P1 (−20, −16) and P2 (0, −6).
    p.p2 = {0.0, std::trunc(threshold - threshold * slope + gain)};
    return p;
}

CompHandle hitHandle(const CompGeometry& g, const TransferPoints& p, double X, double Y)
{
    // The squares are half-open and P0 is tested first, so where squares overlap the lower index
    // wins; k is the CompHandle value.
    const CompPoint* points[] = {&p.p0, &p.p1, &p.p2};
    for (int k = 0; k < 3; ++k) {
        const double x = g.xc(points[k]->x);
        const double y = g.yc(points[k]->y);
        if (X >= x - 5 && X < x + 5 && Y >= y - 5 && Y < y + 5)
            return static_cast<CompHandle>(k);
    }
    return CompHandle::None;
}

double gainHandleTarget(const CompGeometry& g, double Y, double threshold, double slope)
{
    double gain = g.outputAt(Y) + 48.0;
    gain = std::max(gain, 0.0);
    // The upper limit keeps P2's output at or below 0 dB: with threshold −20 and slope 0.5, the
    // gain stops at 10.
    return std::min(gain, -threshold * (1.0 - slope));
}

double thresholdHandleTarget(const CompGeometry& g, double X, double gain, double slope)
{
    double t = std::max(g.inputAt(X), -32.0);
    // A slope of 1 takes 0 as the limit instead of dividing by zero.
    const double upper = slope != 1.0 ? -gain / (1.0 - slope) : 0.0;
    return std::min(t, upper);
}

std::optional<double> ratioHandleTarget(const CompGeometry& g, double Y, double gain, double threshold)
{
    // The upper limit is the same P2 ≤ 0 dB bound solved for the slope, which divides by the
    // threshold, so a threshold of 0 gives nothing.
    if (threshold == 0.0)
        return std::nullopt;
    double s = 1.0 - (g.outputAt(Y) - gain) / threshold;
    s = std::max(s, 0.0);
    return std::min(s, gain / threshold + 1.0);
}

std::string ratioTextOfSlope(double slope)
{
    return slope == 0.0 ? std::string(kInfinityUtf8) : formatGeneral(1.0 / slope);
}

} // namespace zax::graphs
