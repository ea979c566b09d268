#pragma once
// The change journal: every change of a device's state with its time, origin, group, key and the
// values before and after, one CSV record a line, kept per device. Passwords never reach it in
// clear. The records are written as they happen, through a JournalStore (files in the user's data
// folder, rotated by size), so that the journal survives the console.

#include "link/ChangeFeed.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::link {

struct JournalRecord {
    LocalTime time;
    std::string origin; // originName() of the change
    GroupId group = 0;
    std::string key;    // "action" for the actions that change no field
    std::string before;
    std::string after;
    bool operator==(const JournalRecord&) const = default;
};

// The first line of every journal file.
inline constexpr std::string_view kJournalHeader = "time,origin,group,key,before,after";

// One CSV line (RFC 4180 quoting, no line end); text is UTF-8.
std::string formatRecord(const JournalRecord& r);
// A line written by formatRecord; nullopt for the header and for anything unreadable.
std::optional<JournalRecord> parseRecord(std::string_view line);
// "2026-12-15 18:01:12.345" and back; the parser also takes "2026-12-15", "2026-12-15 18:01" and a
// "T" between date and time.
std::string formatJournalTime(const LocalTime& t);
std::optional<LocalTime> parseJournalTime(std::string_view text);
bool isBefore(const LocalTime& a, const LocalTime& b);

// The name under which a device's journal is kept: the hexadecimal digits of its MAC address,
// upper case ("001A2B3C4D5E"), or "unlinked" for changes made without a device.
std::string journalName(std::string_view mac);

using TextDecoder = std::function<std::string(std::string_view)>; // device text (GB2312) to UTF-8

// The records of published changes and of an action, as the journal keeps them: password values
// masked, device texts decoded.
std::vector<JournalRecord> journalRecords(std::span<const Change> changes, const TextDecoder& decode);
JournalRecord journalRecord(const IrreversibleAction& a);

// Where the journal's lines go.
class JournalStore {
public:
    virtual ~JournalStore() = default;
    // Appends whole lines to the journal `name` (a journalName); the store adds the header to a
    // new file and rotates files that have grown too large.
    virtual void append(const std::string& name, const std::vector<std::string>& lines) = 0;
};

// Listens to the change feed and writes every change to the journal of the device linked.
class ChangeJournal : public ChangeListener {
public:
    using Decoder = TextDecoder;

    ChangeJournal(ChangeFeed& feed, JournalStore& store, Decoder decoder = {});
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // The journal written to now.
    const std::string& name() const { return m_name; }
    // Whether the changes the device reports are written too (the console's journal); a tool that
    // only makes its own edits leaves them to the console, which would write them a second time.
    void setRecordsDeviceChanges(bool on) { m_deviceChanges = on; }

    void changesPublished(std::span<const Change> changes) override;
    void stateReplaced(const StateReplaced& r) override;
    void irreversibleAction(const IrreversibleAction& a) override;

private:
    ChangeFeed& m_feed;
    JournalStore& m_store;
    Decoder m_decoder;
    std::string m_name = journalName("");
    bool m_deviceChanges = true;
};

} // namespace zax::link
