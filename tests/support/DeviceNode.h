#pragma once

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

} // namespace zax::test
