// The system page's rules without widgets: names, address fields, static addresses, key lists,
// the MAC dialog's reading of its text, and the login memory.
#include "admin/AdminSession.h"
#include "admin/MacText.h"
#include "admin/SystemRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace zax::admin;

// Each case pairs a name with the verdict checkDeviceName must give. Only spaces is refused as
// AllSpaces. Spaces around other characters pass. A semicolon anywhere is reported as Semicolon,
// even when the rest is spaces ("  ;"). Non-ASCII bytes such as the GB2312 pair pass.
TEST(SystemRules, DeviceNames)
{
    struct Case {
        std::string name;
        NameCheck check;
    };
    const Case cases[] = {
        {"", NameCheck::Ok}, // an empty name is sent as an empty value
        {"Hall A", NameCheck::Ok},
        {" ", NameCheck::AllSpaces},
        {"   ", NameCheck::AllSpaces},
        {" x ", NameCheck::Ok},
        {"a;b", NameCheck::Semicolon},
        {";", NameCheck::Semicolon},
        {"  ;", NameCheck::Semicolon},
        {"\xD6\xD0\xCE\xC4", NameCheck::Ok}, // "中文" in GB2312
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkDeviceName(c.name), c.check) << '"' << c.name << '"';
}

TEST(SystemRules, NamesAreCutToTheDeviceFieldWithoutSplittingACharacter)
{
    // The device field holds 16 bytes: the 20-letter name keeps its first 16, and a shorter name
    // comes back unchanged.
    EXPECT_EQ(deviceNameForDevice("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(deviceNameForDevice("short"), "short");
    // Seven ASCII bytes then two-byte characters: the ninth character would end on byte 17.
    std::string chinese = "ABCDEFG";
    // 7 ASCII bytes plus five two-byte characters make 17 bytes. The fifth character takes bytes
    // 16 and 17, so a plain 16-byte cut would leave its first byte alone.
    for (int i = 0; i < 5; ++i)
        chinese += "\xD6\xD0";
    // The whole split character is dropped, so 15 bytes remain: the seven letters and four
    // complete characters.
    EXPECT_EQ(deviceNameForDevice(chinese), chinese.substr(0, 15)) << "the half character at byte 16 goes";
    std::string eight;
    // Ten two-byte characters make 20 bytes. Here byte 16 ends the eighth character, so the cut
    // keeps all 16 bytes.
    for (int i = 0; i < 10; ++i)
        eight += "\xCE\xC4";
    EXPECT_EQ(deviceNameForDevice(eight).size(), 16u);
}

TEST(SystemRules, AddressFields)
{
    struct Case {
        std::string field;
        std::optional<int> value;
        bool acceptable;
    };
    // ipFieldValue gives a number only for 0..255 written in plain digits, and "010" reads as 10.
    // An empty field has no value but is still acceptable. Signs, letters, a leading space and
    // values above 255 are neither.
    const Case cases[] = {
        {"", std::nullopt, true}, {"0", 0, true},   {"255", 255, true}, {"256", std::nullopt, false},
        {"010", 10, true},        {"1a", std::nullopt, false}, {"-1", std::nullopt, false},
        {"1000", std::nullopt, false}, {" 1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ipFieldValue(c.field), c.value) << c.field;
        EXPECT_EQ(ipFieldAcceptable(c.field), c.acceptable) << c.field;
    }
    // Each field is written back as its number, so "001" becomes "1".
    EXPECT_EQ(joinIpFields({"192", "168", "001", "20"}), "192.168.1.20");
    // An empty field stays empty, which leaves two dots side by side.
    EXPECT_EQ(joinIpFields({"192", "", "1", "20"}), "192..1.20");
    EXPECT_EQ(splitIpText("10.0.0.7"), (std::array<std::string, 4>{"10", "0", "0", "7"}));
    // splitIpText fills the missing trailing fields with empty strings, so the result always has
    // four entries.
    EXPECT_EQ(splitIpText("10.0"), (std::array<std::string, 4>{"10", "0", "", ""}));
}

TEST(SystemRules, StaticAddresses)
{
    struct Case {
        const char* text;
        StaticAddressCheck check;
    };
    const Case cases[] = {
        {"192.168.1.20", StaticAddressCheck::Ok},
        {"10.0.0.1", StaticAddressCheck::Ok},
        {"223.255.255.254", StaticAddressCheck::Ok},
        {"255.255.255.255", StaticAddressCheck::NotUnicast},
        {"0.0.0.0", StaticAddressCheck::NotUnicast},
        {"127.0.0.1", StaticAddressCheck::NotUnicast},
        {"224.0.0.1", StaticAddressCheck::NotUnicast},
        {"192.168..20", StaticAddressCheck::Malformed},
        {"192.168.1", StaticAddressCheck::Malformed},
        {"192.168.1.20.5", StaticAddressCheck::Malformed},
        {"192.168.1.256", StaticAddressCheck::Malformed},
        {"auto", StaticAddressCheck::Malformed},
        {"", StaticAddressCheck::Malformed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkStaticAddress(c.text), c.check) << c.text;
}

TEST(SystemRules, KeyFunctionItems)
{
    // A zero (default) code shows each list's own item; code 3 shows item 2 everywhere.
    EXPECT_EQ(keyFunctionItem(PanelKey::Right, 0), 0);
    // Code 0 gives each key its own default item: Right 0, Up 1, Down 2.
    EXPECT_EQ(keyFunctionItem(PanelKey::Up, 0), 1);
    EXPECT_EQ(keyFunctionItem(PanelKey::Down, 0), 2);
    for (PanelKey k : {PanelKey::Right, PanelKey::Up, PanelKey::Down}) {
        EXPECT_EQ(keyFunctionItem(k, 1), 0);
        // Code 1 gives item 0 and code 3 gives item 2 for every key, whatever its default.
        EXPECT_EQ(keyFunctionItem(k, 3), 2);
    }
    EXPECT_EQ(keyFunctionItem(PanelKey::Up, 9), 1) << "an unknown code shows the default item";
    EXPECT_EQ(keyFunctionItem(PanelKey::Down, -1), 2);
    // keyFunctionValue turns a list item back into the text sent to the device. Item 3 has no
    // entry and gives an empty string.
    EXPECT_EQ(keyFunctionValue(0), "next_preset");
    EXPECT_EQ(keyFunctionValue(1), "volume_up");
    EXPECT_EQ(keyFunctionValue(2), "volume_down");
    EXPECT_EQ(keyFunctionValue(3), "");
}

TEST(MacText, HalvesAndBytes)
{
    // The text is cut after the third group: the first three bytes go into fixed and the last
    // three into variable.
    const MacHalves h = splitMacText("00:1A:2B:3C:4D:5E");
    EXPECT_EQ(h.fixed, "00:1A:2B");
    EXPECT_EQ(h.variable, "3C:4D:5E");
    // Text with no colons stays whole in fixed, and variable is empty.
    EXPECT_EQ(splitMacText("N/A").fixed, "N/A");
    EXPECT_EQ(splitMacText("N/A").variable, "");
    EXPECT_EQ(joinMacHalves("00:1A:2B", "3C:4D:5F"), "00:1A:2B:3C:4D:5F");

    struct Case {
        const char* text;
        std::array<std::uint8_t, 6> bytes;
        bool accepted;
    };
    // macBytesOf needs exactly six colon-separated hex parts and keeps only the low byte of each.
    // A non-hex or empty part reads as 0. A wrong part count gives all zeros. macTextAccepted
    // refuses a wrong count and any result whose six bytes are all zero.
    const Case cases[] = {
        {"00:1A:2B:3C:4D:5F", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}, true},
        {"00:1a:2b:3c:4d:1FF", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFF}, true}, // lowest byte counts
        {"00:1A:2B:3C:4D", {}, false},                                      // five parts
        {"00:1A:2B:3C:4D:5E:6F", {}, false},                                // seven parts
        {"00:00:00:00:00:00", {}, false},
        {"00:00:00:zz:00:00", {}, false}, // not hexadecimal counts as 0
        {"00:00:00:zz:00:01", {0, 0, 0, 0, 0, 1}, true},
        {"00:00:00:100:00:00", {}, false}, // 0x100 has a zero low byte
        {"00:00:00::00:01", {0, 0, 0, 0, 0, 1}, true},
        {"00:00:00:123456789:00:00", {}, false}, // too long for a number
        {"N/A:00:00:00", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(macBytesOf(c.text), c.bytes) << c.text;
        EXPECT_EQ(macTextAccepted(c.text), c.accepted) << c.text;
    }
}

TEST(AdminSession, CredentialBelongsToOneDeviceAndUnlockToOneLink)
{
    AdminSession s;
    // Until a password is accepted, the console stays covered whenever the device locks its
    // parameters (true), and never when it does not.
    s.deviceSelected("00:1A:2B:3C:4D:5E");
    EXPECT_TRUE(s.consoleCovered(true));
    EXPECT_FALSE(s.consoleCovered(false));
    s.remember("enc");
    s.accepted();
    EXPECT_FALSE(s.consoleCovered(true));

    // Closing the link keeps the remembered credential but drops the unlock, so the next link is
    // covered again.
    s.linkClosed();
    EXPECT_TRUE(s.consoleCovered(true)) << "the cover returns with the next link";
    s.deviceSelected("00:1A:2B:3C:4D:5E");
    EXPECT_EQ(s.credential(), "enc") << "the same device is logged in again silently";
    // Selecting a different MAC drops the credential, so nothing is sent to that device.
    s.deviceSelected("00:1A:2B:3C:4D:60");
    EXPECT_FALSE(s.hasCredential()) << "another device never hears this device's password";

    // Of these three values, only "need password" makes the system page ask for the login; an
    // empty value and the other text do not.
    EXPECT_TRUE(systemPageNeedsLogin("need password"));
    EXPECT_FALSE(systemPageNeedsLogin(""));
    EXPECT_FALSE(systemPageNeedsLogin("Tm90QVBhc3N3b3Jk"));
}
