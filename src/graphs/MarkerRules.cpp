/*
 * Holds the marker rules for the response graph. MarkerOrder keeps a front-to-back list of the
 * twelve band indices, which hitMarker walks so that the front band wins, and which RaiseMarker
 * rearranges. markerCentre maps a band's frequency and gain through the graph scales. The other
 * functions have no state of their own: one summarises a band, and the others turn a drag, a
 * Shift-drag or a wheel step into band values.
 */
#include "graphs/MarkerRules.h"

#include "dsp/BandSteps.h"
#include "dsp/FilterSet.h"
#include "protocol/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

namespace zax::graphs {

// Starts as 0, 1, … 11, so band 0 is at the front before anything is raised.
MarkerOrder::MarkerOrder() { std::iota(m_order.begin(), m_order.end(), 0); }

void MarkerOrder::RaiseMarker(int b)
{
    const auto it = std::find(m_order.begin(), m_order.end(), b);
    if (it == m_order.end())
        return;
    // Rotating [begin, it + 1) moves b to the front and shifts the entries before it back by one.
    // For example, raising 2 in 0 1 2 3 gives 2 0 1 3. A b that is not in the list changes
    // nothing.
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
        // The square is half-open and 10 wide. With c.x = 100, X = 95 hits and X = 105 misses.
        // Where markers overlap, the earlier one in the order wins.
        if (X >= c.x - 5 && X < c.x + 5 && Y >= c.y - 5 && Y < c.y + 5)
            return b;
    }
    return -1;
}

BandSummary bandSummary(const FilterSet& set, int b)
{
    BandSummary s;
    // An index of 0 or below, or of kBandCount or above, returns the default summary with band
    // None.
    if (b <= 0 || b >= kBandCount || !set.IsBandAvailable(b))
        return s;
    const Coefficient& band = set.Band(b);
    s.band = b == kHighPassBand ? BandSummary::Band::HighPass
             : b == kLowPassBand ? BandSummary::Band::LowPass
                                 : BandSummary::Band::Parametric;
    if (s.band == BandSummary::Band::Parametric)
        s.row = b == 10 ? 7 : b - 1;
    // Lower case with spaces, so that a screen reader says the words rather than spells them.
    for (char c : band.TypeName())
        s.type += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first "db" is fixed, so "24db bessel high" becomes "24dB bessel high".
    if (const auto at = s.type.find("db"); at != std::string::npos)
        s.type.replace(at, 2, "dB");
    s.frequency = formatGeneral(band.Freq());
    if (typeHasGain(band.TypeName())) {
        const std::string gain = formatFixed1(band.Gain());
        // A negative gain already carries its '-'. Zero gets no sign, as in "0.0".
        s.gain = band.Gain() > 0 ? "+" + gain : gain;
    }
    if (s.band == BandSummary::Band::Parametric)
        s.q = formatGeneral(band.Q());
    s.bypassed = set.IsBypassed(b);
    return s;
}

double snapFrequency(double f)
{
    const double above = nextFrequencyAbove(f);
    const double below = nextFrequencyBelow(f);
    // A tie goes to below because the comparison is strict. With f = 150, above = 160 and below =
    // 140, the result is 140.
    return above - f < f - below ? above : below;
}

DragTarget dragTarget(const GraphScales& s, double X, double Y, bool shift, bool hasGain)
{
    DragTarget t;
    t.freq = s.frequencyAt(X);
    t.gain = hasGain ? s.gainAt(Y) : 0.0;
    // Only the unsnapped frequency is clamped. A snapped frequency is whatever the step table
    // gives.
    t.freq = shift ? snapFrequency(t.freq) : std::clamp(t.freq, 20.0, 20000.0);
    return t;
}

double wheelQ(double q, bool up)
{
    // Rounds half up to hundredths before stepping, so 4.094 becomes 4.09 and 4.095 becomes 4.10.
    q = std::floor(100.0 * q + 0.5) / 100.0;
    return up ? nextQAbove(q) : nextQBelow(q);
}

} // namespace zax::graphs
