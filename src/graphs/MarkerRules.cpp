#include "graphs/MarkerRules.h"

#include "dsp/BandSteps.h"
#include "dsp/FilterSet.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zax::graphs {

MarkerOrder::MarkerOrder() { std::iota(m_order.begin(), m_order.end(), 0); }

void MarkerOrder::RaiseMarker(int b)
{
    const auto it = std::find(m_order.begin(), m_order.end(), b);
    if (it == m_order.end())
        return;
    std::rotate(m_order.begin(), it, it + 1);
}

MarkerCentre markerCentre(const FilterSet& set, const GraphScales& s, int b)
{
    const Coefficient& band = set.Band(b);
    return {s.x(band.Freq()), s.y(band.Gain())};
}

int hitMarker(const FilterSet& set, const MarkerOrder& order, const GraphScales& s, double X, double Y)
{
    for (int b : order.entries()) {
        if (!set.IsBandAvailable(b))
            continue;
        const MarkerCentre c = markerCentre(set, s, b);
        if (X >= c.x - 5 && X < c.x + 5 && Y >= c.y - 5 && Y < c.y + 5)
            return b;
    }
    return -1;
}

double snapFrequency(double f)
{
    const double above = nextFrequencyAbove(f);
    const double below = nextFrequencyBelow(f);
    return above - f < f - below ? above : below;
}

DragTarget dragTarget(const GraphScales& s, double X, double Y, bool shift, bool hasGain)
{
    DragTarget t;
    t.freq = s.frequencyAt(X);
    t.gain = hasGain ? s.gainAt(Y) : 0.0;
    t.freq = shift ? snapFrequency(t.freq) : std::clamp(t.freq, 20.0, 20000.0);
    return t;
}

double wheelQ(double q, bool up)
{
    q = std::floor(100.0 * q + 0.5) / 100.0;
    return up ? nextQAbove(q) : nextQBelow(q);
}

} // namespace zax::graphs
