#pragma once
// Automatic equalisation of one channel from a measured response: the free parametric bands are
// placed and fitted so that the measurement, corrected, comes as near a target as the limits
// allow, within a frequency range. The measurement is taken as the channel sounds now, so the
// bands left free replace what they do now, and the bands kept stay in it. Its level is arbitrary
// (a sound level, a program's reference): it is aligned to the target by the mean difference over
// the fit range before anything is compared.
//
// The correction is held within the maximum boost and cut twice: the curve the bands aim at is
// clipped to them (a deep narrow null is a cancellation that no boost fills), and after the fit
// the bands' summed response is brought back within them wherever it strays. The DSP gain then
// takes back the largest boost, so that the peak level stays where it was.

#include "exchange/ChannelRef.h"
#include "exchange/EqFit.h"
#include "exchange/EqTarget.h"
#include "exchange/FitSearch.h"
#include "exchange/Measurement.h"
#include "exchange/MeasurementGrid.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <vector>

namespace zax::exchange {

struct AutoEqOptions {
    EqTarget target;
    double fromHz = 40.0, toHz = 16000.0; // the fit range
    double maxBoostDb = 6.0;              // the most the bands may add anywhere
    double maxCutDb = 15.0;               // the most they may take away anywhere
    int firstBand = 1, lastBand = 7;      // the parametric bands left free (peq<1> … peq<7>)
    int smoothing = kDefaultSmoothingFraction; // 1/N octave; 0: none
};

struct AutoEqReport {
    // Measured (aligned) against the target in the fit range, before and after the correction.
    double rmsBeforeDb = 0.0, maxBeforeDb = 0.0;
    double rmsAfterDb = 0.0, maxAfterDb = 0.0;
    int pointsInRange = 0; // grid points of the fit range the measurement covers
};

struct AutoEq {
    ChannelRef channel;
    std::vector<FittedBand> bands; // the free bands as the device will store them
    double insideVolumeDb = 0.0;   // the DSP gain that keeps the peak level
    AutoEqReport report;
    // The measurement as it was compared: smoothed, on the grid, and aligned to the target by the
    // mean difference over the fit range; NaN where it does not reach.
    GridResponse measured;
    Curve predicted{};  // measurement (aligned) plus the new correction, on the grid
    Curve correction{}; // what the bands do, with the DSP gain
    // The equaliser switch, every free band with its bypass flag off, then the DSP gain.
    std::vector<KeyValue> edits() const;
};

// Why an automatic equalisation cannot be made.
enum class AutoEqRefusal {
    None,
    BadRange,       // not 20 Hz ≤ from < to ≤ 20 kHz
    BadLimits,      // a negative boost or cut
    BadBands,       // not 1 ≤ first ≤ last ≤ 7
    TooFewPoints,   // the measurement covers fewer than 10 grid points of the range
};
AutoEqRefusal autoEqRefusal(const Measurement& m, const AutoEqOptions& o);

// The channel's present bands are read from `image` (the device's live image or a preset; the
// default preset when none is given). Nothing when `control` asks to stop or the options are
// refused (see autoEqRefusal).
std::optional<AutoEq> autoEqualise(const Measurement& measured, ChannelRef channel, const AutoEqOptions& options,
                                   const ConfigMap* image = nullptr, const FitControl& control = {});

} // namespace zax::exchange
