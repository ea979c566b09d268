/*
 * Checks that journal records survive a format and parse round trip, and that a ChangeJournal
 * subscribed to a ChangeFeed writes each published change into a per-device file through its
 * store. FixedClock pins the timestamp so whole lines can be compared, and MemoryStore keeps the
 * appended lines per file name. The feed's link events decide which file later changes go to.
 * Password values are masked and device-origin changes can be switched off.
 */
#include "link/ChangeJournal.h"

#include "link/ChangeFeed.h"

#include <gtest/gtest.h>

#include <map>

using namespace zax;
using namespace zax::link;

namespace {

// Returns the same time as the record below, so every line the journal writes starts with
// "2026-12-15 18:01:02.345".
struct FixedClock : Clock {
    LocalTime now() const override { return {2026, 12, 15, 18, 1, 2, 345}; }
    std::int64_t monotonicMs() const override { return 0; }
};

// Each append adds to the end of its file; indexing with operator[] creates an empty file on the
// first write to a name.
struct MemoryStore : JournalStore {
    std::map<std::string, std::vector<std::string>> files;
    void append(const std::string& name, const std::vector<std::string>& lines) override
    {
        auto& f = files[name];
        f.insert(f.end(), lines.begin(), lines.end());
    }
};

} // namespace

TEST(Journal, RecordsReadBackAsWrittenWhateverTheirTexts)
{
    const JournalRecord r{{2026, 12, 15, 18, 1, 2, 345}, "preset file", 42, "input<1>.name", "a,b", "say \"hi\"\nthere"};
    const std::string line = formatRecord(r);
    // rfind with position 0 tests only for a prefix. The fifth field contains a comma, so it is
    // quoted, while the other fields stay bare.
    EXPECT_EQ(line.rfind("2026-12-15 18:01:02.345,preset file,42,input<1>.name,\"a,b\",", 0), 0u) << line;
    EXPECT_EQ(parseRecord(line), r);
    // Rejected inputs are an empty line, the header row, a non-numeric group, an unclosed quote
    // and month 13.
    for (const char* bad : {"", "time,origin,group,key,before,after", "2026-12-15 18:01:02.345,user,x,k,a,b",
                            "2026-12-15 18:01:02.345,user,1,k,\"open", "2026-13-01,user,1,k,a,b"})
        EXPECT_FALSE(parseRecord(bad)) << bad;

    // Fields the text leaves out come back as zero.
    EXPECT_EQ(parseJournalTime("2026-12-15"), (LocalTime{2026, 12, 15, 0, 0, 0, 0}));
    EXPECT_EQ(parseJournalTime("2026-12-15T18:01"), (LocalTime{2026, 12, 15, 18, 1, 0, 0}));
    EXPECT_FALSE(parseJournalTime("15.12.2026"));
}

TEST(Journal, EveryChangeGoesToItsDevicesJournalWithPasswordsMasked)
{
    FixedClock clock;
    ChangeFeed feed(clock);
    MemoryStore store;
    ChangeJournal journal(feed, store);
    // Published before any Linked event, so it goes to the "unlinked" file.
    feed.publish({{"input<1>.mute", "off", "on", Origin::User, 1, {}}}); // before any link
    feed.publishReplaced({StateReplaced::Reason::Linked, "00:1a:2b:3c:4d:5e"});
    feed.publish({{"config.admin_password", "c2VjcmV0", "bmV3", Origin::RemoteApi, 2, {}},
                  {"master.volume", "0.0dB", "-3.0dB", Origin::Undo, 3, {}}});
    // An irreversible action is written with group 0, key "action", an empty before value and the
    // action with its number as the after value.
    feed.publishIrreversible(Irreversible::Recall, 4);

    ASSERT_EQ(store.files["unlinked"].size(), 1u);
    // The Linked event's MAC names the file: colons are dropped and the letters are upper-cased.
    const auto& lines = store.files["001A2B3C4D5E"];
    ASSERT_EQ(lines.size(), 3u);
    // Both the old and the new password are replaced by *** however long they were.
    EXPECT_EQ(lines[0], "2026-12-15 18:01:02.345,remote API,2,config.admin_password,***,***");
    EXPECT_EQ(lines[1], "2026-12-15 18:01:02.345,undo,3,master.volume,0.0dB,-3.0dB");
    EXPECT_EQ(lines[2], "2026-12-15 18:01:02.345,user,0,action,,recall 4");

    // a tool that leaves the device's own changes to the console writes only its own edits
    journal.setRecordsDeviceChanges(false);
    // Device-origin changes are dropped once recording of device changes is off, so only the user
    // edit below is added, giving 4 lines.
    feed.publish({{"input<2>.mute", "off", "on", Origin::Device, 5, {}}});
    feed.publish({{"input<2>.mute", "on", "off", Origin::User, 6, {}}});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "2026-12-15 18:01:02.345,user,6,input<2>.mute,on,off");

    // the MAC comes from the network: nothing but its digits can name a file
    EXPECT_EQ(journalName("../../etc/passwd"), "ECAD");
    // An empty MAC falls back to the same name used before any link.
    EXPECT_EQ(journalName(""), "unlinked");
}
