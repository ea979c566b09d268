/*
 * Tries names 1 to kMaxBackupCopies in turn. The first whole write returns its path, and a failure
 * on a name that was free stops with that failure. A name already taken is recorded before the
 * next one is tried.
 */
#include "platform/FleetBackupFile.h"

#include "platform/AtomicFile.h"

namespace zax::platform {

FleetBackupWrite writeFleetBackup(const QDir& dir, const BackupNamer& name, ByteSpan bytes)
{
    FleetBackupWrite o;
    for (int n = 1; n <= kMaxBackupCopies; ++n) {
        const QString path = dir.filePath(name(n));
        // Backups carry the device's administrator password: for their owner alone.
        const NewFileResult written = writeNewFileAtomically(path, bytes, FileAccess::OwnerOnly);
        if (written.ok()) {
            o.file = path;
            return o;
        }
        if (!written.exists) {
            o.failed = written.file;
            return o;
        }
        o.taken << path;
    }
    return o;
}

} // namespace zax::platform
