#pragma once
// The device's flash block (`ParamBlock`): 2,048 bytes holding either one quarter of a preset
// (a field table and eight records) or the device configuration. A block is self-checking: its
// checksum byte makes all 2,048 bytes add up to 0 modulo 256.

#include "presets/FieldTable.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <cstdint>

namespace zax {

inline constexpr std::size_t kParamBlockSize = 2048;
inline constexpr std::size_t kBlockBodyOffset = 16;
inline constexpr std::size_t kBlockChecksumOffset = 8;
inline constexpr std::uint32_t kConfigBlockId = 500;
inline constexpr int kSectionsPerPreset = 4;
inline constexpr int kRecordsPerSection = 8;

// Sections 0 and 1 hold inputs 1–8 and 9–16, sections 2 and 3 outputs 1–8 and 9–16.
constexpr RecordKind sectionKind(int section) { return section < 2 ? RecordKind::Input : RecordKind::Output; }
constexpr int sectionFirstChannel(int section) { return 1 + kRecordsPerSection * (section % 2); }
constexpr std::uint32_t presetBlockId(int preset, int section)
{
    return static_cast<std::uint32_t>(preset * 10 + section);
}

// What a block's id says it holds: a section of one of the presets 1…8, the configuration, or
// something this program does not know. Reports name a block by this.
struct BlockIdentity {
    enum class Kind { PresetSection, Configuration, Unknown };
    Kind kind = Kind::Unknown;
    int preset = 0;  // 1…8 for a preset section
    int section = 0; // 0…3 for a preset section
    bool operator==(const BlockIdentity&) const = default;
};
BlockIdentity identifyBlock(std::uint32_t id);

// Header fields of a block held anywhere (a flash image, a file); `block` has kParamBlockSize bytes.
inline std::int32_t blockSequence(ByteSpan block) { return readI32(block, 0); }
inline std::uint32_t blockId(ByteSpan block) { return readU32(block, 4); }
inline bool blockChecksumOk(ByteSpan block) { return byteSum(block) == 0; }

struct ParamBlock {
    std::array<std::uint8_t, kParamBlockSize> bytes{};

    std::int32_t sequence() const { return blockSequence(bytes); }
    std::uint32_t id() const { return blockId(bytes); }
    bool checksumOk() const { return blockChecksumOk(bytes); }
    // Sets the checksum byte so that the block adds up to 0 modulo 256.
    void seal();

    // One section of a preset image: the built-in field table and the section's eight records
    // copied byte for byte.
    static ParamBlock encodePreset(const ConfigMap& image, int preset, int section, std::int32_t sequence = 1);
    // The configuration block (id 500): the `GlobalConfig` with no field table.
    static ParamBlock encodeConfig(const GlobalConfig& config, std::int32_t sequence = 1);
};
static_assert(sizeof(ParamBlock) == kParamBlockSize);

// What keeps a block from being a preset section. A checksum alone does not tell a block from
// erased or zeroed flash (2,048 bytes of 0x00 or of 0xFF add up to 0 modulo 256), so a block read
// from a file must also say what it is and describe records that fit in it.
enum class BlockFault {
    None,
    Checksum,   // the bytes do not add up to 0 modulo 256
    Blank,      // every byte has the same value: erased or zeroed, never written
    WrongId,    // the id is no preset block id, or not one of the section expected here
    FieldTable, // the field table is cut off, empty, or describes fields or records beyond the block
};

// Checks a preset block that should hold section `section` (0…3) of some preset 1…8; any
// section when `section` is negative.
BlockFault checkPresetBlock(ByteSpan block, int section = -1);
// Checks a configuration block: id 500 and a configuration that is not blank. Its checksum is not
// examined, as the block scan takes configuration blocks without one.
BlockFault checkConfigBlock(ByteSpan block);
// Whether a field table can describe the eight records of a block: at least one field, a stride,
// every present field of a known element size inside the stride and the records inside the block.
bool fieldTableFitsBlock(const FieldTable& table);

// Maps the eight records of a preset block onto section `section` of `image` through the block's
// own field table. Returns false when the block's table does not fit in the block.
bool decodeSection(ByteSpan block, int section, ConfigMap& image);

// One of the eight parts in which presets travel (preset-read answers, load packages): part d
// carries a field table and four records, inputs 4d + 1 … 4d + 4 for d < 4 and outputs
// 4(d − 4) + 1 … 4(d − 4) + 4 for d ≥ 4. `payload` starts at the table. Returns false when the
// part number is out of range or the table is cut off.
bool decodePresetPart(ByteSpan payload, int part, ConfigMap& image);

// The configuration stored in a block of id 500.
GlobalConfig configFromBlock(ByteSpan block);

} // namespace zax
