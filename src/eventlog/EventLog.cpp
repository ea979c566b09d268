/*
 * Rebuilds the device's event log from a copy of its flash ring and MAC pages. Ring pages arrive
 * one by one through receivePage, or a whole image through loadImage, into m_ring. A write
 * position, the device's own or one from offlineWritePosition when absent or out of range, marks
 * where the newest entry ends; rebuildEntries lists entries from there newest first, and
 * reconstructCalendar gives each one a calendar time from the synchronisations in the log. With
 * receivePage, all ring pages must arrive before MAC page 1, because that page triggers the
 * rebuild, and MAC page 2 completes the read.
 */
#include "eventlog/EventLog.h"

#include "eventlog/EventCodes.h"
#include "protocol/Packages.h"

#include <algorithm>

namespace zax {

namespace {

// Entries per flash page; page boundaries in a full ring are checked in steps of this size.
constexpr int kEntriesPerPage = static_cast<int>(kFlashPageSize / kLogEntrySize); // 128
constexpr std::uint64_t kValidOffsetLimit = 0x00FFFFFFFFFFFFFFull;

int wrap(int i)
{
    // Handles negatives: with kLogEntries N, wrap(−1) is ((−1 % N) + N) % N = N − 1.
    return ((i % kLogEntries) + kLogEntries) % kLogEntries;
}

} // namespace

LogEntry ringEntry(ByteSpan ring, int index)
{
    const std::size_t at = static_cast<std::size_t>(index) * kLogEntrySize;
    // An index outside the ring, or a ring too short for it, yields a default entry rather than
    // reading out of bounds.
    if (index < 0 || at + kLogEntrySize > ring.size())
        return {};
    return LogEntry{readU32(ring, at), readU32(ring, at + 4)};
}

std::optional<int> writeIndexOf(std::uint32_t writePosition)
{
    // A position exactly at the ring's end is accepted; the modulo then maps it back to an index
    // inside the ring.
    if (writePosition < kLogRingAddress || writePosition - kLogRingAddress > kLogRingSize)
        return std::nullopt;
    return static_cast<int>((writePosition - kLogRingAddress) / kLogEntrySize) % kLogEntries;
}

std::uint32_t offlineWritePosition(ByteSpan ring)
{
    // The newest power-off entry: the greatest start count, the first one on a tie.
    int found = -1;
    std::uint16_t best = 0;
    for (int i = 0; i < kLogEntries; ++i) {
        const LogEntry e = ringEntry(ring, i);
        // Strict > keeps the first of equal parameters, which is the tie rule stated above.
        if (!e.erased() && e.code() == kEventPowerOff && (found < 0 || e.parameter() > best)) {
            found = i;
            best = e.parameter();
        }
    }
    if (found <= 0) {
        // With no usable power-off entry, writing resumes after the last non-erased slot; a fully
        // erased ring starts at 0.
        for (int i = kLogEntries - 1; i >= 0; --i)
            if (!ringEntry(ring, i).erased())
                return ringAddress(wrap(i + 1));
        return ringAddress(0);
    }
    // The first erased slot after the power-off entry is where writing continues.
    for (int step = 1; step < kLogEntries; ++step) {
        const int i = wrap(found + step);
        if (ringEntry(ring, i).erased())
            return ringAddress(i);
    }
    // A full ring: the position lies on a page boundary after the power-off entry.
    const int firstBoundary = wrap((found / kEntriesPerPage + 1) * kEntriesPerPage);
    // The drop right after the power-off entry is the next run starting, not older data.
    for (int b = firstBoundary, n = 0; n < kLogEntries / kEntriesPerPage; b = wrap(b + kEntriesPerPage), ++n)
        if (wrap(b - 1) != found && ringEntry(ring, b).runningTime < ringEntry(ring, wrap(b - 1)).runningTime)
            return ringAddress(b);
    return ringAddress(firstBoundary);
}

std::vector<LogListEntry> rebuildEntries(ByteSpan ring, int writeIndex)
{
    std::vector<LogListEntry> all;
    all.reserve(kLogEntries);
    int count = 0;
    // Walks newest to oldest starting at writeIndex − 1; count ends one past the oldest non-erased
    // entry, so trailing erased slots are cut but erased gaps between entries stay.
    for (int k = 0; k < kLogEntries; ++k) {
        const int i = wrap(writeIndex - 1 - k);
        all.push_back(LogListEntry{i, ringEntry(ring, i), std::nullopt});
        if (!all.back().entry.erased())
            count = k + 1;
    }
    all.resize(static_cast<std::size_t>(count));
    reconstructCalendar(all);
    return all;
}

namespace {

// The run offset of a synchronisation whose code-20 entry is list entry k: its three newer
// neighbours hold codes 21, 22 and 23 with the parameters.
std::optional<std::uint64_t> syncOffset(const std::vector<LogListEntry>& list, std::size_t k)
{
    if (k < 3 || list[k].entry.code() != 20 || list[k - 1].entry.code() != 21 || list[k - 2].entry.code() != 22
        || list[k - 3].entry.code() != 23)
        return std::nullopt;
    // Codes 21, 22 and 23 give the high, middle and low 16 bits: parameters 1, 2 and 3 give
    // 0x100020003.
    return (static_cast<std::uint64_t>(list[k - 1].entry.parameter()) << 32)
        | (static_cast<std::uint64_t>(list[k - 2].entry.parameter()) << 16) | list[k - 3].entry.parameter();
}

bool valid(std::uint64_t v)
{
    // Zero, and values at or over the limit, give no calendar time.
    return v != 0 && v < kValidOffsetLimit;
}

} // namespace

void reconstructCalendar(std::vector<LogListEntry>& list)
{
    for (auto& e : list)
        e.calendar.reset();
    // Backwards in time: from a synchronisation to the power-on of its run.
    std::uint64_t v = 0;
    // The list is newest first, so ascending k goes back in time: a synchronisation sets v and
    // older entries get v plus their running time until a power-on, power-off, save or watchdog
    // entry.
    for (std::size_t k = 0; k < list.size(); ++k) {
        LogListEntry& e = list[k];
        switch (e.entry.code()) {
        case kEventPowerOff:
        case kEventSavedAtPowerDown:
        case kEventSync2:
        case kEventSync3:
        case kEventSync4:
        case kEventWatchdog:
            v = 0;
            break;
        case kEventSync1:
            if (auto s = syncOffset(list, k)) {
                v = *s;
                if (valid(v))
                    e.calendar = v + e.entry.runningTime;
            }
            break;
        default:
            if (valid(v))
                e.calendar = v + e.entry.runningTime;
            // The power-on entry still gets its time before v is cleared, since it belongs to the
            // synchronised run.
            if (e.entry.code() == kEventPowerOn)
                v = 0;
        }
    }
    // Forwards in time: from a synchronisation to the power-off of its run.
    v = 0;
    // Descending k goes forward in time; only entries the first pass left without a time are
    // filled, up to the run's power-off or save.
    for (std::size_t k = list.size(); k-- > 0;) {
        LogListEntry& e = list[k];
        if (e.entry.code() == kEventSync1) {
            if (auto s = syncOffset(list, k))
                v = *s;
            continue;
        }
        if (!e.calendar && valid(v))
            e.calendar = v + e.entry.runningTime;
        if (e.entry.code() == kEventSavedAtPowerDown || e.entry.code() == kEventPowerOff)
            v = 0;
    }
}

std::vector<MacRecord> macRecordsOfPage(ByteSpan page)
{
    std::vector<MacRecord> records;
    for (int i = 0; i < kMacRecordsPerPage; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kMacRecordSize;
        if (at + kMacRecordSize > page.size())
            break;
        const ByteSpan rec = page.subspan(at, kMacRecordSize);
        // An all-0xFF record is an empty slot and is skipped; only the first six bytes of a used
        // record are kept as the MAC.
        if (std::all_of(rec.begin(), rec.end(), [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        MacRecord r;
        std::copy_n(rec.begin(), 6, r.mac.begin());
        records.push_back(r);
    }
    return records;
}

std::vector<std::uint32_t> logPageAddresses()
{
    std::vector<std::uint32_t> a;
    for (int k = 0; k < kLogReadPages; ++k)
        a.push_back(kLogRingAddress + static_cast<std::uint32_t>(k * kFlashPageSize));
    return a;
}

// The ring starts with every byte 0xFF, the same fill loadImage resets to before copying.
EventLog::EventLog() : m_ring(kLogRingSize, 0xFF) {}

EventLog::PageEffect EventLog::receivePage(std::uint32_t address, ByteSpan page, std::uint32_t writePosition)
{
    if (address >= kLogRingAddress && address - kLogRingAddress < kLogRingSize) {
        const std::size_t at = address - kLogRingAddress;
        // Bounded by the page, the flash page size and the ring's remaining room, so a long or
        // late page cannot write past m_ring.
        const std::size_t n = std::min({page.size(), kFlashPageSize, kLogRingSize - at});
        std::copy_n(page.begin(), n, m_ring.begin() + static_cast<std::ptrdiff_t>(at));
        return PageEffect::RingPage;
    }
    if (address == kMacPageAddress1) {
        rebuild(writePosition);
        m_macPage1 = macRecordsOfPage(page);
        // Page 2 is cleared here so a previous read's second page does not remain before its new
        // copy arrives.
        m_macPage2.clear();
        return PageEffect::Rebuilt;
    }
    if (address == kMacPageAddress2) {
        m_macPage2 = macRecordsOfPage(page);
        return PageEffect::Finished;
    }
    return PageEffect::Ignored;
}

void EventLog::loadImage(ByteSpan ring, ByteSpan macPages)
{
    std::fill(m_ring.begin(), m_ring.end(), 0xFF);
    // A shorter ring image leaves its remaining bytes at 0xFF.
    std::copy_n(ring.begin(), std::min(ring.size(), kLogRingSize), m_ring.begin());
    rebuild(offlineWritePosition(m_ring));
    // The first flash page's worth of bytes is MAC page 1; anything beyond it is MAC page 2.
    m_macPage1 = macRecordsOfPage(macPages.subspan(0, std::min(macPages.size(), kFlashPageSize)));
    m_macPage2 = macPages.size() > kFlashPageSize ? macRecordsOfPage(macPages.subspan(kFlashPageSize)) : std::vector<MacRecord>{};
}

void EventLog::rebuild(std::uint32_t writePosition)
{
    auto index = writeIndexOf(writePosition);
    if (!index) {
        // An unusable device position falls back to the position derived from the ring itself.
        writePosition = offlineWritePosition(m_ring);
        index = writeIndexOf(writePosition);
    }
    m_writePosition = ringAddress(*index);
    m_entries = rebuildEntries(m_ring, *index);
}

std::vector<MacRecord> EventLog::macs() const
{
    std::vector<MacRecord> all = m_macPage1;
    // Page 1's records come first, then page 2's.
    all.insert(all.end(), m_macPage2.begin(), m_macPage2.end());
    return all;
}

} // namespace zax
