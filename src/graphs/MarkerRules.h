#pragma once
// The markers of the response graph: the order in which they are drawn and hit (the band touched
// last on top and first to be hit), hit testing, and the band values a drag, a Shift-drag or a
// wheel step give.

#include "graphs/GraphScales.h"

#include <array>
#include <optional>
#include <string>

namespace zax {
class FilterSet;
}

namespace zax::graphs {

class MarkerOrder {
public:
    MarkerOrder();
    // Moves band b to the front, the entries before its old place one down in their order.
    void RaiseMarker(int b);
    // Entry k: the front (k = 0) is hit first and drawn last.
    int at(int k) const { return m_order[static_cast<std::size_t>(k)]; }
    const std::array<int, 12>& entries() const { return m_order; }

private:
    std::array<int, 12> m_order{};
};

// Centre of band b's marker: (x(Freq), y(Gain)).
struct MarkerCentre {
    double x = 0.0;
    double y = 0.0;
};
MarkerCentre markerCentre(const FilterSet& set, const GraphScales& s, int b);

// The first available band in marker order whose marker square [x − 5, x + 5) × [y − 5, y + 5)
// holds the point; −1 when none does.
int hitMarker(const FilterSet& set, const MarkerOrder& order, const GraphScales& s, double X, double Y);

// Shift snapping: of the next frequency step above f and the next below, the nearer one, the
// lower one on a tie.
double snapFrequency(double f);

struct DragTarget {
    double freq = 0.0;
    double gain = 0.0;
};
// The frequency and gain a drag to (X, Y) gives: the gain is 0 for a type without gain; with
// Shift the frequency snaps to the step table, without it is clamped to 20 … 20000 Hz.
DragTarget dragTarget(const GraphScales& s, double X, double Y, bool shift, bool hasGain);

// What the graph says of the selected band b, for the console to word ("Band 3, parametric,
// 2000 Hz, +4.0 dB, Q 4.09"): the crossover bands by their side, without Q; a type without gain
// without gain. `band` None when b is no available band.
struct BandSummary {
    enum class Band { None, HighPass, LowPass, Parametric };
    Band band = Band::None;
    int row = 0;                    // the row number of a parametric band, as its panel shows it
    std::string type;               // the type name as it is spoken: "parametric", "24dB bessel high"
    std::string frequency;          // in Hz: "2000"
    std::optional<std::string> gain; // in dB with its sign: "+4.0", "-3.5"
    std::optional<std::string> q;
    bool bypassed = false;

    bool operator==(const BandSummary&) const = default;
};
BandSummary bandSummary(const FilterSet& set, int b);

// The Q after one wheel step: q rounded to 0.01, then the next Q step above (up) or below.
double wheelQ(double q, bool up);

} // namespace zax::graphs
