/*
 * Merges the rows just read from a device into the lines of its existing log file. New rows split
 * into log lines and MAC lines by isMac. Old lines split by whether they start with a tab, with a
 * header in the first line skipped. The newest-first new log lines lose their tail where it
 * repeats the start of the old log, and the old log follows them. MAC lines take the new ones
 * first, then any old ones not among them. logFileName and logFileLine give the file name and the
 * exact line form that the merge compares.
 */
#include "admin/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace zax {

namespace {

// Bounds both searches: only the first 3000 old lines are scanned for the oldest new line, and
// each old line before the match is looked for among only the first 3000 new lines.
constexpr std::size_t kSearchLimit = 3000;

// Lines match when they agree up to and including their third tab: same address, running time
// and event type. A line with fewer tabs matches only itself.
std::string_view matchKey(std::string_view line)
{
    std::size_t at = 0;
    for (int tab = 0; tab < 3; ++tab) {
        at = line.find('\t', at);
        if (at == std::string_view::npos)
            return line;
        ++at;
    }
    // at is one past the third tab, so the key keeps that tab: "a\tb\tc\td\te" gives "a\tb\tc\t".
    return line.substr(0, at);
}

bool matches(std::string_view a, std::string_view b)
{
    return matchKey(a) == matchKey(b);
}

} // namespace

std::string logFileName(const std::array<std::uint32_t, 3>& cpuId)
{
    char buf[40];
    // 40 bytes hold the 24 hex digits, ".log" and the terminator (29 in all).
    std::snprintf(buf, sizeof buf, "%08X%08X%08X.log", cpuId[0], cpuId[1], cpuId[2]);
    return buf;
}

std::string logFileLine(const LogRow& r)
{
    // The leading tab is what mergeLogFile uses to tell an old MAC line from a log line.
    if (r.isMac)
        return "\tmac\t" + r.eventType + "\t" + r.info;
    return r.address + "\t" + r.runningTime + "\t" + r.eventType + "\t" + r.info + "\t" + r.calibrated;
}

std::vector<std::string> mergeLogFile(const std::vector<std::string>& oldLines, const std::vector<LogRow>& rows)
{
    std::vector<std::string> newLog, newMac;
    for (const LogRow& r : rows)
        (r.isMac ? newMac : newLog).push_back(logFileLine(r));

    std::vector<std::string> oldLog, oldMac;
    for (std::size_t i = 0; i < oldLines.size(); ++i) {
        std::string line = oldLines[i];
        // Lines of a CRLF file keep the carriage return, and without dropping it they would never
        // compare equal to freshly built lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first line is checked for the header word; the merged output gets its own
        // header at the end.
        if (i == 0 && line.find("地址") != std::string::npos)
            continue;
        if (line.empty())
            continue;
        (line.front() == '\t' ? oldMac : oldLog).push_back(std::move(line));
    }

    std::vector<std::string> log;
    if (newLog.empty()) {
        log = oldLog;
    } else {
        // The last new row is the oldest new line. The old file begins with its newest history, so
        // where this line appears in the old log marks the overlap.
        const std::string& last = newLog.back();
        long k = -1;
        for (std::size_t i = 0; i < oldLog.size() && i < kSearchLimit; ++i)
            if (matches(oldLog[i], last)) {
                k = static_cast<long>(i);
                break;
            }
        bool conflict = false;
        if (k >= 0) {
            const std::size_t searched = std::min(newLog.size(), kSearchLimit);
            // Every old line before the match must also be among the new lines; one that is not
            // means the two histories disagree, and nothing is dropped.
            for (long j = 0; j < k && !conflict; ++j)
                conflict = std::none_of(newLog.begin(), newLog.begin() + static_cast<std::ptrdiff_t>(searched),
                                        [&](const std::string& n) { return matches(oldLog[static_cast<std::size_t>(j)], n); });
            if (conflict)
                k = -1;
        }
        if (k >= 0) // the oldest k + 1 new lines repeat the history the file begins with
            newLog.resize(newLog.size() - std::min(newLog.size(), static_cast<std::size_t>(k) + 1));
        log = std::move(newLog);
        if (conflict)
            log.push_back(kLogMergeConflict);
        log.insert(log.end(), oldLog.begin(), oldLog.end());
    }

    // Whole lines are compared, label included, so an old MAC line is kept unless an identical new
    // one exists.
    std::vector<std::string> mac = newMac.empty() ? oldMac : newMac;
    if (!newMac.empty())
        for (const std::string& m : oldMac)
            if (std::find(newMac.begin(), newMac.end(), m) == newMac.end())
                mac.push_back(m);

    std::vector<std::string> out;
    out.reserve(1 + log.size() + mac.size());
    out.emplace_back(kLogFileHeader);
    out.insert(out.end(), log.begin(), log.end());
    out.insert(out.end(), mac.begin(), mac.end());
    return out;
}

} // namespace zax
