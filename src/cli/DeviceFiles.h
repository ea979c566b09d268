#pragma once
// Reading and writing backup images and preset files for the offline subcommands, with the
// refusals reported on standard error in the words the console uses.

#include "cli/CliCommand.h"
#include "presets/BackupImage.h"
#include "protocol/ParameterImage.h"

#include <optional>

namespace zax::cli {

// `who` names the subcommand in messages ("backup inspect").
std::optional<BackupImage> loadBackup(const QString& path, const QString& who, CliIo& io);
// Missing, short and damaged files are refused; nullopt after the message.
std::optional<ConfigMap> loadPreset(const QString& path, const QString& who, CliIo& io);
// Atomic write; false after the message.
bool saveFile(const QString& path, ByteSpan data, const QString& who, CliIo& io);

} // namespace zax::cli
