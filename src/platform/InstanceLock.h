#pragma once
// The limit on running copies of the console: each copy holds one of a fixed number of lock files
// in a per-user folder for as long as it runs. The locks belong to the process, so a copy that
// crashes or is killed gives its place back at once; nothing can be left counted.

#include <QString>

#include <memory>

namespace zax::platform {

class InstanceLock {
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Refusal { Full, Unavailable };

    // Takes a free place among `places` in `folder` (created when missing). nullptr when every
    // place is held by a running copy (Full) or when the lock files cannot be used (Unavailable:
    // a folder of another user, a read-only file system).
    static std::unique_ptr<InstanceLock> acquire(const QString& folder, int places, Refusal* why = nullptr);
    // The runtime folder of the user (or a per-user folder among the temporary files).
    static QString defaultFolder();

    int place() const { return m_place; }

private:
    InstanceLock(int fd, int place) : m_fd(fd), m_place(place) {}

    int m_fd;
    int m_place;
};

} // namespace zax::platform
