#pragma once
// The per-device log file ("<CPU identifier>.log"): every saving merges the rows just read into
// the history the file already holds, so the file keeps entries that the device's ring has since
// overwritten. Pure functions from lines to lines; reading and writing the file is the caller's.

#include "admin/LogRows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zax {

inline constexpr const char* kLogFileHeader = "地址\t运行时间\t事件类型\t附加信息\t校准时间";
inline constexpr const char* kLogMergeConflict = "日志文件无法合并";

// "%08X%08X%08X.log"
std::string logFileName(const std::array<std::uint32_t, 3>& cpuId);

// A log row as its five cells joined by tabs; a MAC row as tab, "mac", tab, MAC text, tab, label.
std::string logFileLine(const LogRow& row);

// The new file: the header, the merged log lines (newest first), the merged MAC lines.
// `oldLines` are the existing file's lines (empty when there is none), without line ends; a
// trailing carriage return and empty lines are ignored. `rows` are the list's rows in order.
std::vector<std::string> mergeLogFile(const std::vector<std::string>& oldLines, const std::vector<LogRow>& rows);

} // namespace zax
