#pragma once
// The fixed evaluation grid of every band response: 1001 frequencies from 20 Hz to 24 kHz in
// equal logarithmic steps (grid point i is drawn at the i-th thousandth of a graph's width), and
// the trigonometry of each grid point at the device's sample rate. Both never change, so they
// are computed once for the whole process and shared by every band.

#include <array>
#include <cstddef>

namespace zax {

inline constexpr int kGridPoints = 1001;
inline constexpr double kSampleRate = 48000.0; // Hz; every design and evaluation uses it
inline constexpr double kPi = 3.141592653589793;

// A response on the grid: element i is the value in dB at grid frequency i.
using Curve = std::array<double, kGridPoints>;

// The grid frequencies in Hz: 20, 20·r, 20·r², … built by repeated multiplication with
// r = 1200^(1/1000), capped at 24000, and the last element exactly 24000.
const Curve& frequencyGrid();

// The trigonometry of every grid point, w = 2π·f / 48000: sin w, sin²(w/2) and cos²(w/2). A
// response is evaluated from sin²(w/2) below a quarter of the sample rate and from cos²(w/2)
// above it (grid points from kUpperHalfStart on, 12.16 kHz), where each is small and known to the
// last place, unlike 1 − cos w computed from a cosine near ±1.
struct GridTrigonometry {
    Curve sinW;
    Curve sinHalfSquared;
    Curve cosHalfSquared;
};
// A multiple of the vector width; any point near 12 kHz would do.
inline constexpr std::size_t kUpperHalfStart = 904;
const GridTrigonometry& gridTrigonometry();

// The angular frequency of grid frequency f, as every response evaluation computes it.
inline double gridOmega(double hz) { return 2.0 * kPi * hz / kSampleRate; }

} // namespace zax
