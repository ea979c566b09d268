#pragma once
// A measurement brought onto the device's response grid, and fractional-octave smoothing of a
// measurement before that. Both are plain functions of their input: the same measurement always
// gives the same curve, bit for bit.

#include "dsp/FrequencyGrid.h"
#include "exchange/Measurement.h"

#include <array>

namespace zax::exchange {

// A response on the grid that need not reach every grid point. Where the measurement does not
// reach, `covered` is false and the level is NaN: a measurement says nothing outside its range,
// and a made-up level there (0 dB or the last one measured) would pull a fit towards it.
struct GridResponse {
    Curve db{};
    std::array<bool, kGridPoints> covered{};
    int coveredCount() const;
};

// The measurement at every grid frequency within its range (the end points included), linear in
// dB over log frequency between the two measured points around it.
GridResponse onGrid(const Measurement& m);

// Fractional-octave smoothing at 1/`fraction` octave (a window that wide, centred on each point in
// log frequency; 6 gives the usual 1/6 octave). The result has the measurement's own frequencies.
// The window averages power, not dB: a narrow dip (a cancellation, which no boost can fill) then
// weighs little while a peak of the same width, which an equaliser can cut, stays visible; a dB
// average would treat both alike and have the equaliser boost into dips. The measurement is read as
// linear in log frequency between its points, so the average is an integral, not a count of
// points: dense and sparse parts of an export weigh by their width in octaves. Near either end the
// window shrinks to stay centred, so a slope keeps its level up to the last point. A `fraction`
// below 1 returns the measurement unchanged.
inline constexpr int kDefaultSmoothingFraction = 6;
Measurement smoothed(const Measurement& m, int fraction = kDefaultSmoothingFraction);

} // namespace zax::exchange
