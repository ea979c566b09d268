#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zax::platform {

namespace {
const QString kNotRegular = QStringLiteral("not a regular file");

// Why the file could not be opened for writing, told apart by what the file system shows.
link::FileFailure openFailure(const QString& path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists() || !folder.isDir())
        return link::FileFailure::NoSuchFolder;
    if (target.exists() && !target.isFile())
        return link::FileFailure::NotAFile;
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        return link::FileFailure::PermissionDenied;
    return link::FileFailure::Other;
}

link::FileResult failed(link::FileFailure why, const QSaveFile& f)
{
    return link::FileResult::failed(why, f.errorString().toStdString());
}

link::FileFailure writeFailure(const QSaveFile& f)
{
    // Qt reports a full disk (ENOSPC) as a resource error.
    return f.error() == QFileDevice::ResourceError ? link::FileFailure::NoSpace : link::FileFailure::Other;
}

FileRead cannotOpen(QString why)
{
    FileRead r;
    r.status = FileRead::Status::CannotOpen;
    r.error = std::move(why);
    return r;
}

// Opens a regular file for reading, or says why not. Opening a FIFO waits for a writer and opening
// a device may act on it: look before opening, then check what was opened, since the name may
// have been given to something else in between.
std::optional<FileRead> openRegular(const QString& path, QFile& f)
{
    if (const QString problem = notAFileProblem(path); !problem.isEmpty())
        return cannotOpen(problem);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotOpen(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return cannotOpen(kNotRegular);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen(f.errorString());
    }
#else
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly))
        return cannotOpen(f.errorString());
#endif
    return std::nullopt;
}

// At most `limit` bytes; a file that reports no size (a file of /proc) is read all the same.
QByteArray readUpTo(QFile& f, qint64 limit)
{
    QByteArray data;
    while (data.size() < limit) {
        const QByteArray part = f.read(limit - data.size());
        if (part.isEmpty())
            break;
        data += part;
    }
    return data;
}

// The read of at most `limit` bytes of an open file, judged against the sizes the caller allows.
FileRead judge(QFile& f, qint64 minSize, qint64 maxSize)
{
    FileRead r;
    r.fileSize = f.isSequential() ? 0 : f.size();
    const QByteArray data = readUpTo(f, maxSize + 1);
    r.fileSize = std::max<qint64>(r.fileSize, data.size());
    if (data.size() < minSize) {
        r.status = FileRead::Status::TooShort;
        return r;
    }
    if (data.size() > maxSize) {
        r.status = FileRead::Status::TooLong;
        return r;
    }
    r.bytes.assign(data.begin(), data.end());
    return r;
}
} // namespace

QString notAFileProblem(const QString& path)
{
    // QFileInfo follows symlinks: a link to a device is a device. A dangling link names nothing.
    const QFileInfo info(path);
    return info.exists() && !info.isFile() ? kNotRegular : QString();
}

link::FileResult writeFileAtomically(const QString& path, ByteSpan data, FileAccess access)
{
    // The temporary file would be renamed over a device node or a pipe as over any file.
    if (const QString problem = notAFileProblem(path); !problem.isEmpty())
        return link::FileResult::failed(link::FileFailure::NotAFile, problem.toStdString());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failed(openFailure(path), f);
    // The temporary file takes the old file's permissions; narrowed before the first byte lands.
    if (access == FileAccess::OwnerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const link::FileResult r = failed(link::FileFailure::Other, f);
        f.cancelWriting();
        return r;
    }
    const auto size = static_cast<qint64>(data.size());
    if (f.write(reinterpret_cast<const char*>(data.data()), size) != size) {
        const link::FileResult r = failed(writeFailure(f), f);
        f.cancelWriting();
        return r;
    }
    if (!f.commit())
        return failed(writeFailure(f), f);
    return link::FileResult::success();
}

NewFileResult writeNewFileAtomically(const QString& path, ByteSpan data, FileAccess access)
{
    NewFileResult r;
    const QFileInfo target(path);
    // No look before writing: only the rename can tell, at the moment it happens. A hidden temporary file beside the target, then a rename that refuses to replace (Qt uses
    // renameat2 with RENAME_NOREPLACE, or link and unlink, where the file system allows).
    QTemporaryFile f(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!f.open()) {
        r.file = link::FileResult::failed(openFailure(path), f.errorString().toStdString());
        return r;
    }
    const auto perms = access == FileAccess::OwnerOnly
                           ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther;
    const auto size = static_cast<qint64>(data.size());
    if (!f.setPermissions(perms) || f.write(reinterpret_cast<const char*>(data.data()), size) != size || !f.flush()
#ifdef Q_OS_UNIX
        || ::fsync(f.handle()) != 0
#endif
    ) {
        const link::FileFailure why =
            f.error() == QFileDevice::ResourceError ? link::FileFailure::NoSpace : link::FileFailure::Other;
        r.file = link::FileResult::failed(why, f.errorString().toStdString());
        return r; // the temporary file removes itself
    }
    if (!f.rename(path)) {
        r.exists = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
        if (!r.exists)
            r.file = link::FileResult::failed(link::FileFailure::Other, f.errorString().toStdString());
        return r;
    }
    f.setAutoRemove(false);
    return r;
}

FileRead readFileStart(const QString& path, qint64 size)
{
    QFile f;
    if (auto refused = openRegular(path, f))
        return *refused;
    FileRead r;
    r.fileSize = f.size();
    const QByteArray data = readUpTo(f, size);
    if (data.size() < size) {
        r.status = FileRead::Status::TooShort;
        r.fileSize = std::max<qint64>(r.fileSize, data.size());
        return r;
    }
    r.bytes.assign(data.begin(), data.end());
    return r;
}

FileRead readFileExactly(const QString& path, qint64 size)
{
    QFile f;
    if (auto refused = openRegular(path, f))
        return *refused;
    return judge(f, size, size);
}

FileRead readSmallFile(const QString& path, qint64 maxSize)
{
    QFile f;
    if (auto refused = openRegular(path, f))
        return *refused;
    return judge(f, 0, maxSize);
}

FileRead readStandardInput(qint64 maxSize)
{
    QFile f;
    if (!f.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return cannotOpen(f.errorString());
    return judge(f, 0, maxSize);
}

} // namespace zax::platform
