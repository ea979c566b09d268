#pragma once
// A state named on the command line: a device (its live state), a backup (its current preset and
// configuration) or a preset file (one preset's channels, no configuration).

#include "cli/CliCommand.h"
#include "cli/DeviceSession.h"
#include "protocol/DeviceBlocks.h"
#include "protocol/ParameterImage.h"

#include <optional>
#include <string>

namespace zax::cli {

enum class OperandKind { Device, Backup, Preset };

// A name ending in .zax or .preset is a file of that kind; another existing path is told by its
// size; everything else names a device (address, MAC address or name).
OperandKind operandKind(const QString& operand);

struct OperandState {
    OperandKind kind = OperandKind::Device;
    ConfigMap image;
    std::optional<GlobalConfig> config; // none for a preset file
    std::string mac;                    // the device's, as it answered the search; empty for a file
};

// Reads the state `operand` names, linking to a device for as long as the read takes; nullopt
// after the reason was printed ("zaxctl WHO: …").
std::optional<OperandState> readOperand(const QString& operand, const QString& who, const OnlineOptions& online,
                                        CliIo& io);

} // namespace zax::cli
