#include "platform/FleetBackupFile.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/FleetBackupName.h"
#include "protocol/ValueCodec.h"

namespace zax::platform {

QString fleetBackupPath(const QDir& dir, const link::DeviceData& row, const LocalTime& start, int copy)
{
    const auto mac = parseMac(row.mac).value_or(std::array<std::uint8_t, 6>{});
    return dir.filePath(
        QString::fromStdString(fleetBackupName(fromDevice(row.name).toUtf8().toStdString(), mac, start, copy)));
}

FleetBackupWrite writeFleetBackup(const QDir& dir, const link::DeviceData& row, const LocalTime& start, ByteSpan bytes)
{
    FleetBackupWrite o;
    for (int n = 1; n <= kMaxBackupCopies; ++n) {
        const QString path = fleetBackupPath(dir, row, start, n);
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
