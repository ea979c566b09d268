/*
 * Fits the free parametric bands of one channel so that a measured response comes near a target,
 * and turns the result into device edits. autoEqualise checks the options with autoEqRefusal, puts
 * the optionally smoothed measurement on the frequency grid, and subtracts what the active free
 * bands do now to get the raw response. It clips the wanted correction to the limits, seeds one
 * peaking band per free band, refines them with fitBands, and rescales gains until their sum stays
 * within the limits. It then sets the DSP gain so the loudest point keeps its level. Band values
 * pass through storedBand wherever it accepts them, so sums use what the device would store.
 */
#include "exchange/AutoEq.h"

#include "exchange/BandFit.h"
#include "exchange/StoredBand.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zax::exchange {
namespace {

constexpr double kMinInsideVolume = -30.0, kMaxInsideVolume = 12.0;
// Outside the fit range the bands are asked, gently, to leave the response alone.
constexpr double kOutsideWeight = 0.05;
constexpr int kMinPointsInRange = 10;
constexpr int kLimitRounds = 8;
constexpr double kLimitSlackDb = 0.05;

// peq is 1-based, so peq 1 is kParametricBands[0]; autoEqRefusal keeps it within 1…7 before any
// call.
int recordBand(int peq) { return kParametricBands[static_cast<std::size_t>(peq - 1)]; }

Curve zero()
{
    Curve c{};
    c.fill(0.0);
    return c;
}

void add(Curve& to, const Curve& c)
{
    for (std::size_t i = 0; i < to.size(); ++i)
        to[i] += c[i];
}

// What the bands do together, as stored.
Curve sumOf(const std::vector<FitBand>& bands, ChannelRef ch)
{
    // Bypassed bands, and bands that storedBand refuses, add nothing.
    Curve s = zero();
    for (const FitBand& b : bands)
        if (!b.bypassed)
            if (const auto d = storedBand(ch, b.band, b.typeName, b.freq, b.gain, b.q))
                add(s, d->curve);
    return s;
}

// A peaking band where `residual` (weighted) is largest: its value as gain, the Q of its width at
// half that value.
FitBand seedAt(int band, const Curve& residual, const std::vector<double>& w, double maxBoost, double maxCut)
{
    const Curve& grid = frequencyGrid();
    // The peak is the largest weighted absolute residual; on ties the lowest index wins.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < residual.size(); ++i)
        if (w[i] * std::abs(residual[i]) > w[peak] * std::abs(residual[peak]))
            peak = i;
    const double half = residual[peak] / 2.0;
    const auto beyondHalf = [&](std::size_t i) { return half > 0 ? residual[i] < half : residual[i] > half; };
    // Walks outward from the peak until the residual crosses half the peak value on its own side,
    // or the grid ends.
    std::size_t lo = peak, hi = peak;
    while (lo > 0 && !beyondHalf(lo))
        --lo;
    while (hi + 1 < residual.size() && !beyondHalf(hi))
        ++hi;
    // The 0.1-octave floor keeps the Q formula finite when lo and hi meet.
    const double octaves = std::max(std::log2(grid[hi] / grid[lo]), 0.1);
    FitBand b;
    b.band = band;
    b.typeName = "PARAMETRIC";
    b.freq = std::clamp(grid[peak], kFitMinFreq, kFitMaxFreq);
    b.gain = std::clamp(residual[peak], std::max(-maxCut, kFitMinGain), std::min(maxBoost, kFitMaxGain));
    // Q of an N-octave bandwidth is √(2^N)/(2^N − 1): one octave gives about 1.41, two give about
    // 0.67.
    b.q = std::clamp(std::sqrt(std::exp2(octaves)) / (std::exp2(octaves) - 1.0), kFitMinQ, kFitMaxQ);
    return b;
}

// The values the device stores for `b`.
FitBand stored(const FitBand& b, ChannelRef ch)
{
    // When storedBand refuses the values, the band comes back unchanged.
    FitBand s = b;
    if (const auto d = storedBand(ch, b.band, b.typeName, b.freq, b.gain, b.q)) {
        s.freq = d->freq;
        s.gain = d->gain;
        s.q = d->q;
    }
    return s;
}

struct RangeDeviation {
    double rms = 0.0, max = 0.0;
};

// `curve` against `target` where `in` holds, after taking out their mean difference there.
RangeDeviation deviation(const Curve& curve, const Curve& target, const std::vector<bool>& in, double* offsetOut = nullptr)
{
    // An empty range gives offset, rms and max of 0. With curve 2 and 4 against a target of 0, the
    // offset is 3 and both errors are ±1, so rms and max are both 1.
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (in[i]) {
            sum += curve[i] - target[i];
            ++n;
        }
    const double offset = n > 0 ? sum / n : 0.0;
    RangeDeviation d;
    double squares = 0.0;
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (in[i]) {
            const double e = curve[i] - offset - target[i];
            squares += e * e;
            d.max = std::max(d.max, std::abs(e));
        }
    d.rms = n > 0 ? std::sqrt(squares / n) : 0.0;
    if (offsetOut)
        *offsetOut = offset;
    return d;
}

} // namespace

std::vector<KeyValue> AutoEq::edits() const
{
    const bool output = channel.output;
    const int ch = channel.channel;
    std::vector<KeyValue> out{{channelKey(output, ch, "eq"), formatSwitch(true)}};
    for (const FittedBand& b : bands) {
        out.push_back({bandKey(output, ch, b.band), formatBandFilterText(b.band, b.typeName, b.freq, b.q, b.gain)});
        out.push_back({bandBypassKey(output, ch, b.band), formatSwitch(false)});
    }
    out.push_back({channelKey(output, ch, "inside_volume"), format0_0(insideVolumeDb) + "dB"});
    return out;
}

AutoEqRefusal autoEqRefusal(const Measurement& m, const AutoEqOptions& o)
{
    // The negated form refuses NaN values too, since every comparison with NaN is false.
    if (!(o.fromHz >= 20.0 && o.fromHz < o.toHz && o.toHz <= 20000.0))
        return AutoEqRefusal::BadRange;
    if (!(o.maxBoostDb >= 0.0 && o.maxCutDb >= 0.0) || !std::isfinite(o.maxBoostDb) || !std::isfinite(o.maxCutDb))
        return AutoEqRefusal::BadLimits;
    if (o.firstBand < 1 || o.lastBand > 7 || o.firstBand > o.lastBand)
        return AutoEqRefusal::BadBands;
    const GridResponse g = onGrid(m);
    const Curve& grid = frequencyGrid();
    int in = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
        in += g.covered[i] && grid[i] >= o.fromHz && grid[i] <= o.toHz;
    return in < kMinPointsInRange ? AutoEqRefusal::TooFewPoints : AutoEqRefusal::None;
}

std::optional<AutoEq> autoEqualise(const Measurement& measured, ChannelRef ch, const AutoEqOptions& o,
                                   const ConfigMap* image, const FitControl& control)
{
    if (autoEqRefusal(measured, o) != AutoEqRefusal::None)
        return std::nullopt;
    const Curve& grid = frequencyGrid();
    const std::size_t n = grid.size();
    const GridResponse g = onGrid(o.smoothing > 0 ? smoothed(measured, o.smoothing) : measured);
    const Curve target = targetCurve(o.target);

    std::vector<bool> in(n);
    for (std::size_t i = 0; i < n; ++i)
        in[i] = g.covered[i] && grid[i] >= o.fromHz && grid[i] <= o.toHz;

    // What the free bands do now is in the measurement; without them the channel sounds `raw`.
    const ConfigMap defaults = defaultPreset();
    // defaults is a local, so img can refer to it for the rest of the function.
    const ConfigMap& img = image ? *image : defaults;
    const bool eqOn = ch.output ? img.output(ch.channel).eq() : img.input(ch.channel).eq();
    Curve currentFree = zero();
    for (int peq = o.firstBand; peq <= o.lastBand; ++peq) {
        const BandRecord r = readBand(img, ch, recordBand(peq));
        // Only free bands that are active now enter currentFree. Bands outside firstBand…lastBand
        // stay part of the measurement, and the fit works around them.
        if (eqOn && r.type != 0 && r.bypass == 0)
            add(currentFree, designFromRecord(r).curve);
    }
    Curve measuredDb = zero(), raw = zero();
    for (std::size_t i = 0; i < n; ++i) {
        // Uncovered points take the target, so raw stays finite there; they are outside `in` and
        // never compared.
        measuredDb[i] = g.covered[i] ? g.db[i] : target[i];
        raw[i] = measuredDb[i] - currentFree[i];
    }
    double offset = 0.0;
    AutoEq result;
    result.channel = ch;
    // The same offset aligns raw when the wanted curve is formed below.
    const RangeDeviation before = deviation(measuredDb, target, in, &offset);
    result.report.rmsBeforeDb = before.rms;
    result.report.maxBeforeDb = before.max;
    result.report.pointsInRange = static_cast<int>(std::count(in.begin(), in.end(), true));
    result.measured.covered = g.covered;
    for (std::size_t i = 0; i < n; ++i)
        result.measured.db[i] = g.covered[i] ? g.db[i] - offset : std::numeric_limits<double>::quiet_NaN();

    // What the bands should do, within the limits; outside the range, nothing.
    Curve wanted = zero();
    std::vector<double> w(n, kOutsideWeight);
    for (std::size_t i = 0; i < n; ++i)
        if (in[i]) {
            // Example: target 0, and raw minus offset −20 dB, asks for +20 dB, which is clipped to
            // a 6 dB maximum boost.
            wanted[i] = std::clamp(target[i] - (raw[i] - offset), -o.maxCutDb, o.maxBoostDb);
            w[i] = 1.0;
        }

    // Greedy seeding: each seed's stored curve is taken out of the residual, so the next band goes
    // to the next largest deviation.
    std::vector<FitBand> seeds;
    Curve residual = wanted;
    for (int peq = o.firstBand; peq <= o.lastBand; ++peq) {
        const FitBand b = stored(seedAt(recordBand(peq), residual, w, o.maxBoostDb, o.maxCutDb), ch);
        seeds.push_back(b);
        const Curve c = sumOf({b}, ch);
        for (std::size_t i = 0; i < n; ++i)
            residual[i] -= c[i];
    }
    const auto fit = fitBands(seeds, wanted, ch, w, control);
    // fitBands gives nothing when the control asks to stop.
    if (!fit)
        return std::nullopt;
    std::vector<FitBand> bands = fit->bands;

    // The summed response back within the limits wherever it strays (outside the range too).
    for (int round = 0; round < kLimitRounds; ++round) {
        const Curve s = sumOf(bands, ch);
        const double top = *std::max_element(s.begin(), s.end());
        const double bottom = *std::min_element(s.begin(), s.end());
        const bool over = top > o.maxBoostDb + kLimitSlackDb;
        const bool under = bottom < -o.maxCutDb - kLimitSlackDb;
        if (!over && !under)
            break;
        // Example: a top of 8 with a 6 dB boost limit scales every boosting band by 0.75, so 4 dB
        // becomes 3.0. Rounding to stored values and overlapping bands can leave the sum slightly
        // out, hence the rounds.
        for (FitBand& b : bands) {
            if (over && b.gain > 0)
                b.gain *= std::max(0.0, o.maxBoostDb) / top;
            if (under && b.gain < 0)
                b.gain *= o.maxCutDb / -bottom;
            // Down to the stored tenth below, so that rounding cannot take it over again.
            b.gain = std::trunc(b.gain * 10.0) / 10.0;
            b = stored(b, ch);
        }
    }

    const Curve now = sumOf(bands, ch);
    // The DSP gain takes back the new largest boost and gives back the one the free bands had, so
    // that the loudest point of the channel stays as loud as it was.
    const double peakNow = std::max(0.0, *std::max_element(now.begin(), now.end()));
    // Cuts do not lower the peak; the floor of 0 leaves a correction that only cuts without gain
    // change.
    const double peakBefore = std::max(0.0, *std::max_element(currentFree.begin(), currentFree.end()));
    const auto gainText = readKey(img, GlobalConfig{}, channelKey(ch.output, ch.channel, "inside_volume"));
    // A missing key gives 0 dB; only the first value is parsed, and unparsable text also reads as
    // 0.
    const double gainBefore = gainText && !gainText->empty() ? std::strtod(gainText->front().second.c_str(), nullptr) : 0.0;
    // Example: a gain of 0 before, a free-band peak of 2 before and 5 now gives −3.0 dB. The
    // result is rounded to a tenth and clamped to −30…12.
    result.insideVolumeDb =
        std::clamp(std::round((gainBefore - peakNow + peakBefore) * 10.0) / 10.0, kMinInsideVolume, kMaxInsideVolume);

    Curve predicted = zero();
    for (std::size_t i = 0; i < n; ++i) {
        predicted[i] = raw[i] + now[i];
        // The correction includes the change in DSP gain from its earlier value, not the absolute
        // gain.
        result.correction[i] = now[i] + result.insideVolumeDb - gainBefore;
    }
    double offsetAfter = 0.0;
    // The prediction gets its own alignment offset, so the after figures compare shape only, like
    // the before figures.
    const RangeDeviation after = deviation(predicted, target, in, &offsetAfter);
    result.report.rmsAfterDb = after.rms;
    result.report.maxAfterDb = after.max;
    for (std::size_t i = 0; i < n; ++i)
        result.predicted[i] = predicted[i] - offsetAfter;
    for (const FitBand& b : bands) {
        FittedBand f;
        f.band = b.band;
        f.typeName = b.typeName;
        f.freq = b.freq;
        f.gain = b.gain;
        f.q = b.q;
        result.bands.push_back(f);
    }
    return result;
}

} // namespace zax::exchange
