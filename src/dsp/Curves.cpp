/*
 * Builds channel curves by adding band responses, in dB, onto a zero curve through
 * Coefficient::AddResponseTo. ThumbnailCurves copies one channel's band records from the parameter
 * image into a kept scratch FilterSet and then hands that set to ChannelCurve, so the thumbnails
 * and the editor's curve share one summing rule.
 */
#include "dsp/Curves.h"

#include <string>

namespace zax {
namespace {

bool contributes(const FilterSet& set, int b)
{
    return !set.IsBypassed(b) && set.IsBandAvailable(b);
}

void addIfContributing(const FilterSet& set, int b, Curve& sum)
{
    if (contributes(set, b))
        set.Band(b).AddResponseTo(sum);
}

} // namespace

Curve ChannelCurve(const FilterSet& set)
{
    Curve sum;
    sum.fill(0.0);
    // With the switch on, every band from 1 to kLowPassBand is summed; with it off, only the two
    // pass bands are.
    if (set.EqEnabled != 0) {
        for (int b = 1; b <= kLowPassBand; ++b)
            addIfContributing(set, b, sum);
    } else {
        addIfContributing(set, kLowPassBand, sum);
        addIfContributing(set, kHighPassBand, sum);
    }
    return sum;
}

std::optional<Curve> SelectedBandCurve(const FilterSet& set)
{
    const int b = set.CurrentBand();
    if (!set.IsBandAvailable(b))
        return std::nullopt;
    Curve curve;
    curve.fill(0.0);
    set.Band(b).AddResponseTo(curve);
    return curve;
}

Curve ThumbnailCurves::ThumbnailCurve(const ConfigMap& image, ChannelSide kind, int channel)
{
    // Returns before any scratch set is created or touched.
    if (channel < 1 || channel > kMaxChannels) {
        Curve flat;
        flat.fill(0.0);
        return flat;
    }
    std::unique_ptr<FilterSet>& scratch = kind == ChannelSide::Input ? m_inputs : m_outputs;
    if (!scratch)
        scratch = std::make_unique<FilterSet>();
    FilterSet& set = *scratch;

    // Labels are written only when they differ, so a reused set keeps them.
    static const std::array<std::string, kBandSlots> kLabels{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const bool input = kind == ChannelSide::Input;
    for (int b = 1; b <= kBandSlots; ++b) {
        const int slot = b - 1;
        const BandRecord r = input ? image.input(channel).band(slot) : image.output(channel).band(slot);
        set.SetBypass(b, r.bypass != 0);
        Coefficient& band = set.Band(b);
        if (band.Label() != kLabels[static_cast<std::size_t>(slot)])
            band.SetLabel(kLabels[static_cast<std::size_t>(slot)]);
        // The image stores integers: hundredths of Hz, tenths of dB and hundredths of Q. Example:
        // 100000, −35, 400 design 1000 Hz, −3.5 dB, Q 4.0. An unknown code designs "PARAMETRIC",
        // and Design returns early when nothing changed.
        band.Design(Coefficient::TypeNameOfCode(r.type), r.frequency * 0.01, r.gain * 0.1, r.q * 0.01);
    }
    // The switch is copied only after all bands are designed, and ChannelCurve reads it.
    set.EqEnabled = (input ? image.input(channel).eq() : image.output(channel).eq()) ? 1 : 0;
    return ChannelCurve(set);
}

} // namespace zax
