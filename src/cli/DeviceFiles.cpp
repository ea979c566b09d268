/*
 * Loads and saves the device files the subcommands work on, turning every refusal into one message
 * through failure() and handing the caller a nullopt or false. readFileBytes sits under both
 * loaders. loadBackup reads kBackupFileSize bytes, parses them and then refuses or returns a
 * damaged image as DamagedImage asks. loadPreset reads exactly kPresetFileSize bytes and parses
 * them, and loadPresetOrDefault puts the default preset in place of a file that does not exist.
 * saveFile writes through the platform's atomic write.
 */
#include "cli/DeviceFiles.h"

#include <QFileInfo>

#include "cli/CliSupport.h"
#include "cli/ProblemText.h"
#include "link/Problem.h"
#include "platform/AtomicFile.h"
#include "presets/PresetFile.h"

namespace zax::cli {

std::optional<Bytes> readFileBytes(const QString& path, qint64 size, const QString& kind, const QString& who, CliIo& io,
                                   FileSize rule)
{
    // Only Exactly can end in TooLong; with AtLeast the bytes past `size` are not part of the
    // result.
    platform::FileRead r = rule == FileSize::Exactly ? platform::readFileExactly(path, size) : platform::readFileStart(path, size);
    switch (r.status) {
    case platform::FileRead::Status::Ok:
        return std::move(r.bytes);
    case platform::FileRead::Status::CannotOpen:
        failure(io, who, QString("cannot open %1: %2").arg(path, r.error));
        break;
    case platform::FileRead::Status::TooShort:
        // A short file counts as a read error, while a long one is declared not to be the kind at
        // all, hence the two different wordings.
        failure(io, who, QString("read error: %1 holds %2 bytes, a %3 holds %4").arg(path).arg(r.fileSize).arg(kind).arg(size));
        break;
    case platform::FileRead::Status::TooLong:
        failure(io, who, QString("%1 holds %2 bytes, a %3 holds %4: not a %3").arg(path).arg(r.fileSize).arg(kind).arg(size));
        break;
    }
    // Each non-Ok status reaches this line only after its message has been printed.
    return std::nullopt;
}

bool reportDamage(const BackupImage& image, const QString& path, const QString& who, const QString& consequence,
                  CliIo& io)
{
    // The flash blocks are checked against the configuration in the header; a sound result means
    // there is nothing to print.
    const BackupCheck check = checkBackupBlocks(image.flash(), image.header().config);
    if (check.sound())
        return false;
    io.err << "zaxctl " << who << ": " << path << " is damaged; " << consequence << ":\n";
    for (const QString& line : backupCheckLines(check))
        io.err << "  " << line << '\n';
    return true;
}

std::optional<BackupImage> loadBackup(const QString& path, const QString& who, CliIo& io, DamagedImage damaged)
{
    // This uses the default AtLeast rule, so a backup file with trailing bytes is still read from
    // its start.
    const auto bytes = readFileBytes(path, static_cast<qint64>(kBackupFileSize), "backup image", who, io);
    if (!bytes)
        return std::nullopt;
    BackupFileRead r = readBackupFile(*bytes);
    // The version is tested before damage, so a file in another format names both versions instead
    // of listing block faults that would mean nothing.
    if (r.error == BackupFileError::WrongVersion) {
        failure(io, who, QString("%1 has backup format version %2; this program reads version %3")
                             .arg(path)
                             .arg(r.version)
                             .arg(kBackupFormatVersion));
        return std::nullopt;
    }
    if (r.error == BackupFileError::Damaged) {
        // An accepted damaged image is returned silently; the caller is expected to report the
        // damage, for example through reportDamage.
        if (damaged == DamagedImage::Accept)
            return std::move(r.image);
        reportDamage(r.image, path, who, "it is refused", io);
        return std::nullopt;
    }
    // Any remaining error gets the generic text followed by the path.
    if (r.error != BackupFileError::None) {
        failure(io, who, backupFileErrorText(r.error) + ": " + path);
        return std::nullopt;
    }
    return std::move(r.image);
}

std::optional<ConfigMap> loadPresetOrDefault(const QString& path, const QString& who, CliIo& io)
{
    // Only a missing path falls back to the default; a path that exists but cannot be read or
    // parsed still fails inside loadPreset.
    if (!QFileInfo::exists(path))
        return defaultPreset();
    return loadPreset(path, who, io);
}

std::optional<Bytes> readPresetFileBytes(const QString& path, const QString& who, CliIo& io)
{
    return readFileBytes(path, static_cast<qint64>(kPresetFileSize), "preset file", who, io, FileSize::Exactly);
}

std::optional<ConfigMap> loadPreset(const QString& path, const QString& who, CliIo& io)
{
    const auto bytes = readPresetFileBytes(path, who, io);
    if (!bytes)
        return std::nullopt;
    const PresetFileRead r = readPresetFile(*bytes);
    if (r.error != PresetFileError::None) {
        // The text can name the damaged block and its fault when the read reports them.
        failure(io, who, path + ": " + presetFileErrorText(r.error, r.damagedBlock, r.fault));
        return std::nullopt;
    }
    return r.image;
}

bool saveFile(const QString& path, ByteSpan data, const QString& who, CliIo& io)
{
    // The new file is readable by its owner only, whatever the permissions of a file it replaces.
    const link::FileResult written = platform::writeFileAtomically(path, data, platform::FileAccess::OwnerOnly);
    if (!written.ok()) {
        failure(io, who, QString("cannot write %1: %2").arg(path, fileResultText(written)));
        return false;
    }
    return true;
}

} // namespace zax::cli
