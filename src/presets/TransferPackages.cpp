/*
 * Builds the package lists of backup, restore and preset load. Each load part is cut out of a
 * stored block by sectionPartPayload, so a block travels as two parts that each repeat its field
 * table. Restore picks blocks from a scan of the backup's flash; preset load picks them by
 * position in the file.
 */
#include "presets/TransferPackages.h"

#include "presets/PresetFile.h"
#include "protocol/Message.h"

#include <algorithm>

namespace zax {

std::vector<TPackage> buildBackupRequests()
{
    std::vector<TPackage> list;
    list.reserve(kBackupPages);
    // Page i starts at kFlashBase + i × kFlashPageSize, so the requests ascend page by page.
    for (int i = 0; i < kBackupPages; ++i)
        list.push_back(TPackage::bytes(buildSaveRequest(kFlashBase + static_cast<std::uint32_t>(i * kFlashPageSize)),
                                       kBackupPort));
    return list;
}

Bytes sectionPartPayload(ByteSpan block, int part)
{
    Bytes payload;
    // A block too short to hold the body's field count and stride yields an empty payload.
    if (block.size() < kBlockBodyOffset + 8)
        return payload;
    const ByteSpan body = block.subspan(kBlockBodyOffset);
    const std::uint64_t n = readU32(body, 0);
    // Both are widened to 64 bits, so 8 + 4N and the offsets below cannot overflow for any 32-bit
    // values.
    const std::uint64_t stride = readU32(body, 4);
    // Appends body bytes [from, from + len), clipped to the body.
    auto append = [&](std::uint64_t from, std::uint64_t len) {
        if (from >= body.size())
            return;
        const std::uint64_t end = std::min<std::uint64_t>(from + len, body.size());
        payload.insert(payload.end(), body.begin() + static_cast<std::ptrdiff_t>(from),
                       body.begin() + static_cast<std::ptrdiff_t>(end));
    };
    const std::uint64_t tableSize = 8 + 4 * n;
    const std::uint64_t half = static_cast<std::uint64_t>(kRecordsPerSection / 2);
    append(0, tableSize);
    // Example: N = 10, stride 100: the table is 48 bytes, part 3 (odd) adds body bytes 448 … 847,
    // part 2 adds bytes 48 … 447.
    append(tableSize + (part % 2) * half * stride, half * stride);
    if (payload.size() > kLoadPayloadSize)
        payload.resize(kLoadPayloadSize);
    return payload;
}

std::vector<TPackage> buildRestorePackages(const BackupImage& image, const GlobalConfig& config)
{
    std::vector<TPackage> list;
    list.push_back(TPackage::bytes(buildLoadPackage(kLoadConfigPackage, 0, config.bytes), kRestorePort));
    const BlockScan scan = scanBlocks(image.flash());
    for (int p = 1; p <= kPresetCount; ++p)
        for (int k = 0; k < 2 * kSectionsPerPreset; ++k)
            if (const auto& ref = scan.section(p, k / 2)) {
                const Bytes payload = sectionPartPayload(slotBytes(image.flash(), ref->slot), k);
                list.push_back(TPackage::bytes(
                    buildLoadPackage(kLoadConfigPackage + static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(k), payload),
                    kRestorePort));
            }
    list.push_back(TPackage::bytes(buildLoadPackage(kLoadEndPackage, 0, {}), kRestorePort, kLastPackageMark));
    return list;
}

std::vector<TPackage> buildPresetLoadPackages(int preset, ByteSpan presetFile)
{
    std::vector<TPackage> list;
    // A longer file is accepted; only its first 8,192 bytes are used.
    if (presetFile.size() < kPresetFileSize || preset < 1 || preset > kPresetCount)
        return list;
    for (int k = 0; k < 2 * kSectionsPerPreset; ++k) {
        const ByteSpan block = presetFile.subspan(static_cast<std::size_t>(k / 2) * kParamBlockSize, kParamBlockSize);
        list.push_back(TPackage::bytes(buildLoadPackage(kLoadConfigPackage + static_cast<std::uint32_t>(preset),
                                                        static_cast<std::uint32_t>(k), sectionPartPayload(block, k)),
                                       kRestorePort));
    }
    list.push_back(TPackage::bytes(buildLoadPackage(kLoadEndPackage, 0, {}), kRestorePort));
    return list;
}

} // namespace zax
