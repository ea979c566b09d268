#pragma once
// Reading and writing backup images and preset files for the subcommands, with the refusals
// reported on standard error in plain English with the real reason.

#include "cli/CliCommand.h"
#include "presets/BackupImage.h"
#include "protocol/ParameterImage.h"

#include <optional>

namespace zax::cli {

// The first `size` bytes of a file (`kind` names it in messages: "backup image"); nullopt after the
// message when it cannot be opened or is shorter, or longer when `exactly`. `who` names the
// subcommand ("backup inspect").
enum class FileSize { AtLeast, Exactly };
std::optional<Bytes> readFileBytes(const QString& path, qint64 size, const QString& kind, const QString& who, CliIo& io,
                                   FileSize rule = FileSize::AtLeast);
// A preset file: exactly 8,192 bytes (a file of any other size is not one, and rewriting it
// would cut it short); nullopt after the message.
std::optional<Bytes> readPresetFileBytes(const QString& path, const QString& who, CliIo& io);
// How loadBackup takes an image that fails its checks (BackupCheck): refused, its faults listed,
// like any unreadable file; or returned, for a viewer that reports the damage itself.
enum class DamagedImage { Refuse, Accept };
std::optional<BackupImage> loadBackup(const QString& path, const QString& who, CliIo& io,
                                      DamagedImage damaged = DamagedImage::Refuse);
// Prints "zaxctl WHO: PATH is damaged; CONSEQUENCE:" and what the check found, one indented line
// each, on standard error; false (and nothing printed) when the image is sound.
bool reportDamage(const BackupImage& image, const QString& path, const QString& who, const QString& consequence,
                  CliIo& io);
// Missing, short and damaged files are refused; nullopt after the message.
std::optional<ConfigMap> loadPreset(const QString& path, const QString& who, CliIo& io);
// As loadPreset, but a file that does not exist yet starts from the default preset.
std::optional<ConfigMap> loadPresetOrDefault(const QString& path, const QString& who, CliIo& io);
// Atomic write of a backup or preset file, readable by its owner only; false after the message.
bool saveFile(const QString& path, ByteSpan data, const QString& who, CliIo& io);

} // namespace zax::cli
