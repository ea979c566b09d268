#pragma once
// A backup of one device of a fleet written into a folder of backups: under the name its caller
// makes (NAME_MAC_YYYYMMDD-HHMM.zax), never in the place of a file that is there (an earlier
// backup of the same minute keeps its name; the new one is numbered -2, -3 …), and only whole.
// The console's fleet page and zaxctl backup --all both write this way.

#include "link/Problem.h"
#include "protocol/Bytes.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zax::platform {

// Names tried for one device and minute before the device is given up ("…-HHMM-99.zax").
inline constexpr int kMaxBackupCopies = 99;

// The file name (without a folder) of the copy-th backup of one device and minute, 1 … .
using BackupNamer = std::function<QString(int copy)>;

struct FleetBackupWrite {
    QString file;                            // written, when ok()
    QStringList taken;                       // names that files already there had
    std::optional<link::FileResult> failed;  // the write that failed
    bool ok() const { return !file.isEmpty(); }
    // Every name of the minute was taken.
    bool allTaken() const { return file.isEmpty() && !failed; }
};

FleetBackupWrite writeFleetBackup(const QDir& dir, const BackupNamer& name, ByteSpan bytes);

} // namespace zax::platform
