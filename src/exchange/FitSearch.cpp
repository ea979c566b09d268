/*
 * Two searches for the equaliser fit. goldenMinimum narrows an interval around the lowest value of
 * a one-dimensional cost. bestSubset chooses which curves to sum so the total comes nearest a
 * target. It first computes every inner product once, then scores subsets from those products
 * alone, either by trying all of them or by dropping and exchanging greedily. Work is reported
 * through the FitControl from `from` to `to`, in thirds, and a stop returns an empty result.
 */
#include "exchange/FitSearch.h"

#include "exchange/EqResponse.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zax::exchange {

double goldenMinimum(double lo, double hi, const std::function<double(double)>& cost, int steps)
{
    // The golden ratio's reciprocal, about 0.618. Each step keeps that share of [a, b], so 30
    // steps leave about 5.4e-7 of the width.
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lo, b = hi;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = cost(c), fd = cost(d);
    for (int i = 0; i < steps; ++i) {
        // The lower inner point tells which end to cut. The surviving inner point is reused, so
        // each step costs one evaluation.
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - r * (b - a);
            fc = cost(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + r * (b - a);
            fd = cost(d);
        }
    }
    // The midpoint of the final bracket is returned, not the best point evaluated.
    return (a + b) / 2.0;
}

std::vector<std::size_t> bestSubset(const std::vector<Curve>& curves, const Curve& target, std::size_t k,
                                    const FitControl& control, double from, double to)
{
    const std::size_t n = curves.size();
    std::vector<std::size_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    if (n <= k)
        return all;
    // ||t − Σc||² = ||t||² − 2Σ<t,c_i> + ΣΣ<c_i,c_j>: with the products computed once, a subset
    // costs k² additions, and a change of one member n.
    const Curve& f = frequencyGrid();
    std::size_t points = 0;
    // The grid is assumed to rise, so counting stops at the first point above kDeviationTopHz.
    while (points < static_cast<std::size_t>(kGridPoints) && f[points] <= kDeviationTopHz)
        ++points;
    auto dot = [&](const Curve& a, const Curve& b) {
        double s = 0.0;
        for (std::size_t i = 0; i < points; ++i)
            s += a[i] * b[i];
        return s;
    };
    const double third = (to - from) / 3.0;
    std::vector<double> b(n);
    std::vector<std::vector<double>> g(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (control.stopped())
            return {};
        b[i] = dot(target, curves[i]);
        for (std::size_t j = 0; j <= i; ++j)
            g[i][j] = g[j][i] = dot(curves[i], curves[j]);
        // Row i takes i+1 products, so the work done so far grows as (i+1)²/n² across the first
        // third.
        control.report(from + third * static_cast<double>((i + 1) * (i + 1)) / static_cast<double>(n * n));
    }
    auto cost = [&](const std::vector<std::size_t>& s) {
        double c = 0.0;
        for (std::size_t x : s) {
            c -= 2.0 * b[x];
            for (std::size_t y : s)
                c += g[x][y];
        }
        return c;
    };
    // The number of k-subsets is built as a product in double so that it cannot overflow. For
    // example, n = 20 and k = 5 gives 15504.
    double combinations = 1.0;
    for (std::size_t i = 0; i < k; ++i)
        combinations = combinations * static_cast<double>(n - i) / static_cast<double>(i + 1);
    std::vector<std::size_t> best;
    if (combinations <= kExhaustiveSubsets) {
        std::vector<std::size_t> s(k);
        std::iota(s.begin(), s.end(), 0);
        double bestCost = INFINITY;
        // Subsets are visited in lexicographic order from {0…k−1}. The result therefore comes out
        // sorted, and k = 0 gives an empty subset.
        for (std::size_t tried = 1;; ++tried) {
            if (const double c = cost(s); c < bestCost) {
                bestCost = c;
                best = s;
            }
            std::size_t i = k;
            // The search finds the rightmost slot below its highest allowed value, n−k+slot. For
            // example, with n = 5 and k = 3, {0,1,4} becomes {0,2,3}.
            while (i > 0 && s[i - 1] == n - k + i - 1)
                --i;
            if (i == 0)
                break;
            ++s[i - 1];
            for (std::size_t j = i; j < k; ++j)
                s[j] = s[j - 1] + 1;
            if (tried % 65536 == 0) {
                if (control.stopped())
                    return {};
                control.report(from + third * (1.0 + 2.0 * static_cast<double>(tried) / combinations));
            }
        }
        control.report(to);
        return best;
    }
    // Dropping the least useful one by one, then single exchanges while one helps. `inner[i]` is
    // Σ<c_i,c_j> over the members j: what leaving or joining costs follows from it at once.
    std::vector<bool> member(n, true);
    std::vector<double> inner(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            inner[i] += g[i][j];
    // This is the change in cost when x leaves: +2b[x] − (2·inner[x] − g[x][x]).
    auto leave = [&](std::size_t x) { return 2.0 * b[x] - 2.0 * inner[x] + g[x][x]; };
    auto move = [&](std::size_t x, bool in) {
        member[x] = in;
        for (std::size_t i = 0; i < n; ++i)
            inner[i] += in ? g[i][x] : -g[i][x];
    };
    // Each round removes the member whose leaving raises the cost least, and stops once k members
    // remain.
    for (std::size_t size = n; size > k; --size) {
        std::size_t drop = n;
        double bestDelta = INFINITY;
        for (std::size_t x = 0; x < n; ++x)
            if (member[x] && leave(x) < bestDelta) {
                bestDelta = leave(x);
                drop = x;
            }
        move(drop, false);
        if (control.stopped())
            return {};
        control.report(from + third * (1.0 + static_cast<double>(n - size + 1) / static_cast<double>(n - k)));
    }
    for (int pass = 0; pass < kExchangePasses; ++pass) {
        bool improved = false;
        for (std::size_t x = 0; x < n; ++x) {
            if (!member[x])
                continue;
            for (std::size_t y = 0; y < n; ++y) {
                if (member[y])
                    continue;
                // Without x, then with y.
                const double delta = leave(x) - 2.0 * b[y] + 2.0 * (inner[y] - g[y][x]) + g[y][y];
                // The small margin keeps rounding noise from swapping curves back and forth
                // without end.
                if (delta < -1e-9) {
                    move(x, false);
                    move(y, true);
                    improved = true;
                    // After a swap, x is no longer a member, so the search moves on to the next x
                    // with the updated sums.
                    break;
                }
            }
        }
        if (!improved || control.stopped())
            break;
        control.report(from + third * (2.0 + static_cast<double>(pass + 1) / kExchangePasses));
    }
    if (control.stopped())
        return {};
    for (std::size_t x = 0; x < n; ++x)
        if (member[x])
            best.push_back(x);
    control.report(to);
    return best;
}

} // namespace zax::exchange
