#pragma once
// Whole-file reads and writes for the files the application keeps (backups, presets, log
// files). Writes go to a temporary file beside the target that replaces it only once complete,
// so a crash or a full disk leaves the previous file as it was.

#include "link/Problem.h"
#include "protocol/Bytes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zax::platform {

// Who may read a written file. Backups and presets carry the device's administrator password
// (encoded with a key anyone can look up), so they are written for their owner alone.
enum class FileAccess { Shared, OwnerOnly };

// Written whole, or not at all with the reason (the old file, if any, is untouched). A file
// written OwnerOnly is readable and writable by its owner only, whatever the old file allowed.
link::FileResult writeFileAtomically(const QString& path, ByteSpan data, FileAccess access = FileAccess::Shared);

struct FileRead {
    enum class Status { Ok, CannotOpen, TooShort };
    Status status = Status::Ok;
    Bytes bytes;         // the first `size` bytes when Ok
    qint64 fileSize = 0; // as found, for messages
    QString error;       // reason when the file could not be opened
};

// The first `size` bytes of a file; a shorter file is refused, and so is anything but a regular
// file (a folder, a FIFO, a device), without waiting on it.
FileRead readFileStart(const QString& path, qint64 size);

} // namespace zax::platform
