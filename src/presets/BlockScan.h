#pragma once
// Finding the current blocks in a flash image. The device never rewrites a block in place: it
// writes a new copy with a greater sequence number into a free slot, so a flash image may hold
// several generations of the same preset section and the scan keeps the newest sound one.

#include "presets/FlashMap.h"
#include "presets/ParamBlock.h"
#include "protocol/Bytes.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <optional>

namespace zax {

struct BlockRef {
    int slot = 0;              // 0…42
    std::int32_t sequence = 0;
    bool operator==(const BlockRef&) const = default;
};

struct BlockScan {
    // index (preset − 1) × 4 + section
    std::array<std::optional<BlockRef>, kPresetCount * kSectionsPerPreset> sections{};
    std::optional<BlockRef> config;

    const std::optional<BlockRef>& section(int preset, int section) const
    {
        return sections[static_cast<std::size_t>((preset - 1) * kSectionsPerPreset + section)];
    }
};

// The 2,048 bytes of slot `slot` of a flash image; empty when the image does not hold it whole.
ByteSpan slotBytes(ByteSpan flash, int slot);

// Preset blocks (ids 11…83 with section < 4) count only when their checksum holds; the
// configuration block (id 500) is taken without a checksum test. Of two candidates the greater
// sequence (compared as signed) wins, and on a tie the lower slot.
BlockScan scanBlocks(ByteSpan flash);

// Preset `preset` as the image stores it: the default preset overlaid with every section the
// scan found.
ConfigMap decodePreset(int preset, ByteSpan flash, const BlockScan& scan);

} // namespace zax
