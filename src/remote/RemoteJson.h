#pragma once
// What the remote API says of a device, as JSON: its identity and state, its fields' values both
// as the wire writes them and typed, its meters.

#include "link/DeviceActions.h"
#include "protocol/DeviceModel.h"
#include "protocol/ParameterImage.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <string_view>

namespace zax::remote {

// "-12.0dB" → {"value": -12.0, "unit": "dB"}; "on"/"off" → true/false; "4.09" → 4.09;
// "PARAMETRIC,100.0Hz,4.09,0.0dB" → {"type": …, "freq_hz": …, "q": …, "gain_db": …}; other text
// as it stands.
QJsonValue typedValue(std::string_view text);

// The channel counts the device reports, 1…16 each.
int inputCount(const DeviceModel& model);
int outputCount(const DeviceModel& model);

QJsonObject deviceObject(const DeviceModel& model, const link::DeviceActions& actions);
// Every field under `prefix` (wire form; empty: all) of the device's channels, master and
// configuration, without password fields.
QJsonObject parametersObject(const DeviceModel& model, std::string_view prefix);
// Peak levels in dBFS (null: no signal) and compressor reduction of the last status.
QJsonObject metersObject(const DeviceModel& model, const std::optional<NotStorageCmd>& status, bool compact);

} // namespace zax::remote
