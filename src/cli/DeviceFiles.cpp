#include "cli/DeviceFiles.h"

#include "cli/CliSupport.h"
#include "platform/AtomicFile.h"
#include "presets/PresetFile.h"

namespace zax::cli {

namespace {

// Reads the first `size` bytes; prints the refusal and returns nullopt otherwise.
std::optional<Bytes> readStart(const QString& path, qint64 size, const QString& kind, const QString& who, CliIo& io)
{
    platform::FileRead r = platform::readFileStart(path, size);
    switch (r.status) {
    case platform::FileRead::Status::Ok:
        return std::move(r.bytes);
    case platform::FileRead::Status::CannotOpen:
        failure(io, who, QString("打开文件失败: %1 (%2)").arg(path, r.error));
        break;
    case platform::FileRead::Status::TooShort:
        failure(io, who, QString("read error: %1 holds %2 bytes, a %3 holds %4").arg(path).arg(r.fileSize).arg(kind).arg(size));
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<BackupImage> loadBackup(const QString& path, const QString& who, CliIo& io)
{
    const auto bytes = readStart(path, static_cast<qint64>(kBackupFileSize), "backup image", who, io);
    if (!bytes)
        return std::nullopt;
    BackupFileRead r = readBackupFile(*bytes);
    if (r.error == BackupFileError::WrongVersion) {
        failure(io, who, QString("文件版本不兼容: %1 has format version %2, expected %3").arg(path).arg(r.version).arg(kBackupFormatVersion));
        return std::nullopt;
    }
    if (r.error != BackupFileError::None) {
        failure(io, who, QString::fromStdString(describe(r.error)) + ": " + path);
        return std::nullopt;
    }
    return std::move(r.image);
}

std::optional<ConfigMap> loadPreset(const QString& path, const QString& who, CliIo& io)
{
    const auto bytes = readStart(path, static_cast<qint64>(kPresetFileSize), "preset file", who, io);
    if (!bytes)
        return std::nullopt;
    const PresetFileRead r = readPresetFile(*bytes);
    if (r.error != PresetFileError::None) {
        failure(io, who, path + ": " + QString::fromStdString(describe(r.error, r.damagedBlock)));
        return std::nullopt;
    }
    return r.image;
}

bool saveFile(const QString& path, ByteSpan data, const QString& who, CliIo& io)
{
    if (auto err = platform::writeFileAtomically(path, data)) {
        failure(io, who, QString("打开文件失败: %1 (%2)").arg(path, *err));
        return false;
    }
    return true;
}

} // namespace zax::cli
