#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
} // namespace

link::FileResult writeFileAtomically(const QString& path, ByteSpan data, FileAccess access)
{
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

FileRead readFileStart(const QString& path, qint64 size)
{
    FileRead r;
    auto cannotOpen = [&r](QString why) {
        r.status = FileRead::Status::CannotOpen;
        r.error = std::move(why);
        return r;
    };
    // Opening a FIFO waits for a writer and opening a device may act on it: look before opening.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return cannotOpen(kNotRegular);
    QFile f;
#ifdef Q_OS_UNIX
    // What was looked at may be swapped before the open: open without waiting, then check what
    // was opened.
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
    r.fileSize = f.size();
    const QByteArray data = f.read(size);
    if (data.size() < size) {
        r.status = FileRead::Status::TooShort;
        r.fileSize = std::max<qint64>(r.fileSize, data.size());
        return r;
    }
    r.bytes.assign(data.begin(), data.end());
    return r;
}

} // namespace zax::platform
