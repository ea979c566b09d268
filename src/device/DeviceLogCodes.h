#pragma once
// Event-log codes the simulated device writes into its flash.

#include <cstdint>

namespace zax::device {

enum LogCode : std::uint16_t {
    kPowerOff = 1,
    kPresetSaved = 3,
    kSavedAtPowerDown = 4,
    kInputOverload = 5,
    kFlashWriteError = 7,
    kHostRestart = 8, // parameter: 0 reboot, 1 presets cleared, 2 factory reset
    kSavingFinished = 9,
    kImportExport = 16,
    kSync1 = 20, // 20…23: a time synchronisation, marker then the 48-bit calendar time
    kClockCalibration = 32,
    kPowerOn = 40,
};

} // namespace zax::device
