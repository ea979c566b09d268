#pragma once
// The simulated device's flash: parameter blocks of its presets and configuration, the event
// log ring with its write position, the MAC pages and the serial-number and file-name strings,
// laid out at the device's addresses. The state file is this image as a backup file, so a
// simulator's state can be opened by the console's viewer and by "zaxctl backup inspect".

#include "presets/BackupImage.h"
#include "protocol/DeviceModel.h"

#include <array>
#include <cstdint>
#include <string>

namespace zax::device {

class DeviceFlash {
public:
    DeviceFlash();

    // Writes presets 1…8 and the configuration as blocks; a block whose content changed gets the
    // next sequence number, as the device writes a new generation rather than rewriting in place.
    void storeParameters(const DeviceModel& model);
    // Loads presets 1…8 and the configuration found in the image into `model`.
    void loadParameters(DeviceModel& model) const;

    // Event log.
    void appendLog(std::uint32_t runningTenths, std::uint16_t code, std::uint16_t parameter);
    std::uint32_t writePosition() const { return m_writePosition; }
    void setWritePosition(std::uint32_t p) { m_writePosition = p; }
    int logCount() const;

    void setMacRecord(int index, const std::array<std::uint8_t, 6>& mac); // 0…255
    void setStrings(const std::string& serial, const std::string& configFilename);

    // One 1,024-byte page at a device address (zeros outside the image).
    Bytes page(std::uint32_t address) const;

    BackupImage& image() { return m_image; }
    const BackupImage& image() const { return m_image; }

private:
    BackupImage m_image;
    std::uint32_t m_writePosition;
};

} // namespace zax::device
