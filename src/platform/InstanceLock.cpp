/*
 * Takes one of a fixed number of per-user lock files with a non-blocking flock, and keeps the
 * descriptor until the InstanceLock is destroyed.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zax::platform {

InstanceLock::~InstanceLock()
{
    ::close(m_fd); // releases the lock
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const QString& folder, int places, Refusal* why)
{
    if (why)
        *why = Refusal::Unavailable;
    if (!QDir().mkpath(folder))
        return nullptr;
    int held = 0;
    for (int i = 0; i < places; ++i) {
        // Places are named by index with two digits, as in instance-00.lock and instance-01.lock.
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString("instance-%1.lock").arg(i, 2, 10, QChar('0'))));
        // Close-on-exec: a child process (the demo device) must not keep a place after the console ends.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<InstanceLock>(new InstanceLock(fd, i));
        ::close(fd);
        // Only places locked by another process count here. A file that cannot be opened does not
        // count, so the refusal then stays Unavailable rather than Full.
        ++held;
    }
    if (why && held == places)
        *why = Refusal::Full;
    return nullptr;
}

QString InstanceLock::defaultFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An unset or missing runtime folder falls back to a temporary folder named with the user's
    // id.
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QDir(QString::fromLocal8Bit(runtime)).filePath("zax-console");
    return QDir(QDir::tempPath()).filePath(QString("zax-console-%1").arg(::getuid()));
}

} // namespace zax::platform
