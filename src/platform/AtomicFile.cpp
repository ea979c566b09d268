#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

namespace zax::platform {

std::optional<QString> writeFileAtomically(const QString& path, ByteSpan data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    const auto size = static_cast<qint64>(data.size());
    if (f.write(reinterpret_cast<const char*>(data.data()), size) != size) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return reason;
    }
    if (!f.commit())
        return f.errorString();
    return std::nullopt;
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
