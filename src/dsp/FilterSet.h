#pragma once
// The equaliser of one channel as the console edits it: twelve band slots (0 and the unused
// slots 8 and 9 have no band; 1 is the high-pass band, 2…7 and 10 the parametric bands, 11 the
// low-pass band), their bypass flags, the equaliser and compressor switches, the compressor
// drawing values and the selected band. Band index b is slot b − 1 of a channel record of the
// parameter image and the band key of the wire.

#include "dsp/Coefficient.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace zax {

inline constexpr int kBandCount = 12;
inline constexpr int kHighPassBand = 1;
inline constexpr int kLowPassBand = 11;

// What the screen must do after the band set changed; every method has an empty default.
class FilterSetObserver {
public:
    virtual ~FilterSetObserver() = default;
    // The response graph and the compressor graph must be repainted.
    virtual void repaintGraphs() {}
    // The edit panel of `band` must show the band's values again.
    virtual void refreshBandPanel(int band) { (void)band; }
    // The edit panel of `band` gains (true) or loses (false) its highlight.
    virtual void highlightBandPanel(int band, bool on)
    {
        (void)band;
        (void)on;
    }
};

// Where the band commands go: a key as the wire spells it ("output<2>.peq<3>",
// "input<1>.HPF.bypass") and its value text, for the edit path, which writes the image and sends
// by the control channel's queued send.
class BandCommandSink {
public:
    virtual ~BandCommandSink() = default;
    virtual void edit(const std::string& key, const std::string& value) = 0;
};

// The 12-byte band record as the band set writes it: code, trunc(gain × 10), trunc(freq × 100),
// trunc(Q × 1000) div 10 (so Q 4.09 is 409, not 408), bypass 1 or 0. Values beyond a field's
// range are saturated. The reserved byte is 0 (writing into the image keeps the image's byte).
BandRecord encodeBand(const Coefficient& band, bool bypassed);

class FilterSet {
public:
    FilterSet();

    // Compressor drawing values of the output shown (the device values live in the image).
    double CompAttackMs = 0.0;
    double CompReleaseMs = 0.0;
    double CompSlope = 0.0; // 1 / ratio, 0 for a limiter
    double CompThresholdDb = 0.0;
    double CompGainDb = 0.0;
    std::uint8_t EqEnabled = 0;   // parametric bands act only when 1
    std::uint8_t CompEnabled = 0; // the compressor graph bends only when 1

    // Band slot b (0…11).
    Coefficient& Band(int b) { return m_bands.at(static_cast<std::size_t>(b)); }
    const Coefficient& Band(int b) const { return m_bands.at(static_cast<std::size_t>(b)); }

    // Whether band b exists and is not taken over by a steep high-pass or low-pass band.
    bool IsBandAvailable(int b) const;
    // Moves the highlight from the previous band's panel to band b's and selects b.
    void SelectBand(int b);
    // Cyclic search for the next (previous) available band after (before) the current one.
    int NextBand();
    int PreviousBand();
    int CurrentBand() const { return m_currentBand; }
    // Repaints the graphs and refreshes band b's panel.
    void BandChanged(int b);

    void SetBypass(int b, bool bypassed);
    bool IsBypassed(int b) const;
    // Device processing sections band b occupies (by its type name).
    int SectionCount(int b) const;

    // The band commands of band b (0 = the current band). With a channel shown they write the
    // band record into the image and hand key and value to the sink; otherwise nothing happens.
    void SendBandParameters(int b = 0);
    void SendBandBypass(int b = 0);
    // Resets the parametric bands to their start-up designs, active, and sends them; the
    // high-pass and low-pass bands are left alone.
    void ResetEq();
    // The start-up sequence of the main band set: the parametric bands reset, then the
    // high-pass band at 20 Hz and the low-pass band at 20 kHz, both bypassed.
    void startUp();

    // The channel shown: the detail panel's tag, 0 none, 1…16 input, 101…116 output 1…16.
    void setShownChannel(int tag) { m_shownChannel = tag; }
    int shownChannel() const { return m_shownChannel; }
    void setImage(ConfigMap* image) { m_image = image; }
    ConfigMap* image() const { return m_image; }
    void setSink(BandCommandSink* sink) { m_sink = sink; }
    void setObserver(FilterSetObserver* observer) { m_observer = observer; }

    // Wire key of band b: "HPF", "peq<1>"…"peq<7>", "LPF", "Err" for an index without a band.
    static std::string_view BandKey(int b);
    // Start-up frequency of band b (1…11) in Hz.
    static double DefaultFrequency(int b);

private:
    static bool validIndex(int b) { return b >= 0 && b < kBandCount; }
    // The band index a command addresses (0 = the current band), or 0 when none.
    int commandBand(int b) const;
    // Writes band b's record into the image of the channel shown; false when none is shown.
    bool writeBandRecord(int b);
    void resetParametric(int b, std::string_view type, std::string label);

    std::array<std::uint8_t, kBandCount> m_bypass{};
    std::array<Coefficient, kBandCount> m_bands;
    int m_currentBand = 0;
    int m_shownChannel = 0;
    ConfigMap* m_image = nullptr;
    BandCommandSink* m_sink = nullptr;
    FilterSetObserver* m_observer = nullptr;
};

} // namespace zax
