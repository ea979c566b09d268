#pragma once
// Fitting the filters of an equaliser file onto one channel of the device: the high-pass and
// low-pass slots take the file's pass filters (our nearest family and order by response), the seven
// parametric slots its peaking, shelf, notch and band-pass filters, and the preamp becomes the
// channel's DSP gain. Values are quantised exactly as the device stores them (the band commands
// are run through the same interpreter the device uses). When the file has more filters than free
// slots, the subset kept is the one that leaves the smallest deviation, and the optimising fit
// (BandFit.h) then moves the kept bands to carry what the dropped filters did; a dropped filter
// whose response a band now carries is reported merged into it. The report compares the
// file's intended response with what the device will do, on the device's response grid from
// 20 Hz to 20 kHz, and lists every filter that was changed, re-typed or dropped, as kinds and
// values that the programs word. The work of a fit is bounded: a block of more than
// kMaxFitFilters filters is refused (fitRefusal), and the subset search grows with the square of
// the filters whatever they are.

#include "exchange/ChannelRef.h"
#include "exchange/EqResponse.h"
#include "exchange/EqText.h"
#include "exchange/FitSearch.h"

#include <optional>
#include <string>
#include <vector>

namespace zax::exchange {

// A band as the device stores it.
struct FittedBand {
    int band = 0;          // 1 = HPF, 2 … 7 and 10 = peq 1 … 7, 11 = LPF
    std::string typeName;  // design type name ("PARAMETRIC", "24dB_BUTTERWORTH_HIGH" …)
    double freq = 0.0;
    double gain = 0.0;
    double q = 0.0;
    bool bypassed = false;
    std::vector<int> sourceLines; // file lines the band stands for
};

// What became of one filter of the file.
struct FilterChange {
    // Merged: the filter's response is carried by a band that stands for other filters too (the
    // band's sourceLines name them all). Reshaped: kept on a band whose values the optimising fit
    // moved so that it also carries part of filters that have no band of their own.
    enum class Kind { Kept, Quantised, Retyped, Merged, Reshaped, Dropped, Empty };
    // Why a filter has no band: every kind but Kept, Quantised, Retyped and Merged has one, and so
    // has a pass filter that no pass band of ours fits.
    enum class Reason {
        None,
        NoPassBandFits,      // no pass filter of ours fits
        NoFreeBand,          // the other filters carry more of the response
        DisabledNoFreeBand,  // disabled in the file, and no band left
        DeviceCannotTakeIt,  // the device refuses its values
        BeyondFitLimit,      // past the kMaxFitFilters a fit takes
        EmptySlot,           // an empty filter of the file
    };
    int line = 0;
    Kind kind = Kind::Kept;
    FileFilter filter;              // the file's filter
    std::optional<FittedBand> band; // the band it became
    Reason reason = Reason::None;
};

// The file's filter in the files' own vocabulary and units: "PK 120 Hz -3.5 dB Q 1.24", "OFF HP
// 30 Hz", "PEQ 100 Hz 1 dB BW 0.167 oct".
std::string filterText(const FileFilter& f);
// A fitted band as the wire names it, with the values its type takes: "peq<1> PARAMETRIC 120 Hz
// -3.5 dB Q 1.24". Whether it is bypassed is the band's `bypassed`, for the caller to word.
std::string bandText(const FittedBand& b);

struct FitReport {
    double maxDeviationDb = 0.0;
    double rmsDeviationDb = 0.0;
    // Where the deviation is largest; nothing when the fit is exact (below kExactFitDb everywhere).
    std::optional<double> worstFrequencyHz;
    std::vector<FilterChange> changes;
    std::optional<double> gainBefore; // the preamp
    std::optional<double> gainAfter;  // the DSP gain it became
};

// A key as the wire spells it and its value text: "input<1>.peq<2>", "PARAMETRIC,120.0Hz,1.24,-3.5dB".
struct KeyValue {
    std::string key;
    std::string value;
    bool operator==(const KeyValue&) const = default;
};

struct EqFit {
    ChannelRef channel;
    std::vector<FittedBand> bands; // all nine addressable bands, in band order
    std::optional<double> insideVolumeDb;
    FitReport report;
    // The edits that put the fit into the device: the equaliser switch, every band with its bypass
    // flag, then the DSP gain.
    std::vector<KeyValue> edits() const;
};

// A deviation below this is no deviation: the report names no worst frequency.
inline constexpr double kExactFitDb = 0.001;

// The most filters one block may bring to a fit. Measurement programs and equaliser tools write a
// few dozen at most; the limit keeps a fit within a second or so.
inline constexpr std::size_t kMaxFitFilters = 200;

// Why a block cannot be fitted.
struct FitRefusal {
    enum class Kind {
        NothingToFit,   // neither a filter nor a preamp: fitting it would flatten the channel
        TooManyFilters, // more than kMaxFitFilters
    } kind = Kind::NothingToFit;
    std::size_t filters = 0; // the filters of the block
    bool operator==(const FitRefusal&) const = default;
};

// Why `block` cannot be fitted; nothing when it can.
std::optional<FitRefusal> fitRefusal(const FilterBlock& block);

// How the parametric bands are chosen when the file has more filters than free bands.
enum class FitMethod {
    Optimised,   // the best subset, then the optimising fit of its bands
    BestSubset,  // the best subset as it stands (for comparison)
    FirstFilters // the first filters in file order (for comparison)
};

// Fits `block` onto `channel`. `firstChoice` restricts the subset search to the first filters
// of the file in their order (for comparison only). A block beyond kMaxFitFilters is fitted on
// its first filters and the rest are reported dropped; callers refuse such blocks beforehand.
EqFit fitBlock(const FilterBlock& block, ChannelRef channel, bool firstChoice = false);
// The same, reporting its progress to `control` and stopping when it asks: nothing then.
std::optional<EqFit> fitBlock(const FilterBlock& block, ChannelRef channel, const FitControl& control,
                              bool firstChoice = false);
// The same with the method chosen.
std::optional<EqFit> fitBlock(const FilterBlock& block, ChannelRef channel, FitMethod method, const FitControl& control = {});

} // namespace zax::exchange
