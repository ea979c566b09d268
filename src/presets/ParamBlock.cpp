/*
 * Encodes and checks the parameter blocks of the flash image: a signed sequence at byte 0, a block
 * id at byte 4, a checksum byte, and a body from kBlockBodyOffset. A preset block body is the
 * built-in field table for the section's record kind followed by kRecordsPerSection records. A
 * configuration block body is the raw GlobalConfig. Decoding goes through mapRecords, so bodies
 * written with another table layout are mapped by field index. The check functions report the
 * first fault found in a fixed order of tests.
 */
#include "presets/ParamBlock.h"

#include <algorithm>

namespace zax {

void ParamBlock::seal()
{
    // The checksum byte is zeroed first so its old value does not enter the sum. It is then set to
    // 0x100 minus the sum, truncated to 8 bits, so a sum ending in 0x3A gives 0xC6.
    bytes[kBlockChecksumOffset] = 0;
    bytes[kBlockChecksumOffset] = static_cast<std::uint8_t>(0x100 - byteSum(bytes));
}

ParamBlock ParamBlock::encodePreset(const ConfigMap& image, int preset, int section, std::int32_t sequence)
{
    ParamBlock b;
    writeI32(b.bytes, 0, sequence);
    writeU32(b.bytes, 4, presetBlockId(preset, section));
    const RecordKind kind = sectionKind(section);
    const FieldTable& table = builtinTable(kind);
    table.encodeInto(MutableByteSpan(b.bytes).subspan(kBlockBodyOffset));
    std::size_t at = kBlockBodyOffset + table.encodedSize();
    // Records are packed back to back at their own sizes right after the table, for
    // kRecordsPerSection channels from sectionFirstChannel(section).
    for (int r = 0; r < kRecordsPerSection; ++r) {
        const ByteSpan rec = recordBytes(image, kind, sectionFirstChannel(section) + r);
        std::copy(rec.begin(), rec.end(), b.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += rec.size();
    }
    // Sealed only after every byte is in place, since any later write would spoil the checksum.
    b.seal();
    return b;
}

ParamBlock ParamBlock::encodeConfig(const GlobalConfig& config, std::int32_t sequence)
{
    ParamBlock b;
    writeI32(b.bytes, 0, sequence);
    writeU32(b.bytes, 4, kConfigBlockId);
    std::copy(config.bytes.begin(), config.bytes.end(), b.bytes.begin() + kBlockBodyOffset);
    b.seal();
    return b;
}

bool decodeSection(ByteSpan block, int section, ConfigMap& image)
{
    if (block.size() < kBlockBodyOffset)
        return false;
    return mapRecords(block.subspan(kBlockBodyOffset), sectionKind(section), sectionFirstChannel(section),
                      kRecordsPerSection, image);
}

bool decodePresetPart(ByteSpan payload, int part, ConfigMap& image)
{
    if (part < 0 || part >= 2 * kSectionsPerPreset)
        return false;
    // A preset-read answer arrives as 8 parts of half a section each: parts 0–3 are inputs and 4–7
    // are outputs, starting at channel 1 + half × (part % 4). So part 5 maps outputs from channel
    // 1 + half onwards.
    const int half = kRecordsPerSection / 2;
    return mapRecords(payload, part < 4 ? RecordKind::Input : RecordKind::Output, 1 + half * (part % 4), half, image);
}

bool fieldTableFitsBlock(const FieldTable& table)
{
    // The records must fit in the body after the table; the product is taken in 64 bits so a huge
    // stride cannot wrap. Each present field needs a known size code, a nonzero count, and must
    // end within the stride.
    if (table.fields.empty() || table.stride == 0)
        return false;
    const std::uint64_t records = static_cast<std::uint64_t>(kRecordsPerSection) * table.stride;
    if (table.encodedSize() + records > kParamBlockSize - kBlockBodyOffset)
        return false;
    return std::ranges::all_of(table.fields, [&](const FieldEntry& f) {
        if (f.absent())
            return true;
        const bool knownSize = f.size == 1 || f.size == 2 || f.size == 4 || f.size == kBandElement;
        return knownSize && f.count > 0 && f.offset + f.length() <= table.stride;
    });
}

BlockIdentity identifyBlock(std::uint32_t id)
{
    if (id == kConfigBlockId)
        return {BlockIdentity::Kind::Configuration};
    // For example, id 73 is preset 7, section 3. Id 74 has section 4, which is out of range, so a
    // default BlockIdentity is returned.
    const std::uint32_t preset = id / 10, section = id % 10;
    if (preset < 1 || preset > static_cast<std::uint32_t>(kPresetCount) || section >= static_cast<std::uint32_t>(kSectionsPerPreset))
        return {};
    return {BlockIdentity::Kind::PresetSection, static_cast<int>(preset), static_cast<int>(section)};
}

BlockFault checkPresetBlock(ByteSpan block, int section)
{
    // The order of tests fixes which fault is reported: size and checksum, then blank (every byte
    // equal), then id, then field table. A negative section accepts any section id.
    if (block.size() != kParamBlockSize || !blockChecksumOk(block))
        return BlockFault::Checksum;
    if (std::ranges::all_of(block, [&](std::uint8_t v) { return v == block[0]; }))
        return BlockFault::Blank;
    const BlockIdentity held = identifyBlock(blockId(block));
    if (held.kind != BlockIdentity::Kind::PresetSection || (section >= 0 && held.section != section))
        return BlockFault::WrongId;
    const auto table = parseFieldTable(block.subspan(kBlockBodyOffset));
    if (!table || !fieldTableFitsBlock(*table))
        return BlockFault::FieldTable;
    return BlockFault::None;
}

BlockFault checkConfigBlock(ByteSpan block)
{
    // No checksum is tested for the configuration block; blank means the configuration part of the
    // body is one repeated byte.
    if (block.size() != kParamBlockSize || blockId(block) != kConfigBlockId)
        return BlockFault::WrongId;
    const ByteSpan config = block.subspan(kBlockBodyOffset, kGlobalConfigSize);
    if (std::ranges::all_of(config, [&](std::uint8_t v) { return v == config[0]; }))
        return BlockFault::Blank;
    return BlockFault::None;
}

GlobalConfig configFromBlock(ByteSpan block)
{
    GlobalConfig c;
    // A block too short for a body gives a default GlobalConfig. A partly cut body fills only the
    // bytes it holds.
    if (block.size() <= kBlockBodyOffset)
        return c;
    const std::size_t n = std::min(kGlobalConfigSize, block.size() - kBlockBodyOffset);
    std::copy_n(block.begin() + kBlockBodyOffset, n, c.bytes.begin());
    return c;
}

} // namespace zax
