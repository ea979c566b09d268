#include "exchange/EqFit.h"

#include "dsp/Coefficient.h"
#include "dsp/Curves.h"
#include "dsp/DesignTypes.h"
#include "dsp/FilterSet.h"
#include "exchange/BandFit.h"
#include "exchange/FitSearch.h"
#include "exchange/StoredBand.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/Interpreter.h"
#include "protocol/NumberFormat.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace zax::exchange {

namespace {

constexpr double kButterworthQ = 0.70710678118654752;
// The DSP gain of a channel, in dB.
constexpr double kMinInsideVolume = -30.0, kMaxInsideVolume = 12.0;

bool isPass(FilterShape s) { return s == FilterShape::HighPass || s == FilterShape::LowPass; }

int slotOf(int band) { return band - 1; }

// What the device will store: the same path the device's own band commands take.
std::optional<DeviceBand> quantise(ChannelRef ch, int band, std::string_view typeName, double freq, double gain, double q)
{
    return storedBand(ch, band, typeName, freq, gain, q);
}

double sumSquares(const Curve& a, const Curve& b)
{
    const Curve& f = frequencyGrid();
    double s = 0.0;
    for (int i = 0; i < kGridPoints && f[static_cast<std::size_t>(i)] <= kDeviationTopHz; ++i) {
        const double d = a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)];
        s += d * d;
    }
    return s;
}

Curve sum(const std::vector<const Curve*>& curves)
{
    Curve out{};
    for (const Curve* c : curves)
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += (*c)[i];
    return out;
}

// Our type and starting values for a peak-type file filter.
struct Candidate {
    const FileFilter* filter = nullptr;
    DeviceBand band;
    bool retyped = false;
};

std::optional<Candidate> fitPeakType(const FileFilter& f, ChannelRef ch, int band)
{
    Candidate c;
    c.filter = &f;
    const double q = f.effectiveQ();
    std::optional<DeviceBand> d;
    switch (f.shape) {
    case FilterShape::Peak:
        d = quantise(ch, band, "PARAMETRIC", f.freq, f.gain, q);
        break;
    case FilterShape::Notch:
        d = quantise(ch, band, "NOTCH", f.freq, 0.0, q);
        break;
    case FilterShape::BandPass:
        d = quantise(ch, band, "BAND_PASS", f.freq, 0.0, q);
        break;
    case FilterShape::LowShelf:
    case FilterShape::HighShelf: {
        // Our shelves have the slope of Q 1/√2 and are set by their centre. Where the file's
        // shelf is that one, it is taken as it stands; otherwise centre and gain are searched.
        const std::string type = f.shape == FilterShape::LowShelf ? "LOW_SHELF" : "HIGH_SHELF";
        const Section ref = referenceSection(f);
        Curve target;
        sectionResponse(ref, target);
        const double centre = f.freq
                              * (f.shelfAtCorner ? std::pow(10.0, (f.shape == FilterShape::LowShelf ? 1 : -1)
                                                                      * std::abs(f.gain) / 80.0)
                                                 : 1.0);
        const bool ours = !f.shelfAtCorner && std::abs(q - kButterworthQ) < 5e-4;
        double bestF = centre, bestG = f.gain;
        if (!ours) {
            c.retyped = true;
            auto curveOf = [&](double fr, double g) {
                Coefficient k;
                k.Design(type, fr, g, 1.0);
                return sumSquares(k.ResponseDb(), target);
            };
            for (int round = 0; round < 2; ++round) {
                const double lf = goldenMinimum(std::log(bestF / 2.0), std::log(bestF * 2.0),
                                                [&](double x) { return curveOf(std::exp(x), bestG); });
                bestF = std::exp(lf);
                bestG = goldenMinimum(bestG - 6.0, bestG + 6.0, [&](double g) { return curveOf(bestF, g); });
            }
        }
        d = quantise(ch, band, type, bestF, bestG, q);
        break;
    }
    default:
        return std::nullopt;
    }
    if (!d)
        return std::nullopt;
    c.band = *d;
    return c;
}

// Our pass band nearest in response to the file's pass filters of one side.
std::optional<DeviceBand> fitPass(const std::vector<const FileFilter*>& lines, ChannelRef ch, bool lowPass)
{
    std::vector<const Curve*> parts;
    std::vector<Curve> curves;
    curves.reserve(lines.size());
    for (const FileFilter* f : lines) {
        FileFilter on = *f;
        on.enabled = true; // a bypassed pass filter still chooses its band's design
        curves.push_back(referenceResponse(on));
    }
    for (const Curve& c : curves)
        parts.push_back(&c);
    const Curve target = sum(parts);
    const double start = lines.front()->freq;
    // Every family of the side at the file's frequency first; the three nearest are then moved
    // to their best frequency.
    struct Trial {
        std::string_view type;
        double freq;
        double cost;
    };
    auto costOf = [&](std::string_view type, double fr) {
        Coefficient k;
        k.Design(type, fr, 0.0, 1.0);
        return sumSquares(k.ResponseDb(), target);
    };
    std::vector<Trial> trials;
    for (const DesignType& t : designTypes()) {
        const bool pass = t.kind == DesignKind::Pass || t.kind == DesignKind::LinkwitzRiley24
                          || t.kind == DesignKind::LinkwitzRiley48;
        if (pass && t.lowPass == lowPass)
            trials.push_back({t.name, start, costOf(t.name, start)});
    }
    // Equal responses (the 48 dB Bessel is realised as the 48 dB Butterworth) keep the table's order.
    std::stable_sort(trials.begin(), trials.end(), [](const Trial& a, const Trial& b) { return a.cost < b.cost; });
    for (std::size_t i = 0; i < std::min<std::size_t>(3, trials.size()); ++i) {
        Trial& t = trials[i];
        if (t.cost <= 1e-12)
            continue;
        const double lf = goldenMinimum(std::log(start / 2.0), std::log(start * 2.0),
                                        [&](double x) { return costOf(t.type, std::exp(x)); });
        if (const double c = costOf(t.type, std::exp(lf)); c < t.cost) {
            t.freq = std::exp(lf);
            t.cost = c;
        }
    }
    std::stable_sort(trials.begin(), trials.end(), [](const Trial& a, const Trial& b) { return a.cost < b.cost; });
    const std::string bestType(trials.front().type);
    const double bestFreq = trials.front().freq;
    return quantise(ch, lowPass ? kLowPassBand : kHighPassBand, bestType, bestFreq, 0.0, 1.0);
}

bool sameValue(double a, double b) { return std::abs(a - b) < 1e-9; }

// The file's filters by the bands they need: the pass filters of each side, and the rest (peak
// types and empty slots) in file order.
struct FilterGroups {
    std::vector<const FileFilter*> highs, lows, peaks;
};

FilterGroups groupFilters(const FilterBlock& block)
{
    FilterGroups g;
    for (const FileFilter& f : block.filters) {
        if (f.shape == FilterShape::HighPass)
            g.highs.push_back(&f);
        else if (f.shape == FilterShape::LowPass)
            g.lows.push_back(&f);
        else
            g.peaks.push_back(&f);
    }
    return g;
}

// The pass band of one side for the file's pass filters of that side; bypassed when the file has
// none or disables them all.
FittedBand fitPassBand(const std::vector<const FileFilter*>& lines, ChannelRef ch, bool lowPass)
{
    FittedBand band;
    band.band = lowPass ? kLowPassBand : kHighPassBand;
    band.bypassed = true;
    if (lines.empty())
        return band;
    if (const auto d = fitPass(lines, ch, lowPass)) {
        band.typeName = d->typeName;
        band.freq = d->freq;
        band.q = d->q;
        band.gain = d->gain;
    }
    band.bypassed = std::none_of(lines.begin(), lines.end(), [](const FileFilter* f) { return f->enabled; });
    for (const FileFilter* f : lines)
        band.sourceLines.push_back(f->line);
    return band;
}

// What became of the pass filters of one side: several merge into the band, a single one is kept
// when our 12 dB Butterworth says the same, otherwise re-typed.
void reportPassFilters(const std::vector<const FileFilter*>& lines, const FittedBand& band, std::vector<FilterChange>& changes)
{
    for (const FileFilter* f : lines) {
        FilterChange c;
        c.line = f->line;
        c.filter = *f;
        if (band.typeName.empty())
            c.reason = FilterChange::Reason::NoPassBandFits;
        else
            c.band = band;
        const bool exactButterworth = f->token == "HP" || f->token == "LP";
        c.kind = lines.size() > 1 ? FilterChange::Kind::Merged
                 : (exactButterworth && band.typeName.rfind("12dB_BUTTERWORTH", 0) == 0 && sameValue(band.freq, f->freq))
                     ? FilterChange::Kind::Kept
                     : FilterChange::Kind::Retyped;
        changes.push_back(c);
    }
}

// The parametric bands left for the file's other filters: a steep pass band takes the processing
// of its neighbours.
std::vector<int> freeParametricBands(const FittedBand& high, const FittedBand& low)
{
    FilterSet set;
    set.startUp();
    for (const FittedBand* b : {&high, &low}) {
        if (!b->typeName.empty())
            set.Band(b->band).Design(b->typeName, b->freq, b->gain, b->q);
        set.SetBypass(b->band, b->bypassed);
    }
    std::vector<int> freeBands;
    for (int b : kParametricBands)
        if (set.IsBandAvailable(b))
            freeBands.push_back(b);
    return freeBands;
}

// Which candidate goes to which band: candidate i to band bandOf[i] when chosen[i].
struct BandChoice {
    std::vector<bool> chosen;
    std::vector<int> bandOf;

    explicit BandChoice(std::size_t candidates) : chosen(candidates, false), bandOf(candidates, 0) {}
    bool any() const { return std::find(chosen.begin(), chosen.end(), true) != chosen.end(); }
};

// A file that fits slot for slot keeps its order, empty and disabled filters included: one
// candidate for every filter that is not empty, in file order. Nothing is chosen when an enabled
// filter would land on a band a pass band has taken.
BandChoice choosePositionally(const std::vector<const FileFilter*>& peaks, std::size_t candidates, const std::vector<int>& freeBands)
{
    BandChoice choice(candidates);
    std::size_t ci = 0;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (peaks[i]->shape == FilterShape::None)
            continue;
        const int band = kParametricBands[i];
        if (peaks[i]->enabled && std::find(freeBands.begin(), freeBands.end(), band) == freeBands.end())
            return BandChoice(candidates);
        choice.bandOf[ci] = band;
        choice.chosen[ci++] = true;
    }
    return choice;
}

// Active filters compete for the free bands by how much of the file's response they carry
// (`firstChoice`: the first ones in file order win); disabled ones take what is left.
BandChoice chooseBySubset(const FilterBlock& block, const std::vector<Candidate>& candidates, const std::vector<int>& freeBands,
                          bool firstChoice, const FitControl& control, double from, double to)
{
    BandChoice choice(candidates.size());
    std::vector<std::size_t> active, inactive;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        (candidates[i].filter->enabled ? active : inactive).push_back(i);
    std::vector<Curve> curves;
    std::vector<const Curve*> targetParts;
    std::vector<Curve> refs;
    refs.reserve(block.filters.size());
    for (const FileFilter& f : block.filters)
        if (f.enabled && f.shape != FilterShape::None && !isPass(f.shape))
            refs.push_back(referenceResponse(f));
    for (const Curve& r : refs)
        targetParts.push_back(&r);
    const Curve target = sum(targetParts);
    for (std::size_t i : active)
        curves.push_back(candidates[i].band.curve);
    std::vector<std::size_t> keep;
    if (firstChoice) {
        for (std::size_t i = 0; i < std::min(active.size(), freeBands.size()); ++i)
            keep.push_back(i);
    } else {
        keep = bestSubset(curves, target, freeBands.size(), control, from, to);
    }
    std::size_t next = 0;
    for (std::size_t k : keep) {
        choice.chosen[active[k]] = true;
        choice.bandOf[active[k]] = freeBands[next++];
    }
    for (std::size_t i : inactive) {
        if (next >= freeBands.size())
            break;
        choice.chosen[i] = true;
        choice.bandOf[i] = freeBands[next++];
    }
    return choice;
}

// The seven parametric bands, in band order, with the chosen candidates designed again for their
// own band, and what became of every candidate.
std::vector<FittedBand> placeCandidates(const std::vector<Candidate>& candidates, const BandChoice& choice, ChannelRef ch,
                                        std::vector<FilterChange>& changes)
{
    std::vector<FittedBand> peq;
    for (int b : kParametricBands) {
        FittedBand band;
        band.band = b;
        band.bypassed = true;
        peq.push_back(band);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        FilterChange change;
        change.line = c.filter->line;
        change.filter = *c.filter;
        if (!choice.chosen[i]) {
            change.kind = FilterChange::Kind::Dropped;
            change.reason = c.filter->enabled ? FilterChange::Reason::NoFreeBand : FilterChange::Reason::DisabledNoFreeBand;
            changes.push_back(change);
            continue;
        }
        // The same values: slots differ only in name.
        const int bandOf = choice.bandOf[i];
        const auto d = quantise(ch, bandOf, c.band.typeName, c.band.freq, c.band.gain, c.band.q);
        FittedBand& band = *std::find_if(peq.begin(), peq.end(), [&](const FittedBand& x) { return x.band == bandOf; });
        band.typeName = d ? d->typeName : c.band.typeName;
        band.freq = d ? d->freq : c.band.freq;
        band.gain = d ? d->gain : c.band.gain;
        band.q = d ? d->q : c.band.q;
        band.bypassed = !c.filter->enabled;
        band.sourceLines = {c.filter->line};
        change.band = band;
        const FileFilter& f = *c.filter;
        const bool valuesKept = sameValue(band.freq, f.freq) && (!f.hasGain() || sameValue(band.gain, f.gain))
                                && (f.shape == FilterShape::LowShelf || f.shape == FilterShape::HighShelf
                                    || sameValue(band.q, f.effectiveQ()));
        change.kind = c.retyped ? FilterChange::Kind::Retyped
                      : valuesKept ? FilterChange::Kind::Kept
                                   : FilterChange::Kind::Quantised;
        changes.push_back(change);
    }
    return peq;
}

Curve bandResponse(const FittedBand& b)
{
    Coefficient c;
    c.Design(b.typeName, b.freq, b.gain, b.q);
    return c.ResponseDb();
}

// The points of the grid a deviation is measured on.
std::size_t deviationPoints()
{
    const Curve& f = frequencyGrid();
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(kGridPoints) && f[n] <= kDeviationTopHz)
        ++n;
    return n;
}

// The band among `peq` that carries the file filter `f`'s response: `own` (an index, or
// peq.size() for none) while its curve covers a quarter of the filter's (the area both share with
// the same sign, in dB over the grid), else the band that covers most of it beyond half;
// peq.size() when none does.
std::size_t carrier(const FileFilter& f, const std::vector<FittedBand>& peq, std::size_t own)
{
    const Curve mine = referenceResponse(f);
    const std::size_t n = deviationPoints();
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        area += std::abs(mine[i]);
    auto shared = [&](const FittedBand& b) {
        const Curve c = bandResponse(b);
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            if ((mine[i] > 0) == (c[i] > 0))
                s += std::min(std::abs(mine[i]), std::abs(c[i]));
        return s;
    };
    // A band moved away from its filter still carries it while it does a quarter of its work.
    if (own < peq.size() && shared(peq[own]) >= 0.25 * area)
        return own;
    std::size_t best = peq.size();
    double bestShared = 0.5 * area;
    for (std::size_t k = 0; k < peq.size(); ++k) {
        if (peq[k].typeName.empty() || peq[k].bypassed)
            continue;
        if (const double s = shared(peq[k]); s > bestShared) {
            bestShared = s;
            best = k;
        }
    }
    return best;
}

// The optimising fit of the parametric bands the subset search placed, against what the whole
// file intends less what the pass bands do, and what became of the filters: the kept ones whose
// band moved are re-shaped, the dropped ones a band now carries are merged into it. False when
// `control` stopped it.
bool optimiseBands(const FilterBlock& block, const FittedBand& high, const FittedBand& low, ChannelRef ch,
                   std::vector<FittedBand>& peq, std::vector<FilterChange>& changes, const FitControl& control)
{
    Curve target{};
    for (const FileFilter& f : block.filters) {
        const Curve r = referenceResponse(f);
        for (std::size_t i = 0; i < target.size(); ++i)
            target[i] += r[i];
    }
    for (const FittedBand* pass : {&high, &low}) {
        if (pass->typeName.empty() || pass->bypassed)
            continue;
        const Curve r = bandResponse(*pass);
        for (std::size_t i = 0; i < target.size(); ++i)
            target[i] -= r[i];
    }
    std::vector<FitBand> start;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < peq.size(); ++k)
        if (!peq[k].typeName.empty()) {
            start.push_back({peq[k].band, peq[k].typeName, peq[k].freq, peq[k].gain, peq[k].q, peq[k].bypassed});
            at.push_back(k);
        }
    const auto result = fitBands(start, target, ch, {}, control);
    if (!result)
        return false;
    if (!result->improved)
        return true;
    std::vector<bool> moved(peq.size(), false);
    for (std::size_t j = 0; j < at.size(); ++j) {
        FittedBand& b = peq[at[j]];
        const FitBand& x = result->bands[j];
        moved[at[j]] = !(x == start[j]);
        b.freq = x.freq;
        b.gain = x.gain;
        b.q = x.q;
    }
    // Which band carries each active filter now: its own while that still covers it, else the one
    // that covers most of it, else none. The bands stand for the filters they carry.
    auto bandIndex = [&](const FilterChange& c) {
        const auto k = c.band ? std::find_if(peq.begin(), peq.end(), [&](const FittedBand& b) { return b.band == c.band->band; })
                              : peq.end();
        return static_cast<std::size_t>(k - peq.begin());
    };
    std::vector<std::size_t> carriedBy(changes.size(), peq.size());
    std::vector<bool> concerned(changes.size(), false);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const FilterChange& c = changes[i];
        const bool kept = bandIndex(c) < peq.size() && c.filter.enabled;
        const bool dropped = c.kind == FilterChange::Kind::Dropped && c.reason == FilterChange::Reason::NoFreeBand;
        if (!kept && !dropped)
            continue;
        concerned[i] = true;
        carriedBy[i] = carrier(c.filter, peq, bandIndex(c));
    }
    for (std::size_t k = 0; k < peq.size(); ++k)
        if (!peq[k].bypassed && !peq[k].typeName.empty())
            peq[k].sourceLines.clear();
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (concerned[i] && carriedBy[i] < peq.size())
            peq[carriedBy[i]].sourceLines.push_back(changes[i].line);
    for (FittedBand& b : peq)
        std::sort(b.sourceLines.begin(), b.sourceLines.end());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!concerned[i])
            continue;
        FilterChange& c = changes[i];
        const std::size_t k = carriedBy[i];
        if (k == peq.size()) {
            c.kind = FilterChange::Kind::Dropped;
            c.reason = FilterChange::Reason::NoFreeBand;
            c.band.reset();
            continue;
        }
        const bool own = k == bandIndex(c);
        c.reason = FilterChange::Reason::None;
        if (peq[k].sourceLines.size() > 1)
            c.kind = FilterChange::Kind::Merged;
        else if (!own || moved[k])
            c.kind = FilterChange::Kind::Reshaped;
        c.band = peq[k];
    }
    return true;
}

// Intended against done: the file's filters as its format defines them, and the channel as the
// device will hold it once the fit's commands are in.
void measureDeviation(const FilterBlock& block, EqFit& fit)
{
    std::vector<Curve> refs;
    refs.reserve(block.filters.size());
    for (const FileFilter& f : block.filters)
        refs.push_back(referenceResponse(f));
    std::vector<const Curve*> parts;
    for (const Curve& r : refs)
        parts.push_back(&r);
    const Curve intended = sum(parts);
    ConfigMap image = defaultPreset();
    GlobalConfig config;
    ChangedOffsets changed;
    for (const KeyValue& e : fit.edits())
        (void)interpretCommand(parameterCommand(e.key, e.value), image, config, changed);
    const Deviation d = deviation(intended, channelResponse(image, fit.channel));
    fit.report.maxDeviationDb = d.maxDb;
    fit.report.rmsDeviationDb = d.rmsDb;
    if (d.maxDb >= kExactFitDb)
        fit.report.worstFrequencyHz = d.worstHz;
}

} // namespace

std::string filterText(const FileFilter& f)
{
    std::string s = (f.enabled ? "" : "OFF ") + f.token;
    if (f.shape == FilterShape::None)
        return s;
    s += " " + formatGeneral(f.freq) + " Hz";
    if (f.hasGain())
        s += " " + formatGeneral(f.gain) + " dB";
    if (f.q)
        s += " Q " + formatGeneral(*f.q);
    if (f.bandwidthOct)
        s += " BW " + formatGeneral(*f.bandwidthOct) + " oct";
    return s;
}

std::string bandText(const FittedBand& b)
{
    std::string s = std::string(bandSelector(b.band)) + " " + b.typeName + " " + formatGeneral(b.freq) + " Hz";
    const FilterTypeRow* row = lookupFilterType(wireTypeName(b.typeName), classOfSlot(slotOf(b.band)));
    if (row && row->hasGain)
        s += " " + formatGeneral(b.gain) + " dB";
    if (row && row->hasQ)
        s += " Q " + formatGeneral(b.q);
    return s;
}

std::vector<KeyValue> EqFit::edits() const
{
    const bool output = channel.output;
    const int ch = channel.channel;
    std::vector<KeyValue> out{{channelKey(output, ch, "eq"), formatSwitch(true)}};
    for (const FittedBand& b : bands) {
        if (!b.typeName.empty())
            out.push_back({bandKey(output, ch, b.band), formatBandFilterText(b.band, b.typeName, b.freq, b.q, b.gain)});
        out.push_back({bandBypassKey(output, ch, b.band), formatSwitch(b.bypassed)});
    }
    if (insideVolumeDb)
        out.push_back({channelKey(output, ch, "inside_volume"), format0_0(*insideVolumeDb) + "dB"});
    return out;
}

std::optional<FitRefusal> fitRefusal(const FilterBlock& block)
{
    if (block.filters.empty() && !block.hasPreamp)
        return FitRefusal{FitRefusal::Kind::NothingToFit, 0};
    if (block.filters.size() > kMaxFitFilters)
        return FitRefusal{FitRefusal::Kind::TooManyFilters, block.filters.size()};
    return std::nullopt;
}

EqFit fitBlock(const FilterBlock& block, ChannelRef ch, bool firstChoice)
{
    return *fitBlock(block, ch, firstChoice ? FitMethod::FirstFilters : FitMethod::Optimised);
}

std::optional<EqFit> fitBlock(const FilterBlock& block, ChannelRef ch, const FitControl& control, bool firstChoice)
{
    return fitBlock(block, ch, firstChoice ? FitMethod::FirstFilters : FitMethod::Optimised, control);
}

std::optional<EqFit> fitBlock(const FilterBlock& whole, ChannelRef ch, FitMethod method, const FitControl& control)
{
    const bool firstChoice = method == FitMethod::FirstFilters;
    // Beyond the limit the work would grow without bound; the filters past it are reported.
    FilterBlock limited;
    const bool over = whole.filters.size() > kMaxFitFilters;
    if (over) {
        limited = whole;
        limited.filters.resize(kMaxFitFilters);
    }
    const FilterBlock& block = over ? limited : whole;

    EqFit fit;
    fit.channel = ch;
    FitReport& report = fit.report;
    const FilterGroups groups = groupFilters(block);
    control.report(0.0);

    // The pass bands first: a steep one takes the processing of neighbouring parametric bands.
    const FittedBand high = fitPassBand(groups.highs, ch, false);
    const FittedBand low = fitPassBand(groups.lows, ch, true);
    reportPassFilters(groups.highs, high, report.changes);
    reportPassFilters(groups.lows, low, report.changes);
    const std::vector<int> freeBands = freeParametricBands(high, low);
    if (control.stopped())
        return std::nullopt;
    control.report(0.05);

    // Our candidate band for every filter that needs a parametric slot.
    std::vector<Candidate> candidates;
    std::vector<const FileFilter*> unfit;
    for (std::size_t i = 0; i < groups.peaks.size(); ++i) {
        const FileFilter* f = groups.peaks[i];
        if (f->shape == FilterShape::None)
            continue;
        if (auto c = fitPeakType(*f, ch, freeBands.empty() ? 2 : freeBands.front()))
            candidates.push_back(*c);
        else
            unfit.push_back(f);
        if (control.stopped())
            return std::nullopt;
        control.report(0.05 + 0.55 * static_cast<double>(i + 1) / static_cast<double>(groups.peaks.size()));
    }

    BandChoice choice(candidates.size());
    if (groups.peaks.size() <= kParametricBands.size() && unfit.empty())
        choice = choosePositionally(groups.peaks, candidates.size(), freeBands);
    if (!choice.any() && !candidates.empty())
        choice = chooseBySubset(block, candidates, freeBands, firstChoice, control, 0.6, 0.8);
    if (control.stopped())
        return std::nullopt;

    std::vector<FittedBand> peq = placeCandidates(candidates, choice, ch, report.changes);
    // More active filters than bands: some had to go, and the kept bands can take over part of
    // what they did.
    const auto active = std::count_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.filter->enabled; });
    if (method == FitMethod::Optimised && static_cast<std::size_t>(active) > freeBands.size()) {
        if (!optimiseBands(block, high, low, ch, peq, report.changes, control))
            return std::nullopt;
    }
    control.report(0.95);
    auto unplaced = [&](const FileFilter& f, FilterChange::Kind kind, FilterChange::Reason reason) {
        report.changes.push_back({f.line, kind, f, std::nullopt, reason});
    };
    for (const FileFilter* f : unfit)
        unplaced(*f, FilterChange::Kind::Dropped, FilterChange::Reason::DeviceCannotTakeIt);
    for (const FileFilter* f : groups.peaks)
        if (f->shape == FilterShape::None)
            unplaced(*f, FilterChange::Kind::Empty, FilterChange::Reason::EmptySlot);
    for (std::size_t i = block.filters.size(); i < whole.filters.size(); ++i)
        unplaced(whole.filters[i], FilterChange::Kind::Dropped, FilterChange::Reason::BeyondFitLimit);
    std::sort(report.changes.begin(), report.changes.end(),
              [](const FilterChange& a, const FilterChange& b) { return a.line < b.line; });

    fit.bands.push_back(high);
    for (const FittedBand& b : peq)
        fit.bands.push_back(b);
    fit.bands.push_back(low);
    std::sort(fit.bands.begin(), fit.bands.end(), [](const FittedBand& a, const FittedBand& b) { return a.band < b.band; });

    if (block.hasPreamp) {
        report.gainBefore = block.preampDb;
        fit.insideVolumeDb = std::round(std::clamp(block.preampDb, kMinInsideVolume, kMaxInsideVolume) * 10.0) / 10.0;
        report.gainAfter = fit.insideVolumeDb;
    }
    // Measured against the whole file: what was left out counts.
    measureDeviation(whole, fit);
    control.report(1.0);
    return fit;
}

} // namespace zax::exchange
