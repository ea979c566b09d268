// Linked channels kept in ZAX.ini across a restart, and their JSON file out and back in.

#include "platform/LinkGroupsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zax;
using namespace zax::changes;
using namespace zax::platform;

namespace {
// add returns an empty string on success. EXPECT_EQ inside this helper reports a failure against
// whichever test calls it.
LinkGroups twoGroups()
{
    LinkGroups g;
    EXPECT_EQ(g.add({ChannelSide::Output, {1, 2}, {LinkField::Equaliser, LinkField::Fader}, FaderMode::Relative, {0, -35}}), "");
    EXPECT_EQ(g.add({ChannelSide::Input, {5, 6, 7}, LinkScope::standard(), FaderMode::Absolute, {}}), "");
    return g;
}
} // namespace

TEST(LinkGroupsStore, TheGroupsOfEachDeviceSurviveARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZAX.ini");
    {
        AppSettings settings(path);
        // lastId is set so that a later check can show that saving link groups leaves the other
        // sections alone.
        settings.setLastId("00:1A:2B:3C:4D:5E");
        SettingsLinkStore store(settings);
        store.save("001A2B3C4D5E", twoGroups());
        // A device with no groups loads as empty after the restart.
        store.save("0A0B0C0D0E0F", {});
    }
    AppSettings again(path);
    SettingsLinkStore store(again);
    EXPECT_EQ(store.load("001A2B3C4D5E"), twoGroups());
    EXPECT_TRUE(store.load("0A0B0C0D0E0F").empty());
    EXPECT_EQ(again.lastId(), "00:1A:2B:3C:4D:5E") << "the other sections are left as they were";
    // unlinking everything takes the device's key out of the file
    store.save("001A2B3C4D5E", {});
    // A fresh AppSettings reads the file again, so this shows the key is gone from disk and not
    // only from memory.
    EXPECT_TRUE(AppSettings(path).linkGroups("001A2B3C4D5E").isEmpty());
}

TEST(LinkGroupsStore, JsonOutAndBackAndWhatIsRefused)
{
    const QByteArray json = linkGroupsToJson(twoGroups(), "00:1A:2B:3C:4D:5E");
    const LinkGroupsFile back = linkGroupsFromJson(json);
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.mac, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(back.groups, twoGroups());
    // Per-channel offsets are written under the key "offsets_db".
    EXPECT_TRUE(json.contains("\"offsets_db\"")) << json.constData();

    struct Bad {
        const char* json;
        const char* error;
    };
    // Each input must be refused with an error that starts with the text given, so the code may
    // add detail after it. Groups are counted from 1, so the last case, where channel 2 of the
    // outputs is in both groups, fails on group 2.
    const Bad bad[] = {
        {"", "not JSON"},
        {"[1,2]", "not a file of linked channels"},
        {R"({"format":"zax-links","version":2,"groups":[]})", "version 2 of the format is not known"},
        {R"({"format":"zax-links","version":1,"groups":{}})", "\"groups\" must be a list"},
        {R"({"format":"zax-links","version":1,"groups":[7]})", "group 1: not an object"},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"left","channels":[1,2],"scope":["eq"]}]})", "group 1: \"side\""},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2.5],"scope":["eq"]}]})", "group 1: \"channels\""},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2],"scope":["eq",3]}]})", "group 1: unknown field [3]"},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2],"scope":"eq"}]})", "group 1: \"scope\""},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2],"scope":["eq"],"fader":"loud"}]})", "group 1: \"fader\""},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2],"scope":["eq"],"offsets_db":[0,1e9]}]})", "group 1: \"offsets_db\""},
        {R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1,2],"scope":["eq"]},{"side":"output","channels":[2,3],"scope":["eq"]}]})", "group 2: output.2 is already linked"},
    };
    for (const Bad& b : bad) {
        const LinkGroupsFile f = linkGroupsFromJson(b.json);
        EXPECT_TRUE(f.error.startsWith(b.error)) << b.json << " → " << f.error.toStdString();
        // A result that still holds groups must carry an error with them.
        EXPECT_TRUE(f.groups.empty() || !f.error.isEmpty());
    }
}
