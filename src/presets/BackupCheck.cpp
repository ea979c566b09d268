/*
 * Finds the reasons a backup image's parameter area cannot be trusted: damaged blocks in the
 * slots, offered presets with no stored sound section, and a header configuration that differs
 * from the newest configuration block. Each finding goes into its own field of BackupCheck.
 */
#include "presets/BackupCheck.h"

#include "presets/BlockScan.h"

#include <algorithm>

namespace zax {

namespace {

bool uniform(ByteSpan b, std::uint8_t value)
{
    // An empty span counts as uniform.
    return std::ranges::all_of(b, [&](std::uint8_t v) { return v == value; });
}

// Why the block in a slot cannot be used; nullopt for free flash, sound blocks and sound blocks
// of a kind this program does not know.
std::optional<BlockFault> slotFault(ByteSpan b)
{
    // Erased and zeroed slots are free flash, not faults.
    if (uniform(b, 0xFF) || uniform(b, 0x00))
        return std::nullopt;
    const std::uint32_t id = blockId(b);
    BlockFault fault = BlockFault::None;
    const BlockIdentity::Kind kind = identifyBlock(id).kind;
    if (kind == BlockIdentity::Kind::PresetSection)
        fault = checkPresetBlock(b);
    else if (kind == BlockIdentity::Kind::Configuration)
        fault = checkConfigBlock(b);
    else if (!blockChecksumOk(b))
        fault = BlockFault::Checksum;
    else if (uniform(b, b[0]))
        fault = BlockFault::Blank;
    if (fault == BlockFault::None)
        return std::nullopt;
    return fault;
}

} // namespace

BackupCheck checkBackupBlocks(ByteSpan flash, const GlobalConfig& headerConfig)
{
    BackupCheck check;
    for (int slot = 0; slot < kParamSlots; ++slot) {
        const ByteSpan b = slotBytes(flash, slot);
        // Slots past the end of the image come back empty, and the loop stops at the first of
        // them.
        if (b.empty())
            break;
        if (const auto fault = slotFault(b))
            check.skipped.push_back({slot, blockId(b), *fault});
    }
    const BlockScan scan = scanBlocks(flash);
    for (int p = 1; p <= kPresetCount; ++p) {
        // Preset p owns the kSectionsPerPreset entries that start at (p-1)*kSectionsPerPreset, so
        // preset 2 starts at index kSectionsPerPreset.
        const bool stored = std::ranges::any_of(scan.sections.begin() + (p - 1) * kSectionsPerPreset,
                                                scan.sections.begin() + p * kSectionsPerPreset,
                                                [](const auto& s) { return s.has_value(); });
        if (headerConfig.availablePreset(p) && !stored)
            check.emptyPresets.push_back(p);
    }
    // The comparison is made only when the scan found a configuration block; an image with none
    // never sets configDiffers.
    if (scan.config && configFromBlock(slotBytes(flash, scan.config->slot)) != headerConfig)
        check.configDiffers = scan.config->slot;
    return check;
}

} // namespace zax
