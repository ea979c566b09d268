/*
 * Gives fixed-size byte arrays typed read and write access at fixed offsets. Each getter reads
 * through the Bytes.h helpers at an offset taken from the gc or hw constants or from the block's
 * own constants. Each setter writes the same place, so a field's getter and setter agree on
 * location and width. The static_asserts hold each struct to its wire size, so it carries nothing
 * but its bytes. The identity block's CPU words are unmasked in place by applyCpuIdMask.
 */
#pragma once
// Device-wide blocks: the 984-byte configuration (`GlobalConfig`) and the 437-byte identity block
// with its hardware table (`DeviceInfoBlock`). Byte arrays with typed accessors, as the records of
// the parameter image.

#include "protocol/Bytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace zax {

inline constexpr std::size_t kGlobalConfigSize = 984;
inline constexpr std::size_t kDeviceInfoSize = 437;
// The hardware table is the tail of the identity block; the assertion after DeviceInfoBlock checks
// that it ends exactly at byte 437.
inline constexpr std::size_t kHardwareTableSize = 152;

namespace gc {
// Byte offsets into GlobalConfig::bytes. The name areas follow each other with no gap. 16 input
// names of 7 bytes start at 4 and end at 116. 16 output names end at 228. 8 preset names of 17
// bytes end at 364. The device name ends at 381.
inline constexpr std::size_t useGlobalName = 0, globalInputNames = 4, globalOutputNames = 116,
                             presetNames = 228, name = 364, blockSize = 381, currentPreset = 383,
                             ip = 384, availablePresetBase = 387, autoSaved = 396, lockKey = 397,
                             menuKeyFunction = 398, upKeyFunction = 402, downKeyFunction = 406,
                             filename = 426, test = 436, usart1Ack = 437, usart3Ack = 438,
                             adminPassword = 487, lockParameter = 507, macAddress = 894;
// The stride is one byte wider than the characters read, so slot c starts at base + 7·(c − 1):
// input 3 begins at 4 + 14 = 18.
inline constexpr std::size_t channelNameWidth = 7, channelNameChars = 6;
inline constexpr std::size_t presetNameWidth = 17, presetNameChars = 16;
inline constexpr std::size_t nameWidth = 17, nameChars = 16;
// The admin password has no separate character count; it is read and written at its full 20-byte
// width.
inline constexpr std::size_t filenameChars = 10, adminPasswordWidth = 20;
} // namespace gc

// On for the flags that the device writes as 1 or 255.
constexpr bool flagOn(std::uint32_t v) { return v == 1 || v == 255; }

// The 984-byte configuration record; all accessors take 1-based channel and preset numbers, except
// availablePreset.
struct GlobalConfig {
    std::array<std::uint8_t, kGlobalConfigSize> bytes{};

    // The raw word, for callers that need more than the on/off reading below.
    std::int32_t useGlobalNameWord() const { return readI32(bytes, gc::useGlobalName); }
    // The whole 32-bit word goes through flagOn, so only the exact values 1 or 255 count as on,
    // not a byte pattern with other bits set.
    bool useGlobalName() const { return flagOn(readU32(bytes, gc::useGlobalName)); }
    // Channel c is 1-based: channel 1 reads bytes 4…9.
    std::string globalInputName(int c) const { return readText(bytes, gc::globalInputNames + gc::channelNameWidth * (c - 1), gc::channelNameChars); }
    std::string globalOutputName(int c) const { return readText(bytes, gc::globalOutputNames + gc::channelNameWidth * (c - 1), gc::channelNameChars); }
    std::string presetName(int n) const { return readText(bytes, gc::presetNames + gc::presetNameWidth * (n - 1), gc::presetNameChars); }
    std::string name() const { return readText(bytes, gc::name, gc::nameChars); }
    // blockSize occupies bytes 381–382 and currentPreset the single byte 383.
    std::uint16_t blockSize() const { return readU16(bytes, gc::blockSize); }
    std::uint8_t currentPreset() const { return bytes[gc::currentPreset]; }
    std::uint32_t ip() const { return readU32(bytes, gc::ip); }
    // Indexed by n with no subtraction, so preset 1 is byte 388 and preset 8 is byte 395, just
    // below autoSaved.
    bool availablePreset(int n) const { return bytes[gc::availablePresetBase + n] != 0; }
    // autoSaved goes through flagOn, so only 1 or 255 mean on; lockKey, test and the other byte
    // flags count any nonzero byte.
    bool autoSaved() const { return flagOn(bytes[gc::autoSaved]); }
    bool lockKey() const { return bytes[gc::lockKey] != 0; }
    std::int32_t menuKeyFunction() const { return readI32(bytes, gc::menuKeyFunction); }
    std::int32_t upKeyFunction() const { return readI32(bytes, gc::upKeyFunction); }
    std::int32_t downKeyFunction() const { return readI32(bytes, gc::downKeyFunction); }
    std::string filename() const { return readText(bytes, gc::filename, gc::filenameChars); }
    bool test() const { return bytes[gc::test] != 0; }
    bool usart1Ack() const { return bytes[gc::usart1Ack] != 0; }
    bool usart3Ack() const { return bytes[gc::usart3Ack] != 0; }
    std::string adminPassword() const { return readText(bytes, gc::adminPassword, gc::adminPasswordWidth); }
    bool lockParameter() const { return bytes[gc::lockParameter] != 0; }
    // Copies bytes 894…899 in stored order.
    std::array<std::uint8_t, 6> mac() const
    {
        std::array<std::uint8_t, 6> m{};
        for (std::size_t i = 0; i < 6; ++i)
            m[i] = bytes[gc::macAddress + i];
        return m;
    }

    // Writes the whole 32-bit word as 1 or 0, which useGlobalName reads back as on or off.
    void setUseGlobalName(bool v) { writeI32(bytes, gc::useGlobalName, v ? 1 : 0); }
    void setGlobalInputName(int c, std::string_view t) { writeText(bytes, gc::globalInputNames + gc::channelNameWidth * (c - 1), gc::channelNameChars, t); }
    void setGlobalOutputName(int c, std::string_view t) { writeText(bytes, gc::globalOutputNames + gc::channelNameWidth * (c - 1), gc::channelNameChars, t); }
    void setPresetName(int n, std::string_view t) { writeText(bytes, gc::presetNames + gc::presetNameWidth * (n - 1), gc::presetNameChars, t); }
    void setName(std::string_view t) { writeText(bytes, gc::name, gc::nameChars, t); }
    void setBlockSize(std::uint16_t v) { writeU16(bytes, gc::blockSize, v); }
    void setCurrentPreset(std::uint8_t v) { bytes[gc::currentPreset] = v; }
    void setIp(std::uint32_t v) { writeU32(bytes, gc::ip, v); }
    // A bool stored into a byte becomes 1 or 0; for autoSaved, 1 is one of the values flagOn
    // treats as on.
    void setAvailablePreset(int n, bool v) { bytes[gc::availablePresetBase + n] = v; }
    void setAutoSaved(bool v) { bytes[gc::autoSaved] = v; }
    void setLockKey(bool v) { bytes[gc::lockKey] = v; }
    void setMenuKeyFunction(std::int32_t v) { writeI32(bytes, gc::menuKeyFunction, v); }
    void setUpKeyFunction(std::int32_t v) { writeI32(bytes, gc::upKeyFunction, v); }
    void setDownKeyFunction(std::int32_t v) { writeI32(bytes, gc::downKeyFunction, v); }
    void setFilename(std::string_view t) { writeText(bytes, gc::filename, gc::filenameChars, t); }
    void setTest(bool v) { bytes[gc::test] = v; }
    void setUsart1Ack(bool v) { bytes[gc::usart1Ack] = v; }
    void setUsart3Ack(bool v) { bytes[gc::usart3Ack] = v; }
    // The text is stored as given; nothing here encodes it.
    void setAdminPassword(std::string_view encoded) { writeText(bytes, gc::adminPassword, gc::adminPasswordWidth, encoded); }
    void setLockParameter(bool v) { bytes[gc::lockParameter] = v; }
    void setMac(const std::array<std::uint8_t, 6>& m)
    {
        for (std::size_t i = 0; i < 6; ++i)
            bytes[gc::macAddress + i] = m[i];
    }

    // The array is the only member, so equality compares all 984 bytes.
    bool operator==(const GlobalConfig&) const = default;
};
static_assert(sizeof(GlobalConfig) == kGlobalConfigSize);

// The device sends its CPU identifier XOR-ed with three mask words (the first and the third
// equal). The words are fixed by the device firmware; they are settings so that a device family
// with other words needs no new build.
struct CpuIdMask {
    std::array<std::uint32_t, 3> words{0x5A3C96E1u, 0xC3A5695Au, 0x5A3C96E1u};
};

// Hardware table offsets (within the 152-byte table at identity-block offset 285).
namespace hw {
inline constexpr std::size_t phantom = 100, compressor = 104, inputs = 108, outputs = 112, monitor = 116,
                             inputGains = 144, outputGains = 148;
}

// The 437-byte identity block. Bytes 88–95 and 277–284 lie between the fields and no accessor
// reads or writes them.
struct DeviceInfoBlock {
    std::array<std::uint8_t, kDeviceInfoSize> bytes{};

    // Field layout: type 0–19, hardware code 20–49, build stamp 50–79, DSP flags 80–87, converters
    // 96–103, LED 104, three CPU words 105–116, 20 supply pairs 117–276.
    static constexpr std::size_t kType = 0, kHardwareCode = 20, kBuildStamp = 50, kDspChips = 80,
                                 kConverters = 96, kLed = 104, kCpuId = 105, kSupplyLimits = 117,
                                 kHardwareTable = 285;

    std::string deviceType() const { return readText(bytes, kType, 20); }
    std::string hardwareCode() const { return readText(bytes, kHardwareCode, 30); }
    std::string buildStamp() const { return readText(bytes, kBuildStamp, 30); }
    // Slot is 1-based, so slot 1 is byte 80; converter indices are 0-based from byte 96.
    bool dspPresent(int slot) const { return bytes[kDspChips + static_cast<std::size_t>(slot - 1)] != 0; } // 1…8
    std::uint8_t converter(int i) const { return bytes[kConverters + static_cast<std::size_t>(i)]; }       // 0…7
    std::uint8_t led() const { return bytes[kLed]; }
    // Word i is read at 105 + 4i, so words start at 105, 109 and 113.
    std::uint32_t cpuIdWord(int i) const { return readU32(bytes, kCpuId + 4 * static_cast<std::size_t>(i)); }
    // pair 0…19, in millivolts
    float supplyUpper(int pair) const { return readF32(bytes, kSupplyLimits + 8 * static_cast<std::size_t>(pair)); }
    // Pair p has its upper limit at 117 + 8p and its lower limit 4 bytes later; pair 19 ends at
    // byte 276.
    float supplyLower(int pair) const { return readF32(bytes, kSupplyLimits + 8 * static_cast<std::size_t>(pair) + 4); }

    // Hardware table. A table whose first byte is zero counts as missing.
    bool hasHardwareTable() const { return bytes[kHardwareTable] != 0; }
    // The offset is relative to the table start: the phantom word is read at 285 + 100 = 385.
    std::int32_t hwWord(std::size_t off) const { return readI32(bytes, kHardwareTable + off); }
    bool hasPhantom() const { return hwWord(hw::phantom) != 0; }
    bool hasCompressor() const { return hwWord(hw::compressor) != 0; }
    std::int32_t inputCount() const { return hwWord(hw::inputs); }
    std::int32_t outputCount() const { return hwWord(hw::outputs); }
    bool hasMonitor() const { return hwWord(hw::monitor) != 0; }
    // The stored signed word is returned with its bits unchanged, as an unsigned set.
    std::uint32_t inputGainSet() const { return static_cast<std::uint32_t>(hwWord(hw::inputGains)); }
    std::uint32_t outputGainSet() const { return static_cast<std::uint32_t>(hwWord(hw::outputGains)); }

    // The text is cut to one character less than the field width (19 of 20, 29 of 30). The
    // GlobalConfig setters pass their text to writeText uncut.
    void setDeviceType(std::string_view t) { writeText(bytes, kType, 20, t.substr(0, 19)); }
    void setHardwareCode(std::string_view t) { writeText(bytes, kHardwareCode, 30, t.substr(0, 29)); }
    void setBuildStamp(std::string_view t) { writeText(bytes, kBuildStamp, 30, t.substr(0, 29)); }
    void setDspPresent(int slot, bool v) { bytes[kDspChips + static_cast<std::size_t>(slot - 1)] = v; }
    void setConverter(int i, std::uint8_t v) { bytes[kConverters + static_cast<std::size_t>(i)] = v; }
    void setLed(std::uint8_t v) { bytes[kLed] = v; }
    void setCpuIdWord(int i, std::uint32_t v) { writeU32(bytes, kCpuId + 4 * static_cast<std::size_t>(i), v); }
    // Writes both floats at the offsets supplyUpper and supplyLower read.
    void setSupplyLimits(int pair, float upper, float lower)
    {
        writeF32(bytes, kSupplyLimits + 8 * static_cast<std::size_t>(pair), upper);
        writeF32(bytes, kSupplyLimits + 8 * static_cast<std::size_t>(pair) + 4, lower);
    }
    // The offset is relative to the table start, as for hwWord.
    void setHwWord(std::size_t off, std::int32_t v) { writeI32(bytes, kHardwareTable + off, v); }

    // XOR with the mask words; applying it twice restores the original, so the same call masks
    // (device side) and unmasks (on arrival).
    void applyCpuIdMask(const CpuIdMask& mask)
    {
        // Each word is read, XOR-ed with its mask word and written back in place; calling this on
        // an already unmasked block masks it again, so it belongs once per arrival.
        for (int i = 0; i < 3; ++i)
            setCpuIdWord(i, cpuIdWord(i) ^ mask.words[static_cast<std::size_t>(i)]);
    }

    bool operator==(const DeviceInfoBlock&) const = default;
};
static_assert(sizeof(DeviceInfoBlock) == kDeviceInfoSize);
// The table ends exactly at the block's end: 285 + 152 = 437.
static_assert(DeviceInfoBlock::kHardwareTable + kHardwareTableSize == kDeviceInfoSize);

} // namespace zax
