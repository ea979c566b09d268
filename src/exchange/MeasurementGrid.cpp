#include "exchange/MeasurementGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zax::exchange {

int GridResponse::coveredCount() const
{
    return static_cast<int>(std::count(covered.begin(), covered.end(), true));
}

GridResponse onGrid(const Measurement& m)
{
    GridResponse out;
    out.db.fill(std::numeric_limits<double>::quiet_NaN());
    const std::vector<ResponsePoint>& p = m.points;
    if (p.empty())
        return out;
    const Curve& grid = frequencyGrid();
    std::size_t k = 0; // the grid rises, so the segment only moves up
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double f = grid[i];
        if (f < p.front().hz || f > p.back().hz)
            continue;
        while (k + 1 < p.size() && p[k + 1].hz <= f)
            ++k;
        if (f == p[k].hz || k + 1 == p.size()) {
            out.db[i] = p[k].db;
        } else {
            const double t = std::log(f / p[k].hz) / std::log(p[k + 1].hz / p[k].hz);
            out.db[i] = p[k].db + t * (p[k + 1].db - p[k].db);
        }
        out.covered[i] = true;
    }
    return out;
}

namespace {

// The integral of a piecewise-linear function (values `v` at the rising abscissae `u`) from u[0]
// to x, for x within [u.front(), u.back()]; `area[k]` is the integral up to u[k].
double integralTo(const std::vector<double>& u, const std::vector<double>& v, const std::vector<double>& area, double x)
{
    const auto it = std::upper_bound(u.begin(), u.end(), x);
    const std::size_t k = it == u.begin() ? 0 : static_cast<std::size_t>(it - u.begin()) - 1;
    if (k + 1 >= u.size())
        return area.back();
    const double dx = x - u[k];
    const double vx = v[k] + (v[k + 1] - v[k]) * dx / (u[k + 1] - u[k]);
    return area[k] + 0.5 * dx * (v[k] + vx);
}

} // namespace

Measurement smoothed(const Measurement& m, int fraction)
{
    if (fraction < 1 || m.points.size() < 2)
        return m;
    const std::size_t n = m.points.size();
    double topDb = m.points[0].db;
    for (const ResponsePoint& p : m.points)
        topDb = std::max(topDb, p.db);
    // Powers relative to the loudest point stay within (0, 1], whatever the levels.
    std::vector<double> u(n), power(n), area(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = std::log2(m.points[i].hz);
        power[i] = std::pow(10.0, (m.points[i].db - topDb) / 10.0);
        if (i > 0)
            area[i] = area[i - 1] + 0.5 * (u[i] - u[i - 1]) * (power[i] + power[i - 1]);
    }
    const double halfWidth = 0.5 / fraction;
    Measurement out;
    out.points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double h = std::min({halfWidth, u[i] - u.front(), u.back() - u[i]});
        double mean = power[i];
        if (h > 0.0)
            mean = (integralTo(u, power, area, u[i] + h) - integralTo(u, power, area, u[i] - h)) / (2.0 * h);
        // A window far below the loudest point can underflow; it stays the faintest level there is.
        mean = std::max(mean, std::numeric_limits<double>::min());
        out.points.push_back({m.points[i].hz, topDb + 10.0 * std::log10(mean)});
    }
    return out;
}

} // namespace zax::exchange
