#pragma once
// The content of a whole-device backup file (`BackupImage`, 133,560 bytes): a 2,488-byte
// `BackupHeader` with the configuration, the identity block and the device's firmware version,
// CPU identifier and MAC address, then the device's flash from 0x08023800 (presets, event log,
// MAC records, serial number).

#include "presets/BackupCheck.h"
#include "presets/BlockScan.h"
#include "presets/FlashMap.h"
#include "protocol/Bytes.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/DeviceModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zax {

inline constexpr std::size_t kBackupHeaderSize = 2488;
inline constexpr std::size_t kBackupFileSize = kBackupHeaderSize + kFlashImageSize; // 133,560
inline constexpr std::uint32_t kBackupFormatVersion = 3;

// Header field offsets.
namespace bh {
inline constexpr std::size_t config = 0, info = 984, formatVersion = 1424, firmwareVersion = 1428, cpuId = 1432,
                             mac = 1444;
}

struct BackupHeader {
    GlobalConfig config;
    DeviceInfoBlock info;            // CPU identifier in clear
    std::uint32_t formatVersion = kBackupFormatVersion;
    std::uint32_t firmwareVersion = 0; // shown most significant byte first, "a.b.c.d"
    std::array<std::uint32_t, 3> cpuId{};
    std::array<std::uint8_t, 6> mac{}; // transmission order
    bool operator==(const BackupHeader&) const = default;
};

class BackupImage {
public:
    BackupImage() : m_bytes(kBackupFileSize, 0) {}
    // The first 133,560 bytes of `file`; nullopt when it is shorter.
    static std::optional<BackupImage> fromBytes(ByteSpan file);

    const Bytes& bytes() const { return m_bytes; }
    BackupHeader header() const;
    // Writes the header's fields; the reserved header bytes are left as they are.
    void setHeader(const BackupHeader& h);
    std::uint32_t formatVersion() const { return readU32(m_bytes, bh::formatVersion); }

    ByteSpan flash() const { return ByteSpan(m_bytes).subspan(kBackupHeaderSize); }
    MutableByteSpan flash() { return MutableByteSpan(m_bytes).subspan(kBackupHeaderSize); }

    // Copies one 1,024-byte page read from the device to its place; false when the address is not
    // a page of the image.
    bool storePage(std::uint32_t address, ByteSpan page);

    ByteSpan logRing() const { return flash().subspan(flashOffset(kLogRingAddress), kLogRingSize); }
    ByteSpan macPages() const { return flash().subspan(flashOffset(kMacPageAddress1), kMacPagesSize); }
    // Zero-terminated strings of the device (device code page), at most 84 bytes each.
    std::string serialNumber() const;
    std::string configFilename() const;

    bool operator==(const BackupImage&) const = default;

private:
    Bytes m_bytes;
};

// The configuration used when an image holds no configuration block: block size 984, current
// preset 1, preset 1 available, everything else zero.
GlobalConfig defaultGlobalConfig();

// ---- reading a file ----------------------------------------------------------------------

// NoBlocks: the parameter area holds neither a configuration block nor a sound preset block, as
// in a blank or zeroed file with a valid header; restoring it would send nothing but the header.
// Damaged: the image fails its checks (BackupCheck): blocks that would be skipped, an offered
// preset without a sound section, or a header that is not the image's configuration.
enum class BackupFileError { None, TooShort, WrongVersion, NoBlocks, Damaged };

struct BackupFileRead {
    BackupImage image;           // valid when error is None; as read when Damaged, for a report
    BackupFileError error = BackupFileError::None;
    std::uint32_t version = 0;   // the version found, for the message
    BackupCheck check;           // what makes a Damaged image unsound
};

// The first 133,560 bytes of a file. Shorter files, format versions other than 3, images without
// any configuration or preset block and damaged images are refused.
BackupFileRead readBackupFile(ByteSpan file);
// Whether some slot of the flash image holds a configuration block or a sound preset block.
bool holdsParameterBlocks(ByteSpan flash);

// ---- writing a backup --------------------------------------------------------------------

// Backup without a link: stores the live image into the current preset's slot and the current
// preset number into the configuration (both in `model`), then returns the image: the header
// carries the configuration and identity block with format version 3 (firmware version, CPU
// identifier and MAC zero), and presets 1–8 fill slots 0–31 as blocks of sequence 1. The log
// ring and MAC pages read as erased; the rest of the flash image is zero.
BackupImage makeOfflineBackup(DeviceModel& model);

// Start of a backup read from a device: an empty flash image under a header of the device.
BackupImage beginDeviceBackup(const DeviceInfoBlock& info, std::uint32_t firmwareVersion,
                              const std::array<std::uint32_t, 3>& cpuId, const std::array<std::uint8_t, 6>& mac);
// End of a backup read: the newest configuration block of the image goes into the header, or
// the default configuration when the image holds none.
void finishDeviceBackup(BackupImage& image);

// ---- restoring ---------------------------------------------------------------------------

// The configuration of a restore: the header's, with the file-name field set to "l" and the
// first eight bytes of `fileName` (the file's name without its folder, device code page).
GlobalConfig restoredConfig(const BackupImage& image, std::string_view fileName);

// Restore into the application: the configuration replaced and presets 1–8 decoded from the
// flash image into the preset store.
void restoreIntoModel(const BackupImage& image, std::string_view fileName, DeviceModel& model);

// The offline viewer's extra step: the configuration's current preset becomes the current preset
// (when it is 1…8) and its image the live one; the identity block is taken from the header.
// Runs after restoreIntoModel.
void openOffline(const BackupImage& image, DeviceModel& model);

} // namespace zax
