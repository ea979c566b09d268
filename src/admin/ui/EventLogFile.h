#pragma once
// Saving the event log: the rows shown are merged into the device's own log file (named after its
// CPU identifier), which keeps the history the device's ring has since overwritten. The file is
// replaced atomically; a file that exists but cannot be read is left alone rather than replaced by
// one without its history.

#include "admin/LogRows.h"
#include "link/Problem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zax::admin {

struct LogSaveResult {
    QString path;
    link::FileResult file;
};

LogSaveResult saveEventLog(const QString& folder, const std::array<std::uint32_t, 3>& cpuId,
                           const std::vector<LogRow>& rows);

} // namespace zax::admin
