#include "exchange/FitSearch.h"

#include "exchange/EqResponse.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zax::exchange {

double goldenMinimum(double lo, double hi, const std::function<double(double)>& cost, int steps)
{
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lo, b = hi;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = cost(c), fd = cost(d);
    for (int i = 0; i < steps; ++i) {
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
    return (a + b) / 2.0;
}

std::vector<std::size_t> bestSubset(const std::vector<Curve>& curves, const Curve& target, std::size_t k)
{
    const std::size_t n = curves.size();
    std::vector<std::size_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    if (n <= k)
        return all;
    // ||t − Σc||² = ||t||² − 2Σ<t,c_i> + ΣΣ<c_i,c_j>: with the products computed once, a subset
    // costs k² additions.
    const Curve& f = frequencyGrid();
    std::size_t points = 0;
    while (points < static_cast<std::size_t>(kGridPoints) && f[points] <= kDeviationTopHz)
        ++points;
    auto dot = [&](const Curve& a, const Curve& b) {
        double s = 0.0;
        for (std::size_t i = 0; i < points; ++i)
            s += a[i] * b[i];
        return s;
    };
    std::vector<double> b(n);
    std::vector<std::vector<double>> g(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = dot(target, curves[i]);
        for (std::size_t j = 0; j <= i; ++j)
            g[i][j] = g[j][i] = dot(curves[i], curves[j]);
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
    // Every subset of k while there are few enough, else dropping the least useful one by one
    // and then trying every single exchange until none helps.
    double combinations = 1.0;
    for (std::size_t i = 0; i < k; ++i)
        combinations = combinations * static_cast<double>(n - i) / static_cast<double>(i + 1);
    std::vector<std::size_t> best;
    if (combinations <= 2.0e6) {
        std::vector<std::size_t> s(k);
        std::iota(s.begin(), s.end(), 0);
        double bestCost = INFINITY;
        while (true) {
            if (const double c = cost(s); c < bestCost) {
                bestCost = c;
                best = s;
            }
            std::size_t i = k;
            while (i > 0 && s[i - 1] == n - k + i - 1)
                --i;
            if (i == 0)
                break;
            ++s[i - 1];
            for (std::size_t j = i; j < k; ++j)
                s[j] = s[j - 1] + 1;
        }
        return best;
    }
    best = all;
    while (best.size() > k) {
        std::size_t drop = 0;
        double bestCost = INFINITY;
        for (std::size_t i = 0; i < best.size(); ++i) {
            std::vector<std::size_t> s = best;
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
            if (const double c = cost(s); c < bestCost) {
                bestCost = c;
                drop = i;
            }
        }
        best.erase(best.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    for (bool improved = true; improved;) {
        improved = false;
        double current = cost(best);
        for (std::size_t i = 0; i < best.size(); ++i)
            for (std::size_t x = 0; x < n; ++x) {
                if (std::find(best.begin(), best.end(), x) != best.end())
                    continue;
                std::vector<std::size_t> s = best;
                s[i] = x;
                if (const double c = cost(s); c < current - 1e-9) {
                    best = s;
                    current = c;
                    improved = true;
                }
            }
    }
    std::sort(best.begin(), best.end());
    return best;
}

} // namespace zax::exchange
