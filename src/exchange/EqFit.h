#pragma once
// Fitting the filters of an equaliser file onto one channel of the device: the high-pass and
// low-pass slots take the file's pass filters (our nearest family and order by response), the seven
// parametric slots its peaking, shelf, notch and band-pass filters, and the preamp becomes the
// channel's DSP gain. Values are quantised exactly as the device stores them (the band commands
// are run through the same interpreter the device uses). When the file has more filters than free
// slots, the subset kept is the one that leaves the smallest deviation. The report compares the
// file's intended response with what the device will do, on the device's response grid from
// 20 Hz to 20 kHz, and lists every filter that was changed, re-typed or dropped.

#include "dsp/FrequencyGrid.h"
#include "dsp/Section.h"
#include "exchange/EqText.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>
#include <vector>

namespace zax::exchange {

// One channel of the device: "input.A" … "input.P" or "output.1" … "output.16" (also "input.1").
struct ChannelRef {
    bool output = false;
    int channel = 1; // 1 … 16
    // "input.A", "output.3" as the command line writes it.
    std::string name() const;
};
std::optional<ChannelRef> parseChannelRef(std::string_view text);

// The response of a file filter as its format defines it, at the device's sample rate: the audio
// equaliser cookbook biquads (peak, shelves with Q, notch, band-pass with 0 dB peak, second-order
// pass filters). A shelf given by its corner frequency is the centre-frequency shelf moved so that
// its plateau ends at the corner: centre = corner × 10^(|gain|/80) for a low shelf, ÷ for a high
// shelf (the plateau of a Q 0.707 shelf ends at the pole or zero pair nearer to it, which lies
// 10^(|gain|/80) from the centre). A disabled or empty filter is flat.
Section referenceSection(const FileFilter& f);
Curve referenceResponse(const FileFilter& f);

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

struct FilterChange {
    int line = 0;
    enum class Kind { Kept, Quantised, Retyped, Merged, Dropped, Empty } kind = Kind::Kept;
    std::string before; // the file's filter in words
    std::string after;  // the band it became, or why it was dropped
};

struct FitReport {
    double maxDeviationDb = 0.0;
    double rmsDeviationDb = 0.0;
    double worstFrequencyHz = 0.0;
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

// Fits `block` onto `channel`. `firstChoice` restricts the subset search to the first filters
// of the file in their order (for comparison only).
EqFit fitBlock(const FilterBlock& block, ChannelRef channel, bool firstChoice = false);

// Deviation of two curves over the grid points from 20 Hz to 20 kHz.
struct Deviation {
    double maxDb = 0.0;
    double rmsDb = 0.0;
    double worstHz = 0.0;
};
Deviation deviation(const Curve& a, const Curve& b);

// The response of a channel's equaliser as the device computes it from `image`.
Curve channelResponse(const ConfigMap& image, ChannelRef channel);

// The bands of a channel of `image` as file filters that reading back fits onto the same bands,
// bit for bit, where our type has an equivalent; `unexpressed` lists the bands that have none.
std::vector<FileFilter> exportChannel(const ConfigMap& image, ChannelRef channel, std::vector<std::string>& unexpressed,
                                      std::optional<double>& preampDb);

} // namespace zax::exchange
