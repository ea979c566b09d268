/*
 * Maps between pixels and frequency or level for a graph's scales. The inverse mappings round down
 * to 0.1 and fall back to 20 Hz or 0 dB when a scale is zero.
 */
#include "graphs/GraphScales.h"

#include <cmath>

namespace zax::graphs {

GraphScales GraphScales::forSize(int w, int h)
{
    GraphScales s;
    // A height under 60 gives DbScale 0, and a width of 60 gives FreqScale 0.
    s.DbScale = (h - 20) / 40;
    s.FreqScale = (w - 60) * 0.001;
    return s;
}

double GraphScales::x(double hz) const
{
    if (!(hz > 0.0))
        return 0.0;
    return 40.0 + FreqScale * std::log(hz / 20.0) / std::log(kGridRatio);
}

double GraphScales::y(double db) const { return DbScale * (21.0 - db); }

double GraphScales::frequencyAt(double x) const
{
    if (FreqScale == 0.0)
        return 20.0;
    return std::floor(10.0 * 20.0 * std::pow(kGridRatio, (x - 40.0) / FreqScale)) / 10.0;
}

double GraphScales::gainAt(double y) const
{
    if (DbScale == 0)
        return 0.0;
    return std::floor(10.0 * (21.0 - y / DbScale)) / 10.0;
}

} // namespace zax::graphs
