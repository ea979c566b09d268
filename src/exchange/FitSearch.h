#pragma once
// The numeric searches of the equaliser fit, and how a long fit reports and stops.

#include "dsp/FrequencyGrid.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace zax::exchange {

// Progress and cancellation of a fit: `progress` hears the share done (0…1), `cancelled` is asked
// between steps. Either may be empty; both are called on the thread that fits.
struct FitControl {
    std::function<void(double done)> progress;
    std::function<bool()> cancelled;

    bool stopped() const { return cancelled && cancelled(); }
    void report(double done) const
    {
        if (progress)
            progress(done);
    }
};

// Golden-section search of a one-dimensional minimum in [lo, hi].
double goldenMinimum(double lo, double hi, const std::function<double(double)>& cost, int steps = 30);

// Indices (into `curves`) of at most `k` curves whose sum comes nearest to `target` over the grid
// up to kDeviationTopHz, in increasing order: every subset of k while there are at most
// kExhaustiveSubsets of them, otherwise a greedy choice improved by single exchanges for at most
// kExchangePasses passes. Its work grows with the square of the number of curves, whatever they
// are. Progress goes from `from` to `to`; empty when cancelled.
inline constexpr double kExhaustiveSubsets = 2.0e6;
inline constexpr int kExchangePasses = 100;
std::vector<std::size_t> bestSubset(const std::vector<Curve>& curves, const Curve& target, std::size_t k,
                                    const FitControl& control = {}, double from = 0.0, double to = 1.0);

} // namespace zax::exchange
