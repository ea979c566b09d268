#include "presets/ParamBlock.h"

#include <algorithm>

namespace zax {

void ParamBlock::seal()
{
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
    for (int r = 0; r < kRecordsPerSection; ++r) {
        const ByteSpan rec = recordBytes(image, kind, sectionFirstChannel(section) + r);
        std::copy(rec.begin(), rec.end(), b.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += rec.size();
    }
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
    const int half = kRecordsPerSection / 2;
    return mapRecords(payload, part < 4 ? RecordKind::Input : RecordKind::Output, 1 + half * (part % 4), half, image);
}

GlobalConfig configFromBlock(ByteSpan block)
{
    GlobalConfig c;
    if (block.size() <= kBlockBodyOffset)
        return c;
    const std::size_t n = std::min(kGlobalConfigSize, block.size() - kBlockBodyOffset);
    std::copy_n(block.begin() + kBlockBodyOffset, n, c.bytes.begin());
    return c;
}

} // namespace zax
