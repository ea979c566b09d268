#pragma once
// Whether the parameter area of a backup image can be trusted. Every preset block carries a
// checksum, so a flipped byte or a stretch of foreign bytes shows there; the event log and the
// MAC pages carry none, and an image whose blocks are damaged cannot vouch for them either. A
// restore of a damaged image would quietly send older generations or defaults in place of what
// the file was meant to hold, so it is refused whole.

#include "presets/ParamBlock.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zax {

// A slot that holds neither free flash (erased 0xFF or zeroed) nor a sound block.
struct SkippedBlock {
    int slot = 0;
    std::uint32_t id = 0; // as read; in a damaged block it may be damaged too (identifyBlock names it)
    BlockFault fault = BlockFault::Checksum;
    bool operator==(const SkippedBlock&) const = default;
};

struct BackupCheck {
    std::vector<SkippedBlock> skipped;
    // Presets the configuration offers of which the image stores no sound section.
    std::vector<int> emptyPresets;
    // The slot of the newest configuration block when the header's configuration differs from
    // it: a backup read from a device copies that block into the header.
    std::optional<int> configDiffers;

    bool sound() const { return skipped.empty() && emptyPresets.empty() && !configDiffers; }
};

// Checks the 43 parameter slots of `flash` and the configuration `headerConfig` of its header.
// Preset blocks must pass checkPresetBlock; configuration blocks are taken without a checksum, as
// the block scan takes them; a block of an id this program does not know is left alone when its
// checksum holds.
BackupCheck checkBackupBlocks(ByteSpan flash, const GlobalConfig& headerConfig);

} // namespace zax
