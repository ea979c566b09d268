#pragma once
// The device's event log: a ring of 2,304 eight-byte entries in flash and up to 256 MAC
// records beside it. This turns the raw pages (read from the device or taken from a backup
// image) into the newest-first entry list with reconstructed calendar times. The link keeps the
// application's copy; the rows of the diagnostics list are made from it in admin/LogRows.h.

#include "presets/FlashMap.h"
#include "protocol/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zax {

inline constexpr int kLogEntries = 2304;
inline constexpr std::size_t kLogEntrySize = 8;
inline constexpr std::uint32_t kErasedTime = 0xFFFFFFFF;
inline constexpr std::size_t kMacRecordSize = 8;
inline constexpr int kMacRecordsPerPage = 128;
inline constexpr int kLogReadPages = 20; // 18 ring pages and the two MAC pages

struct LogEntry {
    std::uint32_t runningTime = kErasedTime; // tenths of a second since power-on
    std::uint32_t eventWord = 0;             // code in the low half, parameter in the high half

    std::uint16_t code() const { return static_cast<std::uint16_t>(eventWord); }
    std::uint16_t parameter() const { return static_cast<std::uint16_t>(eventWord >> 16); }
    bool erased() const { return runningTime == kErasedTime; }
};

// Entry `index` (0…2,303) of a ring of kLogRingSize bytes.
LogEntry ringEntry(ByteSpan ring, int index);
constexpr std::uint32_t ringAddress(int index) { return kLogRingAddress + static_cast<std::uint32_t>(index) * 8u; }

// Ring index of the entry a write position names, for positions inside the ring (its end
// counts as entry 0 again); a position between entries names the entry it falls in. nullopt
// for positions outside the ring.
std::optional<int> writeIndexOf(std::uint32_t writePosition);

// Write position of a ring read from an image, which does not carry one: the first erased entry
// after the newest power-off entry (greatest start count); without such an entry, the entry after
// the last used one. A full ring (no erased entry) has its write position on a flash-page boundary,
// because the device erases a page just before it writes the page's first entry: the first page
// boundary after the newest power-off entry at which the running time drops (older data follows
// the newest entry there), or, when none does, the first page boundary after that entry.
std::uint32_t offlineWritePosition(ByteSpan ring);

struct LogListEntry {
    int ringIndex = 0;
    LogEntry entry;
    std::optional<std::uint64_t> calendar; // tenths of a second since 2000-01-01 00:00:00
};

// The newest-first list: entry k is ring entry (w − 1 − k) mod 2,304 for the write index w, up to
// the oldest entry that is not erased; calendar times reconstructed.
std::vector<LogListEntry> rebuildEntries(ByteSpan ring, int writeIndex);

// Calendar times from the time synchronisations (codes 20…23) of each run: backwards from each
// synchronisation to the run's power-on, forwards from it to the run's power-off.
void reconstructCalendar(std::vector<LogListEntry>& list);

struct MacRecord {
    std::array<std::uint8_t, 6> mac{};
    bool operator==(const MacRecord&) const = default;
};
// The records of one 1,024-byte MAC page, empty records (eight 0xFF bytes) skipped.
std::vector<MacRecord> macRecordsOfPage(ByteSpan page);

// The twenty page addresses a reading requests, in order: the ring, then the two MAC pages.
std::vector<std::uint32_t> logPageAddresses();

// The application's copy of the log.
class EventLog {
public:
    EventLog();

    enum class PageEffect {
        Ignored,   // not a page of the log
        RingPage,  // stored into the ring
        Rebuilt,   // first MAC page: entry list rebuilt
        Finished,  // second MAC page: the reading is complete
    };
    // One answer page of a reading. The first MAC page carries the device's write position; a
    // position outside the ring (a short answer reads it as 0) is replaced by the search used
    // for images, so a bad position never picks arbitrary entries.
    PageEffect receivePage(std::uint32_t address, ByteSpan page, std::uint32_t writePosition);

    // Ring and MAC pages of a backup image, handled as a complete reading.
    void loadImage(ByteSpan ring, ByteSpan macPages);

    std::uint32_t writePosition() const { return m_writePosition; }
    const std::vector<LogListEntry>& entries() const { return m_entries; }
    std::vector<MacRecord> macs() const;
    std::size_t macCount() const { return m_macPage1.size() + m_macPage2.size(); }
    // MAC record k (below macCount()), those of the first page first, without copying the list.
    const MacRecord& mac(std::size_t k) const
    {
        return k < m_macPage1.size() ? m_macPage1[k] : m_macPage2[k - m_macPage1.size()];
    }
    // The rows of the diagnostics list: the entries, then the MAC records.
    std::size_t rowCount() const { return m_entries.size() + macCount(); }

private:
    void rebuild(std::uint32_t writePosition);

    Bytes m_ring;
    std::uint32_t m_writePosition = kLogRingAddress;
    std::vector<LogListEntry> m_entries;
    // Kept per page, so that a repeated answer for a page replaces its records instead of adding
    // them again.
    std::vector<MacRecord> m_macPage1;
    std::vector<MacRecord> m_macPage2;
};

} // namespace zax
