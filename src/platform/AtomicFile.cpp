#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zax::platform {

namespace {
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

link::FileResult writeFileAtomically(const QString& path, ByteSpan data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failed(openFailure(path), f);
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = FileRead::Status::CannotOpen;
        r.error = f.errorString();
        return r;
    }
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
