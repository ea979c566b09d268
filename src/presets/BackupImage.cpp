/*
 * Builds, reads and restores whole-device backup images: one fixed-size byte buffer with the
 * header fields at the bh offsets and the flash image after them. Reading a file checks the
 * length, then the format version, then whether any usable parameter block exists, then runs the
 * BackupCheck checks. A device backup is begun with beginDeviceBackup, filled through storePage,
 * and closed with finishDeviceBackup, which puts the configuration found in the pages into the
 * header. A restore runs restoreIntoModel and, for the offline viewer, openOffline afterwards,
 * which reads the configuration restoreIntoModel placed in the model.
 */
#include "presets/BackupImage.h"

#include "protocol/Packages.h"
#include "protocol/ValueCodec.h"

#include <algorithm>

namespace zax {

std::optional<BackupImage> BackupImage::fromBytes(ByteSpan file)
{
    // Longer input is accepted: only the first kBackupFileSize bytes are kept and the rest is
    // ignored.
    if (file.size() < kBackupFileSize)
        return std::nullopt;
    BackupImage img;
    std::copy_n(file.begin(), kBackupFileSize, img.m_bytes.begin());
    return img;
}

BackupHeader BackupImage::header() const
{
    BackupHeader h;
    std::copy_n(m_bytes.begin() + bh::config, kGlobalConfigSize, h.config.bytes.begin());
    std::copy_n(m_bytes.begin() + bh::info, kDeviceInfoSize, h.info.bytes.begin());
    h.formatVersion = readU32(m_bytes, bh::formatVersion);
    h.firmwareVersion = readU32(m_bytes, bh::firmwareVersion);
    // cpuId is three consecutive 32-bit words at 1432, 1436 and 1440, ending at 1444 where the MAC
    // starts.
    for (std::size_t i = 0; i < 3; ++i)
        h.cpuId[i] = readU32(m_bytes, bh::cpuId + 4 * i);
    std::copy_n(m_bytes.begin() + bh::mac, 6, h.mac.begin());
    return h;
}

void BackupImage::setHeader(const BackupHeader& h)
{
    // Writes the same offsets header() reads, so header() after setHeader(h) gives back h's
    // fields.
    std::copy(h.config.bytes.begin(), h.config.bytes.end(), m_bytes.begin() + bh::config);
    std::copy(h.info.bytes.begin(), h.info.bytes.end(), m_bytes.begin() + bh::info);
    writeU32(m_bytes, bh::formatVersion, h.formatVersion);
    writeU32(m_bytes, bh::firmwareVersion, h.firmwareVersion);
    for (std::size_t i = 0; i < 3; ++i)
        writeU32(m_bytes, bh::cpuId + 4 * i, h.cpuId[i]);
    std::copy(h.mac.begin(), h.mac.end(), m_bytes.begin() + bh::mac);
}

bool BackupImage::storePage(std::uint32_t address, ByteSpan page)
{
    // The address < kFlashBase test comes first so the unsigned subtraction after it cannot wrap.
    // The page must be aligned and lie wholly inside the image, so kFlashBase + kFlashImageSize is
    // refused. A page shorter than kFlashPageSize is refused, and bytes beyond it are ignored.
    if (address < kFlashBase || (address - kFlashBase) % kFlashPageSize != 0
        || address - kFlashBase + kFlashPageSize > kFlashImageSize || page.size() < kFlashPageSize)
        return false;
    std::copy_n(page.begin(), kFlashPageSize, flash().begin() + flashOffset(address));
    return true;
}

namespace {

std::string flashText(ByteSpan flash, std::uint32_t address)
{
    // Reads at most kFlashTextMax (84) bytes from the address's offset in the flash image.
    return readText(flash, flashOffset(address), kFlashTextMax);
}

} // namespace

std::string BackupImage::serialNumber() const
{
    return flashText(flash(), kSerialAddress);
}

std::string BackupImage::configFilename() const
{
    return flashText(flash(), kConfigFilenameAddress);
}

GlobalConfig defaultGlobalConfig()
{
    GlobalConfig c;
    // The block size field is set to kGlobalConfigSize, and preset 1 is both current and marked
    // available.
    c.setBlockSize(static_cast<std::uint16_t>(kGlobalConfigSize));
    c.setCurrentPreset(1);
    c.setAvailablePreset(1, true);
    return c;
}

BackupFileRead readBackupFile(ByteSpan file)
{
    BackupFileRead r;
    auto img = BackupImage::fromBytes(file);
    if (!img) {
        r.error = BackupFileError::TooShort;
        return r;
    }
    // The version is recorded before it is tested, so a WrongVersion result can still name the
    // version found.
    r.version = img->formatVersion();
    if (r.version != kBackupFormatVersion) {
        r.error = BackupFileError::WrongVersion;
        return r;
    }
    // Tested before the full check, so a blank or zeroed image is reported as NoBlocks rather than
    // Damaged.
    if (!holdsParameterBlocks(img->flash())) {
        r.error = BackupFileError::NoBlocks;
        return r;
    }
    // The header's configuration is passed so the check can compare it with the configuration the
    // image's blocks hold.
    r.check = checkBackupBlocks(img->flash(), img->header().config);
    if (!r.check.sound())
        r.error = BackupFileError::Damaged;
    // A Damaged image is still moved into the result for the report; only the three earlier errors
    // return a default image.
    r.image = std::move(*img);
    return r;
}

bool holdsParameterBlocks(ByteSpan flash)
{
    for (int slot = 0; slot < kParamSlots; ++slot) {
        const ByteSpan b = slotBytes(flash, slot);
        if (!b.empty() && (checkPresetBlock(b) == BlockFault::None || checkConfigBlock(b) == BlockFault::None))
            return true;
    }
    return false;
}

BackupImage makeOfflineBackup(DeviceModel& model)
{
    // Live edits are stored into the current preset first so the image includes them; this changes
    // the model as well as producing the image.
    const int current = model.currentPreset();
    model.storeLiveInto(current);
    model.config.setCurrentPreset(static_cast<std::uint8_t>(current));

    BackupImage img;
    BackupHeader h;
    h.config = model.config;
    h.info = model.info;
    img.setHeader(h);
    // No log or MAC records are known off line: those pages are written as erased flash reads
    // (0xFF), so that opening the file shows an empty log instead of 2,304 all-zero entries.
    auto erased = img.flash().subspan(flashOffset(kLogRingAddress), kLogRingSize + kMacPagesSize);
    std::fill(erased.begin(), erased.end(), 0xFF);
    int slot = 0;
    // slot counts across both loops, so preset p, section s lands in slot (p − 1) × 4 + s. For
    // example, preset 2, section 1 goes to slot 5, at byte 5 × kParamBlockSize of the flash image.
    for (int p = 1; p <= kPresetCount; ++p)
        for (int s = 0; s < kSectionsPerPreset; ++s, ++slot) {
            const ParamBlock b = ParamBlock::encodePreset(model.preset(p), p, s);
            std::copy(b.bytes.begin(), b.bytes.end(), img.flash().begin() + slot * static_cast<std::ptrdiff_t>(kParamBlockSize));
        }
    return img;
}

BackupImage beginDeviceBackup(const DeviceInfoBlock& info, std::uint32_t firmwareVersion,
                              const std::array<std::uint32_t, 3>& cpuId, const std::array<std::uint8_t, 6>& mac)
{
    // The config block keeps its default here; finishDeviceBackup fills it after the pages are
    // stored.
    BackupImage img;
    BackupHeader h;
    h.info = info;
    h.firmwareVersion = firmwareVersion;
    h.cpuId = cpuId;
    h.mac = mac;
    img.setHeader(h);
    return img;
}

void finishDeviceBackup(BackupImage& image)
{
    // Call only after every page has been stored: the newest configuration block found in the
    // pages becomes the header's configuration, or the default when none is found.
    const BlockScan scan = scanBlocks(image.flash());
    BackupHeader h = image.header();
    h.config = scan.config ? configFromBlock(slotBytes(image.flash(), scan.config->slot)) : defaultGlobalConfig();
    image.setHeader(h);
}

GlobalConfig restoredConfig(const BackupImage& image, std::string_view fileName)
{
    GlobalConfig c = image.header().config;
    // "l" marks a configuration loaded from a file. The whole 10-byte field is rewritten so that
    // no stale byte of a longer earlier name trails the new one.
    std::string text = "l";
    // For example, fileName "studio_a" gives the field text "lstudio_a".
    text += cutText(fileName, 8);
    c.setFilename(text);
    return c;
}

void restoreIntoModel(const BackupImage& image, std::string_view fileName, DeviceModel& model)
{
    model.config = restoredConfig(image, fileName);
    // The flash is scanned once for all presets. A preset with no section found comes back as
    // decodePreset's default preset.
    const BlockScan scan = scanBlocks(image.flash());
    for (int p = 1; p <= kPresetCount; ++p)
        model.preset(p) = decodePreset(p, image.flash(), scan);
}

void openOffline(const BackupImage& image, DeviceModel& model)
{
    // Relies on model.config set by restoreIntoModel. The current preset is then read back from
    // the model rather than from the config, so the preset the model accepted is the one loaded.
    model.setCurrentPreset(model.config.currentPreset());
    model.loadLiveFrom(model.currentPreset());
    model.info = image.header().info;
}

} // namespace zax
