/*
 * Describes the device's packed parameter image and status: size constants, field offsets per
 * record, the band record, typed views over input and output records, ConfigMap, the
 * offset-to-field lookup, the keep-alive status record and the meter types. ConfigMap owns the
 * bytes. input() and output() hand out non-owning views whose getters and setters go straight to
 * the offsets in the in and out namespaces. static_asserts tie those offsets to the record and
 * image sizes, so a layout change that breaks the sums fails to compile.
 */
#pragma once
// The device's state in its own packed little-endian layouts: one preset's parameter image
// (`ConfigMap` of sixteen input and sixteen output records), the 12-byte equaliser band record,
// and the keep-alive status payload. The records are byte arrays with typed accessors, so the
// bytes stay exactly as the device sent them, reserved ones included.

#include "protocol/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace zax {

inline constexpr int kMaxChannels = 16;
inline constexpr std::size_t kInputRecordSize = 160;
inline constexpr std::size_t kOutputRecordSize = 229;
inline constexpr std::size_t kConfigMapSize = 6224;
inline constexpr std::size_t kBandRecordSize = 12;
inline constexpr int kBandSlots = 11;
// Output records start right after the sixteen input records: 160 × 16 = 2,560.
inline constexpr std::size_t kOutputsBase = kInputRecordSize * kMaxChannels; // 2,560
inline constexpr int kPresetCount = 8;

// 2,560 + 229 × 16 = 6,224, so the outputs end exactly at the image's end.
static_assert(kOutputsBase + kOutputRecordSize * kMaxChannels == kConfigMapSize);

// Level sentinels, tenths of a dB.
inline constexpr int kLevelOff = -720;      // fader and matrix "Off" (−72.0 dB)
inline constexpr int kBandGainOff = -300;   // "Off" as a band gain (−30.0 dB)
inline constexpr int kShelfGainLimit = 120; // shelves stop at +12.0 dB

// Field offsets within an `InputConfigMap`.
namespace in {
// Offsets not named here (1…2 and 158…159) are reserved; delay is 4 bytes at 12…15, and the bands
// run from 16 to 147.
inline constexpr std::size_t eq = 0, invert = 3, noise = 4, mute = 5, phantom = 6, volume = 7,
                             insideVolume = 9, gain = 11, delay = 12, bands = 16, name = 148,
                             masterMute = 155, masterVolume = 156;
// The name field is 7 bytes wide, but name() reads only its first 6.
inline constexpr std::size_t nameWidth = 7, nameChars = 6;
static_assert(bands + kBandSlots * kBandRecordSize == name);
} // namespace in

// Field offsets within an `OutputConfigMap`.
namespace out {
// Bytes 4…7 are reserved. The volumes are 2 bytes each, and the delay and the five compressor
// words 4 bytes each. The route volumes are 17 two-byte entries at 177…210, and the route mutes
// are 17 one-byte entries at 211…227.
inline constexpr std::size_t eq = 0, comp = 1, invert = 2, mute = 3, volume = 8, insideVolume = 10,
                             gain = 12, delay = 13, bands = 17, name = 149, compRatio = 156,
                             compThreshold = 160, compAttack = 164, compRelease = 168, compGain = 172,
                             autoComp = 176, routeVolume = 177, routeMute = 211;
inline constexpr std::size_t nameWidth = 7, nameChars = 6, routeEntries = 17;
static_assert(bands + kBandSlots * kBandRecordSize == name);
// The one byte after the route mutes, at 228, completes the 229-byte record.
static_assert(routeMute + routeEntries + 1 == kOutputRecordSize);
} // namespace out

// Image offsets of the master fields (inside input record 1).
inline constexpr std::size_t kMasterMuteOffset = in::masterMute;
// Input record 1 starts at offset 0, so these record offsets are also image offsets.
inline constexpr std::size_t kMasterVolumeOffset = in::masterVolume;

// Channel 1 maps to the record start, and channel 16 to 2,400 for inputs and 5,995 for outputs;
// callers must pass 1…16, since nothing is checked.
constexpr std::size_t inputRecordOffset(int channel) { return kInputRecordSize * static_cast<std::size_t>(channel - 1); }
constexpr std::size_t outputRecordOffset(int channel)
{
    return kOutputsBase + kOutputRecordSize * static_cast<std::size_t>(channel - 1);
}

// One equaliser band (slots 0 = HPF, 1…6 = peq 1…6, 7 and 8 unaddressed, 9 = peq 7, 10 = LPF).
struct BandRecord {
    std::int16_t type = 0;       // filter code, 0 = empty slot
    std::int16_t gain = 0;       // tenths of a dB
    std::uint32_t frequency = 0; // hundredths of a Hz
    std::uint16_t q = 0;         // hundredths
    std::uint8_t bypass = 0;
    std::uint8_t reserved = 0;

    // at is the band's first byte within the span, and the twelve bytes from there must lie inside
    // it.
    static BandRecord read(ByteSpan b, std::size_t at);
    void write(MutableByteSpan b, std::size_t at) const;
    bool operator==(const BandRecord&) const = default;
};

// Typed view of one input record; Byte is uint8_t (editable) or const uint8_t (read only).
template <typename Byte>
class InputRecordT {
public:
    // Holds a fixed-extent span, not a copy, so the view stays valid only while the bytes behind
    // it live.
    explicit InputRecordT(std::span<Byte, kInputRecordSize> b) : m_b(b) {}
    // When Byte is const, kMutable is false and every setter's requires clause removes that
    // setter, so a const record view can only read.
    static constexpr bool kMutable = !std::is_const_v<Byte>;

    // A flag counts as set for any nonzero byte; the setters store 0 or 1.
    bool eq() const { return m_b[in::eq] != 0; }
    bool invert() const { return m_b[in::invert] != 0; }
    bool noise() const { return m_b[in::noise] != 0; }
    bool mute() const { return m_b[in::mute] != 0; }
    bool phantom() const { return m_b[in::phantom] != 0; }
    std::int16_t volume() const { return readI16(m_b, in::volume); }
    std::int16_t insideVolume() const { return readI16(m_b, in::insideVolume); }
    std::uint8_t gain() const { return m_b[in::gain]; }
    std::int32_t delay() const { return readI32(m_b, in::delay); }
    // Slot s starts at 16 + 12·s, so slot 10 occupies 136…147; slot is not range-checked.
    BandRecord band(int slot) const { return BandRecord::read(m_b, in::bands + kBandRecordSize * slot); }
    std::string name() const { return readText(m_b, in::name, in::nameChars); }

    void setEq(bool v) requires kMutable { m_b[in::eq] = v; }
    void setInvert(bool v) requires kMutable { m_b[in::invert] = v; }
    void setNoise(bool v) requires kMutable { m_b[in::noise] = v; }
    void setMute(bool v) requires kMutable { m_b[in::mute] = v; }
    void setPhantom(bool v) requires kMutable { m_b[in::phantom] = v; }
    void setVolume(std::int16_t v) requires kMutable { writeI16(m_b, in::volume, v); }
    void setInsideVolume(std::int16_t v) requires kMutable { writeI16(m_b, in::insideVolume, v); }
    void setGain(std::uint8_t v) requires kMutable { m_b[in::gain] = v; }
    void setDelay(std::int32_t v) requires kMutable { writeI32(m_b, in::delay, v); }
    void setBand(int slot, const BandRecord& r) requires kMutable
    {
        r.write(m_b, in::bands + kBandRecordSize * slot);
    }

    // Exposes the same span, so writes through a mutable view's bytes() edit the image itself.
    std::span<Byte, kInputRecordSize> bytes() const { return m_b; }

private:
    std::span<Byte, kInputRecordSize> m_b;
};

template <typename Byte>
class OutputRecordT {
public:
    // Same view scheme as InputRecordT, over the 229-byte output record.
    explicit OutputRecordT(std::span<Byte, kOutputRecordSize> b) : m_b(b) {}
    static constexpr bool kMutable = !std::is_const_v<Byte>;

    bool eq() const { return m_b[out::eq] != 0; }
    bool comp() const { return m_b[out::comp] != 0; }
    bool invert() const { return m_b[out::invert] != 0; }
    bool mute() const { return m_b[out::mute] != 0; }
    std::int16_t volume() const { return readI16(m_b, out::volume); }
    std::int16_t insideVolume() const { return readI16(m_b, out::insideVolume); }
    std::uint8_t gain() const { return m_b[out::gain]; }
    std::int32_t delay() const { return readI32(m_b, out::delay); }
    BandRecord band(int slot) const { return BandRecord::read(m_b, out::bands + kBandRecordSize * slot); }
    std::string name() const { return readText(m_b, out::name, out::nameChars); }
    std::int32_t compRatio() const { return readI32(m_b, out::compRatio); }
    std::int32_t compThreshold() const { return readI32(m_b, out::compThreshold); }
    std::int32_t compAttack() const { return readI32(m_b, out::compAttack); }
    std::int32_t compRelease() const { return readI32(m_b, out::compRelease); }
    std::int32_t compGain() const { return readI32(m_b, out::compGain); }
    bool autoComp() const { return m_b[out::autoComp] != 0; }
    // input 1…17 (the 17th entry exists in the record but no command addresses it)
    std::int16_t routeVolume(int input) const { return readI16(m_b, out::routeVolume + 2 * (input - 1)); }
    // Input 1 maps to byte 211 and input 17 to byte 227, the last route byte.
    bool routeMute(int input) const { return m_b[out::routeMute + (input - 1)] != 0; }

    void setEq(bool v) requires kMutable { m_b[out::eq] = v; }
    void setComp(bool v) requires kMutable { m_b[out::comp] = v; }
    void setInvert(bool v) requires kMutable { m_b[out::invert] = v; }
    void setMute(bool v) requires kMutable { m_b[out::mute] = v; }
    void setVolume(std::int16_t v) requires kMutable { writeI16(m_b, out::volume, v); }
    void setInsideVolume(std::int16_t v) requires kMutable { writeI16(m_b, out::insideVolume, v); }
    void setGain(std::uint8_t v) requires kMutable { m_b[out::gain] = v; }
    void setDelay(std::int32_t v) requires kMutable { writeI32(m_b, out::delay, v); }
    void setBand(int slot, const BandRecord& r) requires kMutable
    {
        r.write(m_b, out::bands + kBandRecordSize * slot);
    }
    void setCompRatio(std::int32_t v) requires kMutable { writeI32(m_b, out::compRatio, v); }
    void setCompThreshold(std::int32_t v) requires kMutable { writeI32(m_b, out::compThreshold, v); }
    void setCompAttack(std::int32_t v) requires kMutable { writeI32(m_b, out::compAttack, v); }
    void setCompRelease(std::int32_t v) requires kMutable { writeI32(m_b, out::compRelease, v); }
    void setCompGain(std::int32_t v) requires kMutable { writeI32(m_b, out::compGain, v); }
    void setAutoComp(bool v) requires kMutable { m_b[out::autoComp] = v; }
    void setRouteVolume(int input, std::int16_t v) requires kMutable
    {
        // Input n writes bytes 177 + 2(n−1) and the byte after it.
        writeI16(m_b, out::routeVolume + 2 * (input - 1), v);
    }
    void setRouteMute(int input, bool v) requires kMutable { m_b[out::routeMute + (input - 1)] = v; }

    std::span<Byte, kOutputRecordSize> bytes() const { return m_b; }

private:
    std::span<Byte, kOutputRecordSize> m_b;
};

using InputRecord = InputRecordT<std::uint8_t>;
using ConstInputRecord = InputRecordT<const std::uint8_t>;
using OutputRecord = OutputRecordT<std::uint8_t>;
using ConstOutputRecord = OutputRecordT<const std::uint8_t>;

// One preset's parameter image, 6,224 bytes.
struct ConfigMap {
    // Value-initialised to all zero; defaultPreset() supplies the starting values instead.
    std::array<std::uint8_t, kConfigMapSize> bytes{};

    // The non-const overload gives an editable view into bytes and the const one a read-only view;
    // channel must be 1…16.
    InputRecord input(int channel)
    {
        return InputRecord(std::span<std::uint8_t, kInputRecordSize>(bytes.data() + inputRecordOffset(channel), kInputRecordSize));
    }
    ConstInputRecord input(int channel) const
    {
        return ConstInputRecord(
            std::span<const std::uint8_t, kInputRecordSize>(bytes.data() + inputRecordOffset(channel), kInputRecordSize));
    }
    OutputRecord output(int channel)
    {
        return OutputRecord(
            std::span<std::uint8_t, kOutputRecordSize>(bytes.data() + outputRecordOffset(channel), kOutputRecordSize));
    }
    ConstOutputRecord output(int channel) const
    {
        return ConstOutputRecord(std::span<const std::uint8_t, kOutputRecordSize>(
            bytes.data() + outputRecordOffset(channel), kOutputRecordSize));
    }

    // Shorthands for the master fields inside input record 1.
    std::int16_t masterVolume() const { return readI16(bytes, kMasterVolumeOffset); }
    bool masterMute() const { return bytes[kMasterMuteOffset] != 0; }
    void setMasterVolume(std::int16_t v) { writeI16(bytes, kMasterVolumeOffset, v); }
    void setMasterMute(bool v) { bytes[kMasterMuteOffset] = v; }

    // Compares every byte, so maps that differ only in reserved bytes are unequal.
    bool operator==(const ConfigMap&) const = default;
};
// Guarantees no padding or extra members: the struct is exactly its byte array.
static_assert(sizeof(ConfigMap) == kConfigMapSize);

// The state of a preset before any data arrives, and the base for decoding stored presets.
ConfigMap defaultPreset();
BandRecord defaultBand(int slot);

// What an image offset names: every offset the interpreter reports lies in exactly one field.
enum class FieldId {
    // Reserved covers the gaps between named fields; Band and the two route ids carry a slot or an
    // input number in ImageField.
    Eq, Comp, Invert, Noise, Mute, Phantom, Volume, InsideVolume, Gain, Delay, Band, Name,
    MasterMute, MasterVolume, CompRatio, CompThreshold, CompAttack, CompRelease, CompGain,
    AutoComp, RouteVolume, RouteMute, Reserved,
};

enum class ChannelSide { Input, Output };

// bandSlot and routeInput stay at −1 when the field's id does not use them.
struct ImageField {
    ChannelSide side = ChannelSide::Input;
    int channel = 0;       // 1…16 (1 for the master fields)
    FieldId id = FieldId::Reserved;
    int bandSlot = -1;     // 0…10 for FieldId::Band
    int routeInput = -1;   // 1…17 for the route fields
    std::size_t offset = 0; // image offset of the field's first byte
    std::size_t width = 1;  // bytes
    bool operator==(const ImageField&) const = default;
};

// Returns nullopt only for offsets outside 0…6,223; every offset inside gives a field, with the
// gaps as FieldId::Reserved.
std::optional<ImageField> fieldAt(long offset);
std::string_view fieldName(FieldId id);

// ---- Keep-alive status ------------------------------------------------------------------

inline constexpr std::size_t kNotStorageCmdSize = 488;
inline constexpr int kSupplyValues = 21;

// The 488 bytes hold the message id at 0…3, 32 peak levels at 8…135, the preset byte at 136, 16
// compressor levels at 156…219, the running time at 220…227 and the supply floats at 236…487.
struct NotStorageCmd {
    std::array<std::uint8_t, kNotStorageCmdSize> bytes{};

    std::uint32_t newestMessageId() const { return readU32(bytes, 0); }
    // channel 0…31: inputs 1…16 then outputs 1…16
    std::int32_t peakLevel(int index) const { return readI32(bytes, 8 + 4 * static_cast<std::size_t>(index)); }
    std::uint8_t presetByte() const { return bytes[136]; }
    // The low seven bits are the preset and the top bit is the change flag, so 0x83 reads as
    // preset 3 with the flag set.
    int activePreset() const { return presetByte() & 0x7F; }
    bool presetChanged() const { return (presetByte() & 0x80) != 0; }
    // output 1…16
    std::int32_t compLevel(int output) const { return readI32(bytes, 156 + 4 * static_cast<std::size_t>(output - 1)); }
    std::uint64_t runningTimeMs() const { return readU64(bytes, 220); }
    // group 0 present values, 1 maxima, 2 minima; rail 0…20
    float supply(int group, int rail) const
    {
        // Group-major order: group 1, rail 0 is at 236 + 4·21 = 320, and group 2, rail 20 ends at
        // byte 487.
        return readF32(bytes, 236 + 4 * static_cast<std::size_t>(group * kSupplyValues + rail));
    }

    void setNewestMessageId(std::uint32_t v) { writeU32(bytes, 0, v); }
    void setPeakLevel(int index, std::int32_t v) { writeI32(bytes, 8 + 4 * static_cast<std::size_t>(index), v); }
    void setPresetByte(std::uint8_t v) { bytes[136] = v; }
    void setCompLevel(int output, std::int32_t v) { writeI32(bytes, 156 + 4 * static_cast<std::size_t>(output - 1), v); }
    void setRunningTimeMs(std::uint64_t v) { writeU64(bytes, 220, v); }
    void setSupply(int group, int rail, float v)
    {
        writeF32(bytes, 236 + 4 * static_cast<std::size_t>(group * kSupplyValues + rail), v);
    }
};
// Three groups of 21 floats end exactly at byte 488.
static_assert(236 + 3 * kSupplyValues * 4 == kNotStorageCmdSize);

// Meter positions of the level meters.
inline constexpr int kMeterNoSignal = -71;
inline constexpr int kMeterNoIndication = -100;
inline constexpr int kMeterIdleLevel = -49;
inline constexpr std::int32_t kMeterFullScale = 0xFFFFFF;

struct MeterPair {
    // The defaults match idleMeters(), so a value-initialised array already reads as idle.
    int level = kMeterIdleLevel;
    int comp = kMeterNoIndication;
    bool operator==(const MeterPair&) const = default;
};

// Maps a linear peak level to a meter position; zero or negative input gives kMeterNoSignal.
int meterPosition(std::int32_t linear);
// The 32 meter pairs (inputs 1…16, outputs 1…16) of one status.
std::array<MeterPair, 32> meterLevels(const NotStorageCmd& s);
// Idle state shown while the link is down.
std::array<MeterPair, 32> idleMeters();

} // namespace zax
