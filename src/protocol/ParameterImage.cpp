/*
 * Implements the parameter-image helpers: it serialises band records at fixed byte offsets, builds
 * the default preset, maps an image offset to the field that holds it, and turns keep-alive status
 * levels into meter positions. fieldAt first splits the 6,224-byte image into an input or output
 * record. Inside a record it resolves the band and route ranges arithmetically and the scalar
 * fields through the offset tables. meterLevels passes each raw level through meterPosition and
 * picks the compressor indication for each channel.
 */
#include "protocol/ParameterImage.h"

#include <cmath>

namespace zax {

// The 12 bytes hold type 0…1, gain 2…3, frequency 4…7, q 8…9, bypass 10 and reserved 11. write
// mirrors this layout, so reading what was written gives an equal record.
BandRecord BandRecord::read(ByteSpan b, std::size_t at)
{
    BandRecord r;
    r.type = readI16(b, at);
    r.gain = readI16(b, at + 2);
    r.frequency = readU32(b, at + 4);
    r.q = readU16(b, at + 8);
    r.bypass = b[at + 10];
    r.reserved = b[at + 11];
    return r;
}

void BandRecord::write(MutableByteSpan b, std::size_t at) const
{
    writeI16(b, at, type);
    writeI16(b, at + 2, gain);
    writeU32(b, at + 4, frequency);
    writeU16(b, at + 8, q);
    b[at + 10] = bypass;
    b[at + 11] = reserved;
}

BandRecord defaultBand(int slot)
{
    struct Row {
        std::int16_t type;
        std::uint32_t hz;
        std::uint8_t bypass;
    };
    // slot indexes this table directly and must be 0…10; types and bypass bytes are copied
    // unchanged, and frequencies here are in Hz.
    static constexpr Row kRows[kBandSlots] = {
        {1201, 20, 1}, {4, 50, 0},    {1, 100, 0},    {1, 200, 0},    {1, 500, 0},     {1, 1000, 0},
        {1, 2000, 0},  {0, 5000, 0},  {0, 7500, 0},   {3, 10000, 0},  {1211, 20000, 1},
    };
    const Row& row = kRows[slot];
    BandRecord r;
    r.type = row.type;
    r.gain = 0;
    // Stored in hundredths of a Hz, so slot 5's 1000 Hz becomes 100000.
    r.frequency = row.hz * 100;
    // q is in hundredths as well, so every default band gets 4.09.
    r.q = 409;
    r.bypass = row.bypass;
    return r;
}

ConfigMap defaultPreset()
{
    ConfigMap m;
    // Channels are 1-based. The map starts all zero, so fields not set here (volumes, delays,
    // names and reserved bytes) stay zero.
    for (int c = 1; c <= kMaxChannels; ++c) {
        auto i = m.input(c);
        i.setEq(true);
        i.setGain(7);
        for (int s = 0; s < kBandSlots; ++s)
            i.setBand(s, defaultBand(s));

        auto o = m.output(c);
        o.setEq(true);
        o.setGain(7);
        o.setCompRatio(100);
        o.setCompThreshold(-100);
        o.setCompAttack(640);
        o.setCompRelease(10000);
        o.setCompGain(0);
        o.setAutoComp(true);
        for (int s = 0; s < kBandSlots; ++s)
            o.setBand(s, defaultBand(s));
        // Entry r is muted unless r equals c, so output c is routed only from input c; entry 17
        // matches no channel and is always muted.
        for (int r = 1; r <= static_cast<int>(out::routeEntries); ++r)
            o.setRouteMute(r, r != c);
    }
    return m;
}

namespace {

// One scalar field of a record: offset from the record start, width in bytes, and the id it
// reports.
struct FieldSpan {
    std::size_t offset;
    std::size_t width;
    FieldId id;
};

// Together with the band range 16…147 handled in fieldAt, these rows cover every byte of the
// 160-byte input record, including the reserved gaps at 1…2 and 158…159.
constexpr FieldSpan kInputFields[] = {
    {in::eq, 1, FieldId::Eq},
    {1, 2, FieldId::Reserved},
    {in::invert, 1, FieldId::Invert},
    {in::noise, 1, FieldId::Noise},
    {in::mute, 1, FieldId::Mute},
    {in::phantom, 1, FieldId::Phantom},
    {in::volume, 2, FieldId::Volume},
    {in::insideVolume, 2, FieldId::InsideVolume},
    {in::gain, 1, FieldId::Gain},
    {in::delay, 4, FieldId::Delay},
    {in::name, in::nameWidth, FieldId::Name},
    {in::masterMute, 1, FieldId::MasterMute},
    {in::masterVolume, 2, FieldId::MasterVolume},
    {158, 2, FieldId::Reserved},
};

// Together with bands 17…148, route volumes 177…210 and route mutes 211…227 handled in fieldAt,
// these rows cover all 229 bytes of an output record, reserved 4…7 and 228 included.
constexpr FieldSpan kOutputFields[] = {
    {out::eq, 1, FieldId::Eq},
    {out::comp, 1, FieldId::Comp},
    {out::invert, 1, FieldId::Invert},
    {out::mute, 1, FieldId::Mute},
    {4, 4, FieldId::Reserved},
    {out::volume, 2, FieldId::Volume},
    {out::insideVolume, 2, FieldId::InsideVolume},
    {out::gain, 1, FieldId::Gain},
    {out::delay, 4, FieldId::Delay},
    {out::name, out::nameWidth, FieldId::Name},
    {out::compRatio, 4, FieldId::CompRatio},
    {out::compThreshold, 4, FieldId::CompThreshold},
    {out::compAttack, 4, FieldId::CompAttack},
    {out::compRelease, 4, FieldId::CompRelease},
    {out::compGain, 4, FieldId::CompGain},
    {out::autoComp, 1, FieldId::AutoComp},
    {228, 1, FieldId::Reserved},
};

// Returns the first row whose byte range contains rel, with base added to make the offset
// absolute; f arrives with side and channel already set. No two rows overlap, so their order does
// not change the result.
template <std::size_t N>
std::optional<ImageField> lookup(const FieldSpan (&table)[N], std::size_t rel, std::size_t base, ImageField f)
{
    for (const auto& row : table) {
        if (rel >= row.offset && rel < row.offset + row.width) {
            f.id = row.id;
            f.offset = base + row.offset;
            f.width = row.width;
            return f;
        }
    }
    return std::nullopt;
}

} // namespace

// For example, offset 2809 is past 2,560, so it is output channel (2809−2560)/229+1 = 2. With base
// 2789, rel 20 falls in the bands at 17, giving slot (20−17)/12 = 0 at offset 2806 with width 12.
std::optional<ImageField> fieldAt(long offset)
{
    if (offset < 0 || offset >= static_cast<long>(kConfigMapSize))
        return std::nullopt;
    const auto o = static_cast<std::size_t>(offset);
    ImageField f;
    // Offsets below 2,560 are inputs: offset 165 gives channel 2, base 160 and rel 5, which the
    // table names Mute.
    if (o < kOutputsBase) {
        f.side = ChannelSide::Input;
        f.channel = static_cast<int>(o / kInputRecordSize) + 1;
        const std::size_t base = inputRecordOffset(f.channel);
        const std::size_t rel = o - base;
        if (rel >= in::bands && rel < in::name) {
            f.id = FieldId::Band;
            f.bandSlot = static_cast<int>((rel - in::bands) / kBandRecordSize);
            f.offset = base + in::bands + kBandRecordSize * static_cast<std::size_t>(f.bandSlot);
            f.width = kBandRecordSize;
            return f;
        }
        return lookup(kInputFields, rel, base, f);
    }
    f.side = ChannelSide::Output;
    f.channel = static_cast<int>((o - kOutputsBase) / kOutputRecordSize) + 1;
    const std::size_t base = outputRecordOffset(f.channel);
    const std::size_t rel = o - base;
    if (rel >= out::bands && rel < out::name) {
        f.id = FieldId::Band;
        f.bandSlot = static_cast<int>((rel - out::bands) / kBandRecordSize);
        f.offset = base + out::bands + kBandRecordSize * static_cast<std::size_t>(f.bandSlot);
        f.width = kBandRecordSize;
        return f;
    }
    // Each route volume is 2 bytes, so rel 177 and 178 both name input 1, and the field offset is
    // its first byte.
    if (rel >= out::routeVolume && rel < out::routeMute) {
        f.id = FieldId::RouteVolume;
        f.routeInput = static_cast<int>((rel - out::routeVolume) / 2) + 1;
        f.offset = base + out::routeVolume + 2 * static_cast<std::size_t>(f.routeInput - 1);
        f.width = 2;
        return f;
    }
    // Route mutes take one byte per input: rel 211 is input 1 and rel 227 is input 17.
    if (rel >= out::routeMute && rel < out::routeMute + out::routeEntries) {
        f.id = FieldId::RouteMute;
        f.routeInput = static_cast<int>(rel - out::routeMute) + 1;
        f.offset = base + rel;
        f.width = 1;
        return f;
    }
    return lookup(kOutputFields, rel, base, f);
}

std::string_view fieldName(FieldId id)
{
    switch (id) {
    case FieldId::Eq: return "eq";
    case FieldId::Comp: return "comp";
    case FieldId::Invert: return "invert";
    case FieldId::Noise: return "noise";
    case FieldId::Mute: return "mute";
    case FieldId::Phantom: return "phantom";
    case FieldId::Volume: return "volume";
    case FieldId::InsideVolume: return "inside_volume";
    case FieldId::Gain: return "gain";
    case FieldId::Delay: return "delay";
    case FieldId::Band: return "band";
    case FieldId::Name: return "name";
    case FieldId::MasterMute: return "master.mute";
    case FieldId::MasterVolume: return "master.volume";
    case FieldId::CompRatio: return "comp.ratio";
    case FieldId::CompThreshold: return "comp.threshold";
    case FieldId::CompAttack: return "comp.attack_time";
    case FieldId::CompRelease: return "comp.release_time";
    case FieldId::CompGain: return "comp.gain";
    case FieldId::AutoComp: return "auto_comp";
    case FieldId::RouteVolume: return "route_input.volume";
    case FieldId::RouteMute: return "route_input.mute";
    case FieldId::Reserved: return "reserved";
    }
    // Reached only for values outside the listed enumerators, which a cast integer can hold.
    return "reserved";
}

int meterPosition(std::int32_t linear)
{
    // Zero and negative levels have no logarithm, so they take the no-signal position.
    if (linear <= 0)
        return kMeterNoSignal;
    // dB relative to full scale 0xFFFFFF, shifted by 25 and truncated toward zero: full scale
    // gives 25, and linear 1 gives about −119.49, hence −119.
    return static_cast<int>(std::trunc(20.0 * std::log10(static_cast<double>(linear) / kMeterFullScale) + 25.0));
}

std::array<MeterPair, 32> meterLevels(const NotStorageCmd& s)
{
    // Index i covers inputs 1…16 at 0…15, then outputs 1…16 at 16…31, in peakLevel's order.
    std::array<MeterPair, 32> m{};
    for (int i = 0; i < 32; ++i) {
        const std::int32_t level = s.peakLevel(i);
        m[static_cast<std::size_t>(i)].level = meterPosition(level);
        // A silent channel shows no reduction: whatever the compressor word says, nothing passes.
        if (i < kMaxChannels || level <= 0) {
            m[static_cast<std::size_t>(i)].comp = kMeterNoIndication;
        } else {
            // i − 16 + 1 turns index 16…31 into output 1…16. The no-indication sentinel passes
            // through unchanged, another positive word goes through meterPosition, and anything
            // else shows no signal.
            const std::int32_t r = s.compLevel(i - kMaxChannels + 1);
            m[static_cast<std::size_t>(i)].comp = r == kMeterNoIndication ? kMeterNoIndication
                : r > 0                                                  ? meterPosition(r)
                                                                         : kMeterNoSignal;
        }
    }
    return m;
}

std::array<MeterPair, 32> idleMeters()
{
    std::array<MeterPair, 32> m{};
    // Every pair gets level −49 and no compressor indication, whatever the last status held.
    m.fill(MeterPair{kMeterIdleLevel, kMeterNoIndication});
    return m;
}

} // namespace zax
