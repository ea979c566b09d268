/*
 * Keeps the band slots of one channel's equaliser, decides which of them can be selected, and
 * turns band edits into image records and wire commands. A band change runs Design, SetLabel and
 * SetBypass on a slot, then BandChanged for the screen, then SendBandParameters and
 * SendBandBypass. Each of these sends first writes the whole record into the image of the channel
 * shown, and only then hands key and value to the sink. Selection goes through SelectBand, which
 * the cyclic searches also call, so the observer's highlight follows m_currentBand.
 */
#include "dsp/FilterSet.h"

#include "dsp/DesignTypes.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zax {
namespace {

// Start-up frequencies of bands 1…11 (those of bands 8 and 9 only fill the image's defaults).
constexpr std::array<double, kBandSlots> kDefaultFrequencies{20, 50, 100, 200, 500, 1000, 2000, 5000, 7500, 10000, 20000};
// Starting Q of every band that ResetEq or startUp designs.
constexpr double kStartQ = 4.09;

// trunc(x) saturated to the range of T (NaN gives 0).
template <typename T>
T truncSaturated(double x)
{
    if (std::isnan(x))
        return 0;
    // Truncating before clamping makes 1e9 for an int16 give 32767, and −0.7 for a uint32 give 0
    // (trunc gives −0, which stays inside the clamp).
    const double t = std::trunc(x);
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(t, lo, hi));
}

// Channel number and side of a detail-panel tag; channel 0 when no channel is shown.
struct ShownChannel {
    bool output = false;
    int channel = 0;
};

ShownChannel decodeTag(int tag)
{
    // Inputs are tags 1…kMaxChannels and outputs 101…100 + kMaxChannels. Any other tag, 0
    // included, gives channel 0, so no record is written.
    if (tag >= 1 && tag <= kMaxChannels)
        return {false, tag};
    if (tag >= 101 && tag <= 100 + kMaxChannels)
        return {true, tag - 100};
    return {};
}

} // namespace

BandRecord encodeBand(const Coefficient& band, bool bypassed)
{
    BandRecord r;
    r.type = static_cast<std::int16_t>(band.TypeCode());
    r.gain = truncSaturated<std::int16_t>(band.Gain() * 10.0);
    r.frequency = truncSaturated<std::uint32_t>(band.Freq() * 100.0);
    // ×1000 then div 10: Q × 100 of 4.09 lies just below 409 in binary.
    const long long q1000 = truncSaturated<std::int32_t>(band.Q() * 1000.0);
    // A negative Q clamps to 0, and a Q above 655.35 saturates at 65535.
    r.q = static_cast<std::uint16_t>(std::clamp<long long>(q1000 / 10, 0, std::numeric_limits<std::uint16_t>::max()));
    r.bypass = bypassed ? 1 : 0;
    return r;
}

FilterSet::FilterSet()
{
    // Every slot starts bypassed until ResetEq or startUp clears the bands it designs.
    m_bypass.fill(1);
}

std::string_view FilterSet::BandKey(int b)
{
    return bandSelector(b);
}

double FilterSet::DefaultFrequency(int b)
{
    return b >= 1 && b <= kBandSlots ? kDefaultFrequencies[static_cast<std::size_t>(b - 1)] : 0.0;
}

bool FilterSet::IsBandAvailable(int b) const
{
    // Slot 0 and indices outside the table never count. A band also needs a label and a frequency
    // above 0.00001 Hz, a test that a NaN frequency fails too.
    if (b <= 0 || b >= kBandCount)
        return false;
    const Coefficient& band = Band(b);
    if (band.Label().empty() || !(band.Freq() > 0.00001))
        return false;
    if (b == kHighPassBand)
        return true;
    // A steep high-pass band occupies the processing sections of the first parametric bands.
    if (SectionCount(kHighPassBand) >= b)
        return IsBypassed(kHighPassBand);
    if (b == kLowPassBand)
        return true;
    // A steep low-pass band occupies those of the last ones.
    const int n = SectionCount(kLowPassBand);
    // While the low-pass is active, a 2-section low-pass hides band 10, and a 4-section one hides
    // bands 6…10.
    if ((n == 2 && b >= 10) || (n == 4 && b >= 6))
        return IsBypassed(kLowPassBand);
    return true;
}

void FilterSet::SelectBand(int b)
{
    if (m_observer) {
        // The old highlight is removed only for an in-range, non-zero slot. m_currentBand is
        // stored even when b is out of range.
        if (validIndex(m_currentBand) && m_currentBand != 0)
            m_observer->highlightBandPanel(m_currentBand, false);
        if (validIndex(b) && b != 0)
            m_observer->highlightBandPanel(b, true);
    }
    m_currentBand = b;
}

int FilterSet::NextBand()
{
    int b = m_currentBand;
    // The crossover bands always exist once the set has started up; a set without any band
    // keeps its selection instead of searching forever.
    for (int step = 0; step < kBandCount; ++step) {
        // The outer modulo keeps the index in 0…11 even for a negative current band. From 11 the
        // search goes to 0, which is unavailable, then to 1. Twelve steps end on the current band
        // itself, so it is reselected when no other band is available.
        b = ((b + 1) % kBandCount + kBandCount) % kBandCount;
        if (IsBandAvailable(b)) {
            SelectBand(b);
            return b;
        }
    }
    return m_currentBand;
}

int FilterSet::PreviousBand()
{
    int b = m_currentBand;
    for (int step = 0; step < kBandCount; ++step) {
        // Adding kBandCount − 1 steps back without a negative operand. From 1 the search reaches
        // 0, which is unavailable, then 11.
        b = ((b + kBandCount - 1) % kBandCount + kBandCount) % kBandCount;
        if (IsBandAvailable(b)) {
            SelectBand(b);
            return b;
        }
    }
    return m_currentBand;
}

void FilterSet::BandChanged(int b)
{
    if (!m_observer)
        return;
    m_observer->repaintGraphs();
    m_observer->refreshBandPanel(b);
}

void FilterSet::SetBypass(int b, bool bypassed)
{
    if (validIndex(b))
        m_bypass[static_cast<std::size_t>(b)] = bypassed ? 1 : 0;
}

bool FilterSet::IsBypassed(int b) const
{
    return validIndex(b) && m_bypass[static_cast<std::size_t>(b)] != 0;
}

int FilterSet::SectionCount(int b) const
{
    // An out-of-range index counts as one section.
    return validIndex(b) ? sectionsOfType(Band(b).TypeName()) : 1;
}

int FilterSet::commandBand(int b) const
{
    // 0 means the current band. A result outside 1…11, such as a current band of 0, makes the
    // command do nothing.
    if (b == 0)
        b = m_currentBand;
    // Only real band slots have a record and a key.
    return b >= 1 && b < kBandCount ? b : 0;
}

bool FilterSet::writeBandRecord(int b)
{
    const ShownChannel shown = decodeTag(m_shownChannel);
    // With no channel shown there is no record and, in the callers, no command. A missing image
    // still lets the command reach the sink.
    if (shown.channel == 0)
        return false;
    if (!m_image)
        return true;
    const int slot = b - 1;
    BandRecord r = encodeBand(Band(b), IsBypassed(b));
    if (shown.output) {
        auto record = m_image->output(shown.channel);
        // The existing record's reserved byte survives, since encodeBand leaves it 0.
        r.reserved = record.band(slot).reserved;
        record.setBand(slot, r);
    } else {
        auto record = m_image->input(shown.channel);
        r.reserved = record.band(slot).reserved;
        record.setBand(slot, r);
    }
    return true;
}

void FilterSet::SendBandParameters(int b)
{
    b = commandBand(b);
    // The record is written before the edit is handed on, so the image already holds the new
    // values when the sink sees the key.
    if (b == 0 || !writeBandRecord(b))
        return;
    const Coefficient& band = Band(b);
    const ShownChannel shown = decodeTag(m_shownChannel);
    if (m_sink)
        m_sink->edit(bandKey(shown.output, shown.channel, b),
                     formatBandFilterText(b, band.TypeName(), band.Freq(), band.Q(), band.Gain()));
}

void FilterSet::SendBandBypass(int b)
{
    b = commandBand(b);
    if (b == 0 || !writeBandRecord(b))
        return;
    const ShownChannel shown = decodeTag(m_shownChannel);
    if (m_sink)
        m_sink->edit(bandBypassKey(shown.output, shown.channel, b), formatSwitch(IsBypassed(b)));
}

void FilterSet::resetParametric(int b, std::string_view type, std::string label)
{
    // Gain 0 dB and Q 4.09 at the slot's start-up frequency, for example 100 Hz for band 3.
    Band(b).Design(type, DefaultFrequency(b), 0.0, kStartQ);
    Band(b).SetLabel(std::move(label));
    // Clearing bypass before the sends makes both commands carry the active state: the parameter
    // record is already written with bypass 0.
    SetBypass(b, false);
    BandChanged(b);
    SendBandParameters(b);
    SendBandBypass(b);
}

void FilterSet::ResetEq()
{
    // Bands 3…7 get labels 2…6 and frequencies 100…2000 Hz. Band 2 (50 Hz) becomes the low shelf
    // labelled 1, and band 10 (10 kHz) the high shelf labelled 7.
    for (int b = 3; b <= 7; ++b)
        resetParametric(b, "PARAMETRIC", std::to_string(b - 1));
    resetParametric(2, "LOW_SHELF", "1");
    resetParametric(10, "HIGH_SHELF", "7");
}

void FilterSet::startUp()
{
    ResetEq();
    struct Crossover {
        int band;
        std::string_view type;
        const char* label;
    };
    // The crossover bands are designed after the parametric reset and left bypassed. Once this
    // returns, slots 1…7, 10 and 11 all have a label and a frequency.
    for (const Crossover& c : {Crossover{kHighPassBand, "12dB_BUTTERWORTH_HIGH", "H"},
                               Crossover{kLowPassBand, "12dB_BUTTERWORTH_LOW", "L"}}) {
        Band(c.band).Design(c.type, DefaultFrequency(c.band), 0.0, kStartQ);
        Band(c.band).SetLabel(c.label);
        SetBypass(c.band, true);
        BandChanged(c.band);
        SendBandParameters(c.band);
        SendBandBypass(c.band);
    }
}

} // namespace zax
