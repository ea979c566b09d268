#pragma once
// The package lists of the flash transfers: the backup's page requests, the restore of a
// backup image and the load of a preset file into a linked device. The link sends them one at a
// time in list order; these functions only build them.

#include "presets/BackupImage.h"
#include "protocol/Bytes.h"
#include "protocol/Packages.h"

#include <vector>

namespace zax {

// 114 save requests for pages 0x08023800 … 0x0803FC00, ascending, to port 908, length 38.
std::vector<TPackage> buildBackupRequests();

// Payload of load part `part` (0…7) from a preset block: the block's field table as stored
// (8 + 4N bytes) followed by records 0–3 (even parts) or 4–7 (odd parts) of the stored stride.
// Bytes beyond the block are not read; the payload is cut to the package's 1,024 bytes.
Bytes sectionPartPayload(ByteSpan block, int part);

// Restore of a backup image: package 128 with the header's configuration, then for p = 1…8 and
// k = 0…7 package 128 + p part k whenever the image holds a block for preset p section k ÷ 2,
// then package 137 with the last mark. All to port 907, length 1,066. `config` is the
// configuration to send (the header's with the restored file name, see restoredConfig).
std::vector<TPackage> buildRestorePackages(const BackupImage& image, const GlobalConfig& config);

// Load of a preset file into preset `preset` (1…8) of a linked device: package 128 + p parts
// 0…7 from the file's blocks by position, then package 137 without payload; no package carries
// the last mark, so the link stays up. Empty when the file is shorter than 8,192 bytes.
std::vector<TPackage> buildPresetLoadPackages(int preset, ByteSpan presetFile);

} // namespace zax
