/*
 * Builds the list of commands for a paste of one strip's settings onto another. fieldsOf reads the
 * fields that inputs and outputs share into one StripFields, and pasteCommands turns them into
 * keys for the target with values formatted as the strip controls send them. Noise gate and
 * phantom are carried over only from an input, and compressor settings only from an output onto an
 * output.
 */
#include "console/ChannelCopy.h"

#include "console/LevelText.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/ValueCodec.h"

#include <cstdio>

namespace zax::console {

namespace {

// The fields a strip has, read alike for both kinds.
struct StripFields {
    // Noise and phantom default to false, because an output has neither.
    bool eq, invert, mute, noise = false, phantom = false;
    int volume, insideVolume, delay;
    std::array<BandRecord, kBandSlots> bands;
};

StripFields fieldsOf(const ConfigMap& image, const StripRef& s)
{
    // Value-initialised, so the bands start out zeroed before they are filled.
    StripFields f{};
    if (s.kind == StripKind::Input) {
        const auto r = image.input(s.channel);
        f = {r.eq(), r.invert(), r.mute(), r.noise(), r.phantom(), r.volume(), r.insideVolume(), r.delay(), {}};
        for (int b = 0; b < kBandSlots; ++b)
            f.bands[static_cast<std::size_t>(b)] = r.band(b);
    } else {
        const auto r = image.output(s.channel);
        f = {r.eq(), r.invert(), r.mute(), false, false, r.volume(), r.insideVolume(), r.delay(), {}};
        for (int b = 0; b < kBandSlots; ++b)
            f.bands[static_cast<std::size_t>(b)] = r.band(b);
    }
    return f;
}

// The internal gain is held in tenths of a dB: -35 gives "-3.5dB".
std::string insideVolumeValue(int tenths)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%1.1fdB", tenths / 10.0);
    return buf;
}

std::string filterTextOf(const BandRecord& b)
{
    // A code that is missing from the table (null row) is written as PARAMETRIC with the band's
    // own frequency, Q and gain.
    const FilterTypeRow* row = filterTypeByCode(b.type);
    // An unset slot (type 0) is a flat parametric band.
    return formatFilterText(row ? row->name : std::string_view("PARAMETRIC"), b.frequency, b.q, b.gain);
}

} // namespace

bool pasteEnabled(const std::optional<StripRef>& clipboard, const std::optional<StripRef>& target)
{
    // Both a copied strip and a target are needed. Pasting a strip onto itself is not offered.
    return clipboard && target && !(*clipboard == *target);
}

std::vector<std::pair<std::string, std::string>> pasteCommands(const ConfigMap& image, const StripRef& source,
                                                               const StripRef& target, bool outputCompressors)
{
    const StripFields f = fieldsOf(image, source);
    const bool toInput = target.kind == StripKind::Input;
    std::vector<std::pair<std::string, std::string>> out;
    // Every key is built for the target's kind and channel, whatever the source was.
    auto send = [&](const std::string& field, std::string value) {
        out.emplace_back(channelKey(!toInput, target.channel, field), std::move(value));
    };

    send("eq", formatSwitch(f.eq));
    send("invert", formatSwitch(f.invert));
    if (toInput) {
        // An output copied onto an input carries no noise gate or phantom: the input keeps its own.
        const bool noise = source.kind == StripKind::Input ? f.noise : image.input(target.channel).noise();
        send("noise", formatSwitch(noise));
    }
    send("mute", formatSwitch(f.mute));
    send("volume", levelValue(f.volume));
    if (toInput) {
        const bool phantom = source.kind == StripKind::Input ? f.phantom : image.input(target.channel).phantom();
        send("phantom", formatSwitch(phantom));
    }
    send("inside_volume", insideVolumeValue(f.insideVolume));
    send("delay", formatDelayUs(f.delay));
    // The slot numbers are 1-based, and b - 1 indexes bands: 11 (LPF) reads bands[10].
    for (const int b : {1, 11, 3, 4, 5, 6, 7, 2, 10}) { // HPF, LPF, peq<2…6>, peq<1>, peq<7>
        const BandRecord& band = f.bands[static_cast<std::size_t>(b - 1)];
        const std::string selector(bandSelector(b));
        send(selector, filterTextOf(band));
        send(selector + ".bypass", formatSwitch(band.bypass != 0));
    }
    // StripFields holds no compressor fields, so they are read from the source output in the
    // image.
    if (!toInput && source.kind == StripKind::Output && outputCompressors) {
        const auto r = image.output(source.channel);
        send("comp", formatSwitch(r.comp()));
        send("comp.ratio", formatRatio(r.compRatio()));
        send("comp.threshold", formatCompLevel(r.compThreshold()));
        send("comp.gain", formatCompLevel(r.compGain()));
        send("auto_comp", formatSwitch(r.autoComp()));
        send("comp.attack_time", formatCompTime(r.compAttack()));
        send("comp.release_time", formatCompTime(r.compRelease()));
    }
    return out;
}

} // namespace zax::console
