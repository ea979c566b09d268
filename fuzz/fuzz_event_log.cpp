// Event-log pages as the device sends them and log rings as backup files hold them, turned into
// the newest-first list with calendar times and merged into a log file. The list runs backwards
// from the write position through every entry that is not erased; calendar dates agree with the
// link's own calendar arithmetic; a merge keeps every line of the old file whatever it holds,
// takes a newer reading on top of the file of an older one, and changes nothing when merging the
// same reading twice.

#include "FuzzInput.h"

#include "admin/CalendarTime.h"
#include "admin/LogFile.h"
#include "admin/LogRows.h"
#include "link/LinkPorts.h"
#include "protocol/Packages.h"

#include <set>
#include <string>

namespace {

using namespace zax;
using namespace zax::fuzz;

// Calendar fields in range, and the same instant by the link's arithmetic.
void checkCalendar(std::uint64_t tenths)
{
    const CalendarTime t = calendarFromTenths(tenths);
    ZAX_FUZZ_CHECK(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour < 24
                   && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 && t.tenths >= 0 && t.tenths < 10);
    (void)formatCalendarFixed(t);
    if (tenths < (std::uint64_t{1} << 50)) {
        const LocalTime a{2000, 1, 1, 0, 0, 0, 0};
        const LocalTime b{static_cast<int>(t.year), t.month, t.day, t.hour, t.minute, t.second, t.tenths * 100};
        ZAX_FUZZ_CHECK(link::millisecondsBetween(a, b) == static_cast<std::int64_t>(tenths) * 100);
    }
}

// A ring from a compact list: entries written one after the other from a start index, codes
// small so that the power and synchronisation events are common.
Bytes compactRing(Input& in)
{
    Bytes ring(kLogRingSize, 0xFF);
    int index = in.u16() % kLogEntries;
    for (int n = in.u16() % (kLogEntries + 1); n > 0 && !in.empty(); --n) {
        const std::uint32_t time = in.u32();
        const std::uint8_t code = in.byte();
        const std::uint16_t parameter = in.u16();
        const std::uint32_t word = static_cast<std::uint32_t>(code % 40) | (static_cast<std::uint32_t>(parameter) << 16);
        writeU32(ring, static_cast<std::size_t>(index) * kLogEntrySize, time);
        writeU32(ring, static_cast<std::size_t>(index) * kLogEntrySize + 4, code & 0x80 ? in.u32() : word);
        index = (index + 1) % kLogEntries;
    }
    return ring;
}

std::vector<std::string> splitLines(ByteSpan text)
{
    std::vector<std::string> lines(1);
    for (std::uint8_t c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(c));
    }
    return lines;
}

void checkLog(const EventLog& log, const std::vector<std::string>& oldLines, std::size_t newestDropped)
{
    const auto w = writeIndexOf(log.writePosition());
    ZAX_FUZZ_CHECK(w.has_value() && log.writePosition() == ringAddress(*w));
    const auto& entries = log.entries();
    ZAX_FUZZ_CHECK(entries.size() <= static_cast<std::size_t>(kLogEntries));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        ZAX_FUZZ_CHECK(entries[k].ringIndex == ((*w - 1 - static_cast<int>(k)) % kLogEntries + kLogEntries) % kLogEntries);
        if (entries[k].calendar)
            checkCalendar(*entries[k].calendar);
    }
    ZAX_FUZZ_CHECK(entries.empty() || !entries.back().entry.erased());

    const auto labels = [](const std::string& mac) { return mac.substr(0, 2) == "00" ? std::string("known") : std::string(); };
    const std::vector<LogRow> rows = eventLogRows(log, formatCalendarFixed, labels);
    ZAX_FUZZ_CHECK(rows.size() == log.rowCount() && rows.size() == entries.size() + log.macs().size());
    (void)eventLogCountText(log);

    // Whatever the old file holds, none of its lines is lost.
    const std::vector<std::string> merged = mergeLogFile(oldLines, rows);
    ZAX_FUZZ_CHECK(!merged.empty() && merged.front() == kLogFileHeader);
    const std::set<std::string> out(merged.begin(), merged.end());
    for (std::size_t i = 0; i < oldLines.size(); ++i) {
        std::string l = oldLines[i];
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (l.empty() || (i == 0 && l.find("地址") != std::string::npos))
            continue;
        ZAX_FUZZ_CHECK(out.count(l) == 1);
    }

    // A file of an earlier reading (this one without its newest entries) takes the new entries
    // on top, and a file of this reading stays as it is. The merge compares lines pairwise, so a
    // full ring costs the fuzzer a hundred runs' time; a few hundred entries show the same.
    if (entries.size() > 512)
        return;
    const std::vector<std::string> fresh = mergeLogFile({}, rows);
    ZAX_FUZZ_CHECK(mergeLogFile(fresh, rows) == fresh);
    const std::size_t newest = std::min<std::size_t>(newestDropped, entries.size());
    const std::vector<LogRow> older(rows.begin() + static_cast<std::ptrdiff_t>(newest), rows.end());
    ZAX_FUZZ_CHECK(mergeLogFile(mergeLogFile({}, older), rows) == fresh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t selector = in.byte();
    if (selector % 4 == 3) {
        const std::uint64_t v = static_cast<std::uint64_t>(in.u32()) | (static_cast<std::uint64_t>(in.u32()) << 32);
        checkCalendar(v >> (in.byte() % 64));
        const std::uint32_t position = in.u32();
        if (const auto w = writeIndexOf(position))
            ZAX_FUZZ_CHECK(*w >= 0 && *w < kLogEntries);
        return 0;
    }
    const std::vector<std::string> oldLines = splitLines(in.chunk());
    const std::size_t newestDropped = in.u16();
    EventLog log;
    const std::vector<std::uint32_t> addresses = logPageAddresses();
    switch (selector % 4) {
    case 0: // pages as they come, any address
        while (!in.empty()) {
            const std::uint8_t a = in.byte();
            const std::uint32_t address = a < addresses.size() ? addresses[a] : in.u32();
            const std::uint32_t position = in.u32();
            (void)log.receivePage(address, in.chunk(), position);
        }
        break;
    case 1: { // a ring from a backup image
        const Bytes ring = compactRing(in);
        log.loadImage(ring, in.rest());
        break;
    }
    case 2: { // a ring read from the device, with the device's write position
        const std::uint32_t position = in.flag() ? ringAddress(in.u16() % kLogEntries) : in.u32();
        const Bytes ring = compactRing(in);
        for (std::size_t k = 0; k < kLogRingSize / kFlashPageSize; ++k)
            ZAX_FUZZ_CHECK(log.receivePage(addresses[k], ByteSpan(ring).subspan(k * kFlashPageSize, kFlashPageSize), 0)
                           == EventLog::PageEffect::RingPage);
        const ByteSpan macs = in.rest();
        ZAX_FUZZ_CHECK(log.receivePage(kMacPageAddress1, macs.first(std::min(macs.size(), kFlashPageSize)), position)
                       == EventLog::PageEffect::Rebuilt);
        ZAX_FUZZ_CHECK(log.receivePage(kMacPageAddress2, macs.subspan(std::min(macs.size(), kFlashPageSize)), position)
                       == EventLog::PageEffect::Finished);
        if (const auto w = writeIndexOf(position))
            ZAX_FUZZ_CHECK(log.writePosition() == ringAddress(*w));
        break;
    }
    }
    checkLog(log, oldLines, newestDropped);
    return 0;
}
