#pragma once
// The response an automatic equaliser aims for, on the device's response grid: flat, a tilt of so
// many dB per octave through 0 dB at 1 kHz, or a house curve read like a measurement (see
// parseMeasurement()).

#include "dsp/FrequencyGrid.h"
#include "exchange/Measurement.h"

#include <utility>

namespace zax::exchange {

// The frequency a tilt turns about: it is 0 dB there.
inline constexpr double kTiltPivotHz = 1000.0;

enum class TargetKind { Flat, Tilt, House };

struct EqTarget {
    TargetKind kind = TargetKind::Flat;
    double tiltDbPerOctave = 0.0; // Tilt: positive rises towards the treble
    Measurement house;            // House: at least one point

    static EqTarget flat() { return {}; }
    static EqTarget tilt(double dbPerOctave) { return {TargetKind::Tilt, dbPerOctave, {}}; }
    static EqTarget houseCurve(Measurement curve) { return {TargetKind::House, 0.0, std::move(curve)}; }
};

// The target at every grid frequency. Unlike a measurement, a house curve holds its first and last
// levels beyond its ends: a curve written from 30 Hz to 16 kHz means those levels further out, and
// a target has to give a level wherever the measurement does. A house curve without points is flat.
Curve targetCurve(const EqTarget& target);

} // namespace zax::exchange
