#pragma once
// The event codes of the device's event log, as the device writes them and the diagnostics list
// reads them. One table for the simulated device, the log decoding and the texts.

#include <cstdint>

namespace zax {

enum EventCode : std::uint16_t {
    kEventPowerOff = 1,
    kEventPresetSaved = 3,
    kEventSavedAtPowerDown = 4,
    kEventInputOverload = 5,
    kEventOutputOverload = 6,
    kEventFlashWriteError = 7,
    kEventHostRestart = 8,
    kEventSavingFinished = 9,
    kEventNetworkChipWarning = 11,
    kEventMacLogOverflow = 12,
    kEventDspMismatch = 14,
    kEventLedChipError = 15,
    kEventImportExport = 16,
    kEventMacAddressSet = 17,
    kEventConverterMismatch = 18,
    kEventHourlyMark = 19,
    kEventSync1 = 20,
    kEventSync2 = 21,
    kEventSync3 = 22,
    kEventSync4 = 23,
    kEventTransferTimeout = 24,
    kEventPhantomMismatch = 25,
    kEventWatchdog = 27,
    kEventPowerDownSaveError = 28,
    kEventNetworkChipVersion = 29,
    kEventUpgradeDate = 30,
    kEventUpgradeTime = 31,
    kEventClockCalibration = 32,
    kEventSupplyAboveLimit = 33,
    kEventSupplyBelowLimit = 34,
    kEventTaskTooLong = 35,
    kEventTaskQueueNull = 36,
    kEventLogWriteFailed = 37,
    kEventNetworkSendError = 38,
    kEventRamCheckError = 39,
    kEventPowerOn = 40,
    kEventStackOverflow = 41,
    kEventTransferCount = 42,
    kEventSpiReentry = 43,
    kEventEqCoefficientError = 44,
    kEventPowerDownSaveTime = 45,
};

} // namespace zax
