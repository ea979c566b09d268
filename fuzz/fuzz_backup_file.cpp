// Any file opened as a backup, as the console opens one off line and as the simulator loads its
// saved state. A file that loads gives the same presets and configuration when this program
// writes it again and reads it back, the same presets to the simulator, and restore packages of
// the format's size.

#include "FuzzInput.h"

#include "admin/LogFile.h"
#include "admin/LogRows.h"
#include "device/DeviceEngine.h"
#include "presets/BackupImage.h"
#include "presets/TransferPackages.h"
#include "protocol/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zax;
    using namespace zax::fuzz;
    const ByteSpan file(data, size);
    const BackupFileRead r = readBackupFile(file);
    if (size < kBackupFileSize) {
        ZAX_FUZZ_CHECK(r.error == BackupFileError::TooShort);
        return 0;
    }
    ZAX_FUZZ_CHECK(r.version == readU32(file, bh::formatVersion));
    if (r.error != BackupFileError::None) {
        // Another format version, or an image of this version whose parameter area holds no block.
        ZAX_FUZZ_CHECK((r.error == BackupFileError::WrongVersion && r.version != kBackupFormatVersion)
                       || (r.error == BackupFileError::NoBlocks && r.version == kBackupFormatVersion));
        return 0;
    }
    const BackupImage& image = r.image;
    ZAX_FUZZ_CHECK(std::equal(image.bytes().begin(), image.bytes().end(), file.begin()));
    ZAX_FUZZ_CHECK(image.serialNumber().size() <= kFlashTextMax && image.configFilename().size() <= kFlashTextMax);

    // Opened off line.
    DeviceModel model;
    restoreIntoModel(image, "site.bak", model);
    openOffline(image, model);
    EventLog log;
    log.loadImage(image.logRing(), image.macPages());
    for (const LogRow& row : eventLogRows(log, formatCalendarFixed, [](const std::string&) { return std::string(); }))
        (void)logFileLine(row);

    // Restored into a device.
    const auto packages = buildRestorePackages(image, model.config);
    ZAX_FUZZ_CHECK(packages.size() >= 2 && packages.size() <= 2 + 8 * 8);
    for (std::size_t k = 0; k < packages.size(); ++k) {
        ZAX_FUZZ_CHECK(packages[k].payload.size() == kLoadPackageSize && packages[k].port == kRestorePort);
        const auto info = parseLoadPackage(packages[k].payload);
        ZAX_FUZZ_CHECK(info.has_value());
        ZAX_FUZZ_CHECK((k == 0) == (info->package == kLoadConfigPackage));
        ZAX_FUZZ_CHECK((k + 1 == packages.size()) == (packages[k].lastMark == kLastPackageMark));
    }

    // Written again by this program and read back.
    const std::array<ConfigMap, kPresetCount> presets = model.presets;
    const BackupImage written = makeOfflineBackup(model);
    const BackupFileRead back = readBackupFile(written.bytes());
    ZAX_FUZZ_CHECK(back.error == BackupFileError::None);
    DeviceModel reread;
    restoreIntoModel(back.image, "site.bak", reread);
    ZAX_FUZZ_CHECK(reread.presets == presets);
    ZAX_FUZZ_CHECK(reread.config == model.config);

    // Loaded by the simulator as its saved state.
    const device::DeviceEngine engine(device::DeviceOptions{}, 800000000, file);
    for (int p = 1; p <= kPresetCount; ++p)
        ZAX_FUZZ_CHECK(engine.model().preset(p) == presets[static_cast<std::size_t>(p - 1)]);
    return 0;
}
