#pragma once
// Pixel geometry of the response graph: how many pixels a decibel and a frequency-grid step take,
// and the mappings between frequency or level and a position in the graph. The compressor graph
// derives its own scale from the same decibel scale.

namespace zax::graphs {

// The frequency grid ratio between neighbouring points: 1200^(1/1000).
inline constexpr double kGridRatio = 1.0071152709380549;

struct GraphScales {
    int DbScale = 5;        // pixels per dB
    double FreqScale = 0.5; // pixels per step of the 1000-step frequency grid

    // The scales of a graph of w × h pixels: (h − 20) div 40 pixels per dB, (w − 60) / 1000
    // pixels per grid step, so that 20 Hz sits at x 40 and 24 kHz at x w − 20.
    static GraphScales forSize(int w, int h);

    // x of a frequency in Hz; 0 for a frequency that is not positive.
    double x(double hz) const;
    // y of a level in dB: +21 dB at the top edge.
    double y(double db) const;
    // x of point i of a curve on the frequency grid.
    double gridX(int i) const { return 40.0 + i * FreqScale; }
    // The frequency under x, rounded down to 0.1 Hz.
    double frequencyAt(double x) const;
    // The level under y, rounded down to 0.1 dB.
    double gainAt(double y) const;
};

} // namespace zax::graphs
