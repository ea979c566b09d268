/*
 * Decides what a command-line operand names and reads its state into one OperandState. operandKind
 * sorts by file ending, then by the size of an existing path, and otherwise takes the text for a
 * device. readOperand loads a preset file whole, turns a backup into its image and configuration,
 * or opens a DeviceSession just long enough to copy the device's live image, configuration and MAC
 * address.
 */
#include "cli/StateOperand.h"

#include "cli/DeviceFiles.h"
#include "fleet/DeviceCompare.h"
#include "presets/PresetFile.h"

#include <QFileInfo>

namespace zax::cli {

OperandKind operandKind(const QString& operand)
{
    // The endings are checked first and case-insensitively, so "X.ZAX" is a backup even before it
    // is known whether the file exists.
    if (operand.endsWith(".zax", Qt::CaseInsensitive))
        return OperandKind::Backup;
    if (operand.endsWith(".preset", Qt::CaseInsensitive))
        return OperandKind::Preset;
    const QFileInfo f(operand);
    // Only text with a '/' is tried as a path: a bare name is always a device, even when a file of
    // that name sits in the current folder.
    if (operand.contains('/') && f.exists())
        return f.size() == static_cast<qint64>(kPresetFileSize) ? OperandKind::Preset : OperandKind::Backup;
    return OperandKind::Device;
}

std::optional<OperandState> readOperand(const QString& operand, const QString& who, const OnlineOptions& online,
                                        CliIo& io)
{
    switch (operandKind(operand)) {
    case OperandKind::Preset: {
        auto image = loadPreset(operand, who, io);
        if (!image)
            return std::nullopt;
        // A preset file carries no configuration, so the config stays nullopt.
        return OperandState{OperandKind::Preset, std::move(*image), std::nullopt, {}};
    }
    case OperandKind::Backup: {
        const auto backup = loadBackup(operand, who, io);
        if (!backup)
            return std::nullopt;
        fleet::DeviceState state = fleet::stateOfBackupImage(*backup);
        return OperandState{OperandKind::Backup, std::move(state.image), std::move(state.config), {}};
    }
    case OperandKind::Device: {
        // The session lives only in this case and closes on return, after the live image and
        // configuration were copied out of it.
        DeviceSession s(io, who, online);
        if (!s.open(operand))
            return std::nullopt;
        const auto& device = s.actions().connectedDevice();
        // With no connected device the MAC is left empty.
        return OperandState{OperandKind::Device, s.model().live, s.model().config, device ? device->mac : std::string()};
    }
    }
    // Reached only for a value outside the three kinds.
    return std::nullopt;
}

} // namespace zax::cli
