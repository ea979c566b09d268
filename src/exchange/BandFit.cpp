#include "exchange/BandFit.h"

#include "dsp/Section.h"
#include "exchange/EqResponse.h"
#include "exchange/StoredBand.h"

// Eigen's Levenberg–Marquardt: header-only, the most common linear-algebra library in Debian
// already, and nothing to load at run time.
#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>

#include <algorithm>
#include <cmath>

namespace zax::exchange {

namespace {

enum class Param { LogFreq, Gain, LogQ };

bool isShelf(const std::string& type) { return type == "LOW_SHELF" || type == "HIGH_SHELF"; }

// The values of a type that shape its response.
std::vector<Param> paramsOf(const std::string& type)
{
    if (type == "PARAMETRIC")
        return {Param::LogFreq, Param::Gain, Param::LogQ};
    if (isShelf(type))
        return {Param::LogFreq, Param::Gain}; // our shelves have one slope
    if (type == "NOTCH" || type == "BAND_PASS")
        return {Param::LogFreq, Param::LogQ};
    return {};
}

// The response the device designs for these values (the same sections and clamps as its bands).
void bandCurve(const FitBand& b, Curve& out)
{
    const double freq = std::clamp(b.freq, kFitMinFreq, kFitMaxFreq);
    const double gain = std::clamp(b.gain, kFitMinGain, isShelf(b.typeName) ? kFitMaxShelfGain : kFitMaxGain);
    Section s;
    if (b.typeName == "PARAMETRIC")
        s = parametricSection(freq, gain, b.q);
    else if (b.typeName == "LOW_SHELF")
        s = lowShelfSection(freq, gain);
    else if (b.typeName == "HIGH_SHELF")
        s = highShelfSection(freq, gain);
    else if (b.typeName == "NOTCH")
        s = notchSection(freq, b.q);
    else if (b.typeName == "BAND_PASS")
        s = bandPassSection(freq, b.q);
    sectionResponse(s, out);
}

struct Range {
    double lo, hi;
};

Range rangeOf(Param p, const std::string& type)
{
    switch (p) {
    case Param::LogFreq:
        return {std::log(kFitMinFreq), std::log(kFitMaxFreq)};
    case Param::Gain:
        return {kFitMinGain, isShelf(type) ? kFitMaxShelfGain : kFitMaxGain};
    case Param::LogQ:
        return {std::log(kFitMinQ), std::log(kFitMaxQ)};
    }
    return {0.0, 1.0};
}

double valueOf(const FitBand& b, Param p)
{
    switch (p) {
    case Param::LogFreq:
        return std::log(b.freq);
    case Param::Gain:
        return b.gain;
    case Param::LogQ:
        return std::log(b.q);
    }
    return 0.0;
}

void setValue(FitBand& b, Param p, double v)
{
    switch (p) {
    case Param::LogFreq:
        b.freq = std::exp(v);
        break;
    case Param::Gain:
        b.gain = v;
        break;
    case Param::LogQ:
        b.q = std::exp(v);
        break;
    }
}

// The optimiser works without bounds; each value is the image of an unbounded variable u by
// lo + (hi − lo)·(1 + sin u)/2, which keeps it inside its range whatever step is taken.
double bounded(double u, Range r) { return r.lo + (r.hi - r.lo) * (1.0 + std::sin(u)) / 2.0; }
double unbounded(double x, Range r)
{
    const double t = std::clamp(2.0 * (x - r.lo) / (r.hi - r.lo) - 1.0, -0.999, 0.999);
    return std::asin(t);
}

struct Variable {
    std::size_t band; // index into the bands
    Param param;
    Range range;
};

// The weighted deviation of the bands from the target, point by point, as Eigen's optimiser
// wants it: residuals, and their Jacobian by forward differences band by band (a value moves one
// band's curve only).
class Residuals {
public:
    Residuals(std::vector<FitBand> bands, std::vector<Variable> vars, const Curve& target, std::vector<double> sqrtWeights,
              const FitControl& control)
        : m_bands(std::move(bands)), m_vars(std::move(vars)), m_target(target), m_sqrtW(std::move(sqrtWeights)),
          m_control(control)
    {
    }

    int inputs() const { return static_cast<int>(m_vars.size()); }
    int values() const { return static_cast<int>(m_sqrtW.size()); }

    // The bands at `u`.
    std::vector<FitBand> bandsAt(const Eigen::VectorXd& u) const
    {
        std::vector<FitBand> b = m_bands;
        for (std::size_t i = 0; i < m_vars.size(); ++i)
            setValue(b[m_vars[i].band], m_vars[i].param, bounded(u[static_cast<Eigen::Index>(i)], m_vars[i].range));
        return b;
    }

    int operator()(const Eigen::VectorXd& u, Eigen::VectorXd& r) const
    {
        if (m_control.stopped())
            return -1;
        const std::vector<FitBand> b = bandsAt(u);
        Curve model{}, c;
        for (const FitBand& x : b) {
            if (x.bypassed)
                continue;
            bandCurve(x, c);
            for (std::size_t i = 0; i < m_sqrtW.size(); ++i)
                model[i] += c[i];
        }
        for (std::size_t i = 0; i < m_sqrtW.size(); ++i)
            r[static_cast<Eigen::Index>(i)] = m_sqrtW[i] * (m_target[i] - model[i]);
        return 0;
    }

    int df(const Eigen::VectorXd& u, Eigen::MatrixXd& jac) const
    {
        if (m_control.stopped())
            return -1;
        const std::vector<FitBand> b = bandsAt(u);
        std::vector<Curve> base(b.size());
        for (std::size_t k = 0; k < b.size(); ++k)
            if (!b[k].bypassed)
                bandCurve(b[k], base[k]);
        Curve moved;
        for (std::size_t v = 0; v < m_vars.size(); ++v) {
            const Variable& var = m_vars[v];
            const double u0 = u[static_cast<Eigen::Index>(v)];
            const double h = 1e-6 * std::max(1.0, std::abs(u0));
            FitBand x = b[var.band];
            setValue(x, var.param, bounded(u0 + h, var.range));
            bandCurve(x, moved);
            for (std::size_t i = 0; i < m_sqrtW.size(); ++i)
                jac(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(v)) =
                    -m_sqrtW[i] * (moved[i] - base[var.band][i]) / h;
        }
        return 0;
    }

private:
    std::vector<FitBand> m_bands;
    std::vector<Variable> m_vars;
    const Curve& m_target;
    std::vector<double> m_sqrtW;
    const FitControl& m_control;
};

// Sums of squares over the fit's points, band curves kept so that a change of one band costs one
// design.
class Model {
public:
    Model(const std::vector<FitBand>& bands, const Curve& target, const std::vector<double>& weights)
        : m_bands(bands), m_curves(bands.size()), m_target(target), m_weights(weights)
    {
        for (std::size_t k = 0; k < bands.size(); ++k) {
            m_curves[k].fill(0.0);
            if (!bands[k].bypassed)
                bandCurve(bands[k], m_curves[k]);
            for (std::size_t i = 0; i < m_weights.size(); ++i)
                m_sum[i] += m_curves[k][i];
        }
    }

    double cost() const { return costWith(m_sum); }

    // The cost with band k set to `b`.
    double costIf(std::size_t k, const FitBand& b, Curve& curve) const
    {
        bandCurve(b, curve);
        double s = 0.0;
        for (std::size_t i = 0; i < m_weights.size(); ++i) {
            const double d = m_target[i] - (m_sum[i] - m_curves[k][i] + curve[i]);
            s += m_weights[i] * d * d;
        }
        return s;
    }

    void set(std::size_t k, const FitBand& b, const Curve& curve)
    {
        for (std::size_t i = 0; i < m_weights.size(); ++i)
            m_sum[i] += curve[i] - m_curves[k][i];
        m_curves[k] = curve;
        m_bands[k] = b;
    }

    const std::vector<FitBand>& bands() const { return m_bands; }

private:
    double costWith(const Curve& sum) const
    {
        double s = 0.0;
        for (std::size_t i = 0; i < m_weights.size(); ++i) {
            const double d = m_target[i] - sum[i];
            s += m_weights[i] * d * d;
        }
        return s;
    }

    std::vector<FitBand> m_bands;
    std::vector<Curve> m_curves;
    Curve m_sum{};
    const Curve& m_target;
    const std::vector<double>& m_weights;
};

// The band as the record stores it; the band unchanged when the device would refuse the values.
FitBand stored(ChannelRef ch, const FitBand& b)
{
    const auto d = storedBand(ch, b.band, b.typeName, b.freq, b.gain, b.q);
    if (!d)
        return b;
    FitBand out = b;
    out.freq = d->freq;
    out.gain = d->gain;
    out.q = d->q;
    return out;
}

// One step of `n` units of the stored grid: 0.1 Hz (at least 0.1 % of the frequency), 0.1 dB,
// 0.01 of Q (at least 0.5 % of it).
FitBand stepped(const FitBand& b, Param p, int n)
{
    FitBand x = b;
    switch (p) {
    case Param::LogFreq:
        x.freq = std::clamp(b.freq + n * std::max(0.1, std::round(b.freq * 0.01) / 10.0), kFitMinFreq, kFitMaxFreq);
        x.freq = std::round(x.freq * 10.0) / 10.0;
        break;
    case Param::Gain:
        x.gain = std::clamp(std::round((b.gain + 0.1 * n) * 10.0) / 10.0, kFitMinGain,
                            isShelf(b.typeName) ? kFitMaxShelfGain : kFitMaxGain);
        break;
    case Param::LogQ:
        x.q = std::clamp(std::round((b.q + n * std::max(0.01, std::round(b.q * 0.5) / 100.0)) * 100.0) / 100.0, kFitMinQ,
                         kFitMaxQ);
        break;
    }
    return x;
}

constexpr int kPolishPasses = 4;
// Bounds of the work, counted rather than timed so that the result never depends on the machine:
// evaluations of the residuals or their Jacobian in all continuous fits together (one costs about
// a millisecond with seven bands), and how often the weakest band is moved.
constexpr int kEvaluationBudget = 120;
constexpr int kReseeds = 3;

// Coordinate steps on the stored grid, one value of one band at a time, growing while they help.
void polish(Model& model, const FitControl& control)
{
    Curve curve;
    double best = model.cost();
    for (int pass = 0; pass < kPolishPasses && !control.stopped(); ++pass) {
        bool improved = false;
        for (std::size_t k = 0; k < model.bands().size(); ++k) {
            if (model.bands()[k].bypassed)
                continue;
            for (Param p : paramsOf(model.bands()[k].typeName)) {
                for (int dir : {1, -1}) {
                    for (int n = 1; n <= 64; n *= 2) {
                        const FitBand x = stepped(model.bands()[k], p, dir * n);
                        if (x == model.bands()[k])
                            break;
                        const double c = model.costIf(k, x, curve);
                        if (c >= best - 1e-12)
                            break;
                        model.set(k, x, curve);
                        best = c;
                        improved = true;
                    }
                }
            }
        }
        if (!improved)
            break;
    }
}

// The continuous fit from `bands`: the bands it reaches and their cost, or nothing when stopped.
// `budget` is the evaluations left to the whole fit; what this one takes is subtracted.
std::optional<std::pair<std::vector<FitBand>, double>> minimise(const std::vector<FitBand>& bands, const Curve& target,
                                                                const std::vector<double>& w, const FitControl& control,
                                                                int& budget)
{
    std::vector<Variable> vars;
    for (std::size_t k = 0; k < bands.size(); ++k)
        if (!bands[k].bypassed)
            for (Param p : paramsOf(bands[k].typeName))
                vars.push_back({k, p, rangeOf(p, bands[k].typeName)});
    Eigen::VectorXd u(static_cast<Eigen::Index>(vars.size()));
    for (std::size_t i = 0; i < vars.size(); ++i)
        u[static_cast<Eigen::Index>(i)] = unbounded(valueOf(bands[vars[i].band], vars[i].param), vars[i].range);
    std::vector<double> sqrtW(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        sqrtW[i] = std::sqrt(w[i]);
    Residuals residuals(bands, vars, target, sqrtW, control);
    Eigen::LevenbergMarquardt<Residuals> lm(residuals);
    lm.parameters.maxfev = std::max(budget, 1);
    // A thousandth of a per cent of the squared deviation is far below what the stored grid resolves.
    lm.parameters.xtol = 1e-6;
    lm.parameters.ftol = 1e-5;
    const auto status = lm.minimize(u);
    if (status == Eigen::LevenbergMarquardtSpace::UserAsked || control.stopped())
        return std::nullopt;
    budget -= static_cast<int>(lm.nfev + lm.njev);
    std::vector<FitBand> out = residuals.bandsAt(u);
    return std::pair{out, Model(out, target, w).cost()};
}

// A peaking band where the deviation left without band k is largest: at that point, with its
// value as gain and the Q of the width at half that value.
FitBand reseeded(const FitBand& old, const Curve& residual, const std::vector<double>& w)
{
    const Curve& grid = frequencyGrid();
    const std::size_t n = w.size();
    std::size_t peak = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (w[i] * residual[i] * residual[i] > w[peak] * residual[peak] * residual[peak])
            peak = i;
    const double half = residual[peak] / 2.0;
    auto beyondHalf = [&](std::size_t i) { return half > 0 ? residual[i] < half : residual[i] > half; };
    std::size_t lo = peak, hi = peak;
    while (lo > 0 && !beyondHalf(lo))
        --lo;
    while (hi + 1 < n && !beyondHalf(hi))
        ++hi;
    const double octaves = std::max(std::log2(grid[hi] / grid[lo]), 0.05);
    FitBand b = old;
    b.typeName = "PARAMETRIC";
    b.freq = grid[peak];
    b.gain = std::clamp(residual[peak], kFitMinGain, kFitMaxGain);
    b.q = std::clamp(std::sqrt(std::exp2(octaves)) / (std::exp2(octaves) - 1.0), kFitMinQ, kFitMaxQ);
    return b;
}

} // namespace

std::optional<BandFitResult> fitBands(const std::vector<FitBand>& start, const Curve& target, ChannelRef ch,
                                      const std::vector<double>& weights, const FitControl& control)
{
    const Curve& grid = frequencyGrid();
    std::size_t points = 0;
    while (points < static_cast<std::size_t>(kGridPoints) && grid[points] <= kDeviationTopHz)
        ++points;
    std::vector<double> w(points, 1.0);
    for (std::size_t i = 0; i < points && i < weights.size(); ++i)
        w[i] = std::max(0.0, weights[i]);

    BandFitResult result;
    result.bands = start;
    const Model startModel(start, target, w);
    result.startCost = result.cost = startModel.cost();

    if (std::none_of(start.begin(), start.end(), [](const FitBand& b) { return !b.bypassed && !paramsOf(b.typeName).empty(); }))
        return result;
    int budget = kEvaluationBudget;
    auto reached = minimise(start, target, w, control, budget);
    if (!reached)
        return std::nullopt;
    // A local minimum may leave a band doing little while a part of the response goes without:
    // the peaking band that matters least moves to where the deviation is largest, and the fit
    // runs again; kept only when it ends lower.
    for (int round = 0; round < kReseeds && budget > 0; ++round) {
        const std::vector<FitBand>& now = reached->first;
        std::size_t weakest = now.size();
        double weakestCost = INFINITY;
        for (std::size_t k = 0; k < now.size(); ++k) {
            if (now[k].bypassed || now[k].typeName != "PARAMETRIC")
                continue;
            std::vector<FitBand> less = now;
            less[k].bypassed = true;
            if (const double c = Model(less, target, w).cost(); c < weakestCost) {
                weakestCost = c;
                weakest = k;
            }
        }
        if (weakest == now.size())
            break;
        std::vector<FitBand> less = now;
        less[weakest].bypassed = true;
        Curve residual = target, c;
        for (const FitBand& b : less)
            if (!b.bypassed) {
                bandCurve(b, c);
                for (std::size_t i = 0; i < residual.size(); ++i)
                    residual[i] -= c[i];
            }
        std::vector<FitBand> next = now;
        next[weakest] = reseeded(now[weakest], residual, w);
        auto again = minimise(next, target, w, control, budget);
        if (!again)
            return std::nullopt;
        if (again->second >= reached->second * (1.0 - 1e-3))
            break;
        reached = std::move(again);
    }

    // As the record stores them, then polished on the record's grid.
    std::vector<FitBand> fitted = reached->first;
    for (FitBand& b : fitted)
        if (!b.bypassed)
            b = stored(ch, b);
    Model model(fitted, target, w);
    polish(model, control);
    if (control.stopped())
        return std::nullopt;
    // The steps stay on the grid the record stores; reading them back as the device does keeps
    // the cost honest should the two ever differ.
    std::vector<FitBand> polished = model.bands();
    for (FitBand& b : polished)
        if (!b.bypassed)
            b = stored(ch, b);
    if (const double c = Model(polished, target, w).cost(); c < result.startCost) {
        result.bands = polished;
        result.cost = c;
        result.improved = true;
    }
    return result;
}

} // namespace zax::exchange
