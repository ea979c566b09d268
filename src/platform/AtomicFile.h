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

// Empty when `path` names a regular file or nothing yet; otherwise why it cannot be one of our
// files ("not a regular file": a device, a pipe, a socket, a folder, or a symlink to one). A write
// would put a regular file in the place of a device node, and a read of a pipe waits for ever.
QString notAFileProblem(const QString& path);

// Written whole, or not at all with the reason (the old file, if any, is untouched). A file
// written OwnerOnly is readable and writable by its owner only, whatever the old file allowed. A
// target that exists and is not a regular file is refused (NotAFile); a symlink to a regular file
// is written through and stays a symlink.
link::FileResult writeFileAtomically(const QString& path, ByteSpan data, FileAccess access = FileAccess::Shared);

// As writeFileAtomically, but never in the place of an existing file: when `path` is taken, also
// by another writer while this one was writing, nothing is written and `exists` is set. The file
// appears whole under its name or not at all.
struct NewFileResult {
    bool exists = false;
    link::FileResult file;
    bool ok() const { return !exists && file.ok(); }
};
NewFileResult writeNewFileAtomically(const QString& path, ByteSpan data, FileAccess access = FileAccess::Shared);

struct FileRead {
    enum class Status { Ok, CannotOpen, TooShort, TooLong };
    Status status = Status::Ok;
    Bytes bytes;         // the bytes read when Ok
    qint64 fileSize = 0; // as found, for messages (at least the bytes read)
    QString error;       // reason when the file could not be opened
};

// Reads refuse anything but a regular file (a folder, a FIFO, a device) without waiting on it.

// The first `size` bytes of a file; a shorter file is refused.
FileRead readFileStart(const QString& path, qint64 size);
// A file of exactly `size` bytes; a shorter or a longer one is refused. At most size + 1 bytes
// are read, whatever the file holds.
FileRead readFileExactly(const QString& path, qint64 size);
// A whole file of at most `maxSize` bytes (TooLong beyond). At most maxSize + 1 bytes are read.
FileRead readSmallFile(const QString& path, qint64 maxSize);
// Standard input to its end, at most `maxSize` bytes (TooLong beyond, after maxSize + 1 bytes).
FileRead readStandardInput(qint64 maxSize);

} // namespace zax::platform
