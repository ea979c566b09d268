#pragma once
// Reply batches that change the fields of the console's strips, for the page's tests and its
// benchmark: the fields of each strip as the device's keys name them, an image in which every one
// of them differs from the default preset, and the copy of chosen fields from one image into
// another with the changes a reply batch would publish for them.

#include "link/ChangeFeed.h"
#include "protocol/ParameterImage.h"
#include "protocol/ValueReadback.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zax::test {

struct StripField {
    std::string key;
    ImageField field;
};

// What a strip shows on the page: its switches, fader, gain range, name and equaliser curve.
inline bool shownOnStrip(FieldId id)
{
    switch (id) {
    case FieldId::Volume:
    case FieldId::Mute:
    case FieldId::Eq:
    case FieldId::Invert:
    case FieldId::Noise:
    case FieldId::Comp:
    case FieldId::Gain:
    case FieldId::Name:
    case FieldId::Band:
        return true;
    default:
        return false;
    }
}

// The fields of one channel that have a key: those its strip shows first (in the order above, the
// bands last), then the rest of the record (delay, compressor settings, routes).
inline std::vector<StripField> stripFields(ChannelSide side, int channel)
{
    static const auto all = [] {
        std::map<std::pair<int, int>, std::vector<StripField>> m;
        for (long offset = 0; offset < static_cast<long>(kConfigMapSize); ++offset) {
            const auto f = fieldAt(offset);
            const auto key = keyOfOffset(offset);
            if (!f || !key || f->offset != static_cast<std::size_t>(offset) || f->id == FieldId::MasterMute
                || f->id == FieldId::MasterVolume)
                continue;
            m[{static_cast<int>(f->side), f->channel}].push_back({*key, *f});
        }
        for (auto& [strip, fields] : m) {
            std::stable_sort(fields.begin(), fields.end(), [](const StripField& a, const StripField& b) {
                const auto rank = [](FieldId id) { return shownOnStrip(id) ? (id == FieldId::Band ? 1 : 0) : 2; };
                return rank(a.field.id) < rank(b.field.id);
            });
        }
        return m;
    }();
    return all.at({static_cast<int>(side), channel});
}

// `count` fields spread over the first `strips` strips of the page, an input and an output strip
// in turn (input 1, output 1, input 2 …), the same number from each as far as it goes.
inline std::vector<StripField> spreadBatch(int count, int strips)
{
    std::vector<std::vector<StripField>> lists;
    for (int s = 0; s < strips; ++s)
        lists.push_back(stripFields(s % 2 == 0 ? ChannelSide::Input : ChannelSide::Output, s / 2 + 1));
    std::vector<StripField> batch;
    for (std::size_t i = 0; static_cast<int>(batch.size()) < count; ++i) {
        bool any = false;
        for (const auto& list : lists) {
            if (i < list.size() && static_cast<int>(batch.size()) < count) {
                batch.push_back(list[i]);
                any = true;
            }
        }
        if (!any)
            break;
    }
    return batch;
}

// The default preset with every field of every strip set otherwise: levels, switches, gain
// ranges, names, bands, delays, compressors and routes.
inline ConfigMap everyStripChanged()
{
    ConfigMap m = defaultPreset();
    for (int c = 1; c <= kMaxChannels; ++c) {
        auto i = m.input(c);
        i.setEq(false);
        i.setInvert(true);
        i.setNoise(true);
        i.setMute(true);
        i.setPhantom(true);
        i.setVolume(static_cast<std::int16_t>(-100 - c));
        i.setInsideVolume(-30);
        i.setGain(3);
        i.setDelay(480);
        auto o = m.output(c);
        o.setEq(false);
        o.setComp(true);
        o.setInvert(true);
        o.setMute(true);
        o.setVolume(static_cast<std::int16_t>(-200 - c));
        o.setInsideVolume(-30);
        o.setGain(5);
        o.setDelay(960);
        o.setCompRatio(400);
        o.setCompThreshold(-200);
        o.setCompAttack(100);
        o.setCompRelease(500);
        o.setCompGain(30);
        o.setAutoComp(false);
        for (int r = 1; r <= static_cast<int>(out::routeEntries); ++r) {
            o.setRouteVolume(r, -60);
            o.setRouteMute(r, r == c);
        }
        for (int s = 0; s < kBandSlots; ++s) {
            BandRecord b = i.band(s);
            b.gain = static_cast<std::int16_t>(b.gain + 60);
            b.frequency = b.frequency * 3 / 2 + 100;
            b.q = static_cast<std::uint16_t>(b.q + 50);
            i.setBand(s, b);
            BandRecord ob = o.band(s);
            ob.gain = static_cast<std::int16_t>(ob.gain - 60);
            ob.frequency = ob.frequency * 3 / 2 + 100;
            ob.q = static_cast<std::uint16_t>(ob.q + 50);
            o.setBand(s, ob);
        }
        writeText(i.bytes(), in::name, in::nameChars, "In" + std::to_string(c));
        writeText(o.bytes(), out::name, out::nameChars, "Out" + std::to_string(c));
    }
    return m;
}

// Copies `fields` from `from` into `to` and returns the changes a reply batch publishes for them.
inline std::vector<link::Change> applyFields(ConfigMap& to, const ConfigMap& from, const std::vector<StripField>& fields)
{
    std::vector<link::Change> changes;
    changes.reserve(fields.size());
    for (const StripField& f : fields) {
        const auto at = static_cast<std::ptrdiff_t>(f.field.offset);
        std::copy(from.bytes.begin() + at, from.bytes.begin() + at + static_cast<std::ptrdiff_t>(f.field.width),
                  to.bytes.begin() + at);
        changes.push_back({f.key, "", "", link::Origin::Device, 1, {}});
    }
    return changes;
}

} // namespace zax::test
