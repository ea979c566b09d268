#pragma once
// A backup of one device of a fleet written into a folder of backups: under
// NAME_MAC_YYYYMMDD-HHMM.zax, never in the place of a file that is there (an earlier backup of the
// same minute keeps its name; the new one is numbered -2, -3 …), and only whole. The console's
// fleet page and zaxctl backup --all both write this way.

#include "link/DeviceList.h"
#include "link/Problem.h"
#include "protocol/Bytes.h"
#include "protocol/Discovery.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

namespace zax::platform {

// Names tried for one device and minute before the device is given up ("…-HHMM-99.zax").
inline constexpr int kMaxBackupCopies = 99;

// The path of the copy-th name of a device's backup in `dir`.
QString fleetBackupPath(const QDir& dir, const link::DeviceData& row, const LocalTime& start, int copy = 1);

struct FleetBackupWrite {
    QString file;                            // written, when ok()
    QStringList taken;                       // names that files already there had
    std::optional<link::FileResult> failed;  // the write that failed
    bool ok() const { return !file.isEmpty(); }
    // Every name of the minute was taken.
    bool allTaken() const { return file.isEmpty() && !failed; }
};

FleetBackupWrite writeFleetBackup(const QDir& dir, const link::DeviceData& row, const LocalTime& start, ByteSpan bytes);

} // namespace zax::platform
