/*
 * Finds the newest copy of each preset section and of the configuration block in a flash image,
 * then rebuilds presets from them. scanBlocks walks the slots in order, and offer replaces a
 * candidate only on a strictly greater sequence, so on a tie the lower slot wins. decodePreset
 * then reads the slots the scan picked.
 */
#include "presets/BlockScan.h"

namespace zax {

ByteSpan slotBytes(ByteSpan flash, int slot)
{
    const std::size_t at = static_cast<std::size_t>(slot) * kParamBlockSize;
    // slot < 0 is tested first, so the wrapped value of a negative slot never decides the result.
    if (slot < 0 || slot >= kParamSlots || at + kParamBlockSize > flash.size())
        return {};
    return flash.subspan(at, kParamBlockSize);
}

namespace {

void offer(std::optional<BlockRef>& candidate, int slot, std::int32_t sequence)
{
    if (!candidate || sequence > candidate->sequence)
        candidate = BlockRef{slot, sequence};
}

} // namespace

BlockScan scanBlocks(ByteSpan flash)
{
    BlockScan scan;
    for (int slot = 0; slot < kParamSlots; ++slot) {
        const ByteSpan b = slotBytes(flash, slot);
        // The first slot the image cannot hold whole ends the scan, because later slots cannot fit
        // either.
        if (b.empty())
            break;
        const std::uint32_t id = blockId(b);
        // For example, id 23 is preset 2, section 3.
        const std::uint32_t p = id / 10, s = id % 10;
        if (p >= 1 && p <= kPresetCount && s < kSectionsPerPreset) {
            if (blockChecksumOk(b))
                offer(scan.sections[(p - 1) * kSectionsPerPreset + s], slot, blockSequence(b));
        } else if (id == kConfigBlockId) {
            offer(scan.config, slot, blockSequence(b));
        }
    }
    return scan;
}

ConfigMap decodePreset(int preset, ByteSpan flash, const BlockScan& scan)
{
    ConfigMap image = defaultPreset();
    for (int s = 0; s < kSectionsPerPreset; ++s)
        if (const auto& ref = scan.section(preset, s))
            decodeSection(slotBytes(flash, ref->slot), s, image);
    return image;
}

} // namespace zax
