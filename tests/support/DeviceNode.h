#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zax::test {

// A character device for tests of writers that must leave devices alone. Where this user may
// make device nodes (root), it is a null device of the test's own in `folder`, so that a writer
// that wrongly replaces it harms nothing else; otherwise it is /dev/null, which such a user
// cannot replace.
inline QString deviceNodeIn(const QString& folder)
{
    if (::geteuid() != 0)
        return QStringLiteral("/dev/null");
    const QString node = folder + QStringLiteral("/null-device");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        return node;
    return {};
}

// The type bits of what `path` names itself (a link is a link), or 0 when nothing is there.
inline mode_t fileTypeAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The targets a writer must refuse and leave as they were, in `folder`: a FIFO, a link to it, a
// device node (deviceNodeIn) and a link to that. `made` is false when one could not be made.
struct NonRegularTargets {
    QString fifo, toFifo, device, toDevice;
    bool made = false;
};
inline NonRegularTargets nonRegularTargets(const QString& folder, const QString& extension)
{
    NonRegularTargets t;
    t.fifo = folder + "/pipe" + extension;
    t.toFifo = folder + "/to-pipe" + extension;
    t.toDevice = folder + "/to-device" + extension;
    t.device = deviceNodeIn(folder);
    t.made = ::mkfifo(QFile::encodeName(t.fifo).constData(), 0600) == 0 && QFile::link(t.fifo, t.toFifo)
        && !t.device.isEmpty() && QFile::link(t.device, t.toDevice);
    return t;
}
// Each target is still what it was made as.
inline ::testing::AssertionResult leftAsTheyWere(const NonRegularTargets& t)
{
    if (fileTypeAt(t.fifo) != S_IFIFO)
        return ::testing::AssertionFailure() << t.fifo.toStdString() << " is no longer a FIFO";
    if (QFile::symLinkTarget(t.toFifo) != t.fifo)
        return ::testing::AssertionFailure() << t.toFifo.toStdString() << " no longer links to the FIFO";
    if (QFile::symLinkTarget(t.toDevice) != t.device)
        return ::testing::AssertionFailure() << t.toDevice.toStdString() << " no longer links to the device";
    if (fileTypeAt(t.device) != S_IFCHR)
        return ::testing::AssertionFailure() << t.device.toStdString() << " is no longer a device";
    return ::testing::AssertionSuccess();
}

} // namespace zax::test
