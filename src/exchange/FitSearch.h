#pragma once
// The numeric searches of the equaliser fit.

#include "dsp/FrequencyGrid.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace zax::exchange {

// Golden-section search of a one-dimensional minimum in [lo, hi].
double goldenMinimum(double lo, double hi, const std::function<double(double)>& cost, int steps = 30);

// Indices (into `curves`) of at most `k` curves whose sum comes nearest to `target` over the grid
// up to kDeviationTopHz, in increasing order: every subset of k while there are few enough,
// otherwise a greedy choice improved by single exchanges.
std::vector<std::size_t> bestSubset(const std::vector<Curve>& curves, const Curve& target, std::size_t k);

} // namespace zax::exchange
