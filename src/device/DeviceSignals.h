#pragma once
// What the simulated device measures: its identity block with the hardware table and supply
// limits, and the status of every keep-alive answer (meters that move with a test signal through
// faders, matrix and mutes, compressor indications, running time, supply readings).

#include "device/DeviceOptions.h"
#include "protocol/DeviceModel.h"

#include <cstdint>

namespace zax::device {

DeviceInfoBlock makeInfoBlock(const DeviceOptions& o);

// Status at `runningMs` since power-on; the change id and preset byte are the caller's.
NotStorageCmd makeStatus(const DeviceModel& model, const DeviceOptions& o, std::int64_t runningMs);

// Nominal value of supply rail 0…20 (mV for 0…15, negative for the "x" rails; mA for 16…20).
double nominalSupply(int rail);

} // namespace zax::device
