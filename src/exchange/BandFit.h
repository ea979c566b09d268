#pragma once
// The optimising fit of the parametric bands: when a file has more filters than we have bands,
// keeping the best few leaves quality on the table, since moving the kept bands' frequency, gain
// and Q lets them take over what the dropped filters did. Starting from the bands the subset
// search placed, the bands are fitted continuously (frequency and Q on a log scale, gain in dB)
// within the ranges the band record takes, minimising the (optionally weighted) squared
// deviation from a target response on the device's response grid up to kDeviationTopHz. The
// values are then quantised through the device's own reading of the band command and polished on
// the stored grid (coordinate steps, only improvements kept). The fit is deterministic, and never
// worse than its start: when it does not lower the deviation the start bands come back unchanged.

#include "dsp/FrequencyGrid.h"
#include "exchange/ChannelRef.h"
#include "exchange/FitSearch.h"

#include <optional>
#include <string>
#include <vector>

namespace zax::exchange {

// A parametric band of the fit: its slot and type stay, its values move. A bypassed band does
// nothing and is left as it is.
struct FitBand {
    int band = 0;
    std::string typeName; // "PARAMETRIC", "LOW_SHELF", "HIGH_SHELF", "NOTCH", "BAND_PASS"
    double freq = 0.0, gain = 0.0, q = 0.0;
    bool bypassed = false;
    bool operator==(const FitBand&) const = default;
};

// The ranges a band record takes: what the device designs from and stores.
inline constexpr double kFitMinFreq = 20.0, kFitMaxFreq = 20000.0;
inline constexpr double kFitMinGain = -30.0, kFitMaxGain = 15.0, kFitMaxShelfGain = 12.0;
inline constexpr double kFitMinQ = 0.27, kFitMaxQ = 100.0;

struct BandFitResult {
    std::vector<FitBand> bands; // in the order of the start bands, as the record stores them
    bool improved = false;      // false: `bands` are the start bands
    double startCost = 0.0;     // weighted sum of squared deviations, dB²
    double cost = 0.0;
};

// Fits `start` (values as stored) to `target` on channel `ch`. `weights`, when given, has one
// non-negative weight per grid point. Nothing when `control` asks to stop.
std::optional<BandFitResult> fitBands(const std::vector<FitBand>& start, const Curve& target, ChannelRef ch,
                                      const std::vector<double>& weights = {}, const FitControl& control = {});

} // namespace zax::exchange
