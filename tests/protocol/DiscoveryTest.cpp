/*
 * Checks the discovery exchange. It covers the search request the console broadcasts, how a
 * device's answer is parsed into name/value pairs, the packing of dotted version text into a
 * 32-bit number, and the compatibility mark shown for a device's version.
 */
#include "protocol/Discovery.h"
#include "protocol/Message.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax;

TEST(Discovery, SearchMessage)
{
    SearchRequest r;
    r.time = {2018, 7, 8, 18, 10, 53, 250};
    // A plain request uses the Search category with only DHCP and APP_Time. Developer mode
    // switches to M_Search and adds LED_Debug and OLED_Debug, leaving out any that is Undecided.
    // Milliseconds always take three digits, so 6 gives ".006".
    EXPECT_EQ(buildSearchMessage(r), "[TAVO_ZAX|Search|DHCP=Off;APP_Time=2018/07/08 18:10:53.250]");
    r.developerMode = true;
    r.dhcp = true;
    r.ledDebug = TriState::On;
    r.oledDebug = TriState::Off;
    r.time = {2026, 12, 5, 3, 4, 5, 6};
    EXPECT_EQ(buildSearchMessage(r),
              "[TAVO_ZAX|M_Search|DHCP=On;LED_Debug=On;OLED_Debug=Off;APP_Time=2026/12/05 03:04:05.006]");
    r.ledDebug = TriState::Undecided;
    EXPECT_EQ(buildSearchMessage(r), "[TAVO_ZAX|M_Search|DHCP=On;OLED_Debug=Off;APP_Time=2026/12/05 03:04:05.006]");

    EXPECT_EQ(parseAppTime("2018/07/08 18:10:53.250"), (LocalTime{2018, 7, 8, 18, 10, 53, 250}));
    // The parser refuses a time without milliseconds, one with dashes, and one whose month is 13.
    for (const char* bad : {"2018/07/08 18:10:53", "2018-07-08 18:10:53.250", "2018/13/08 18:10:53.250", "x"})
        EXPECT_FALSE(parseAppTime(bad)) << bad;
}

TEST(Discovery, AnswerPairs)
{
    // The answer's prefix is matched without regard to case here, unlike categoryOf. Pair names
    // are looked up the same way, so "ip" finds "IP".
    const std::string answer = "[tavo_zax|SEARCH|IP=192.168.1.20;MAC=00:1A:2B:3C:4D:5E;Name=Hall;Device=ZAX1616;SN=A1;"
                               "Links=2;VER=4.0.1.9;APP_Time=2018/07/08 18:10:53.250;junk;a=b=c;Extra=1]";
    auto pairs = parseSearchAnswer(asBytes(answer));
    ASSERT_TRUE(pairs);
    // The items "junk" and "a=b=c" give no pair, which leaves nine of eleven.
    EXPECT_EQ(pairs->size(), 9u); // "junk" and "a=b=c" give no pair
    EXPECT_EQ(slpValue(*pairs, "ip"), "192.168.1.20");
    EXPECT_EQ(slpValue(*pairs, "MAC"), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(slpValue(*pairs, "app_time"), "2018/07/08 18:10:53.250");
    EXPECT_EQ(slpValue(*pairs, "Absent"), "");

    // the text ends at the first zero byte and after 1,499 bytes
    Bytes d(answer.begin(), answer.end());
    // A zero byte at 30 ends the text before any "]". The answer is still accepted but yields no
    // pairs.
    d.insert(d.begin() + 30, 0);
    auto cut = parseSearchAnswer(d);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->empty()); // no closing bracket before the zero
    // Only the search categories are taken as answers; a parameter frame gives no result.
    EXPECT_FALSE(parseSearchAnswer(asBytes("[TAVO_ZAX|parameter|IP=1]")));
    EXPECT_TRUE(parseSearchAnswer(asBytes("[TAVO_ZAX|M_Search|IP=1]"))->size() == 1);
}

TEST(Discovery, AtMostTwentyItemsAreRead)
{
    std::string body;
    // The 25 items end in "]" once the last ";" is replaced. Only the first 20, N0…N19, are kept.
    for (int i = 0; i < 25; ++i)
        body += "N" + std::to_string(i) + "=" + std::to_string(i) + ";";
    body.back() = ']';
    const auto pairs = parseSlpBody(body);
    EXPECT_EQ(pairs.size(), 20u);
    EXPECT_EQ(pairs.back().name, "N19");
    EXPECT_TRUE(parseSlpBody("IP=1").empty()); // without "]" nothing is read
    EXPECT_EQ(parseSlpBody("IP=1;]").size(), 1u);
    // round trip through the device-side builder
    std::vector<T_slp_pack_Str> in{{"IP", "127.0.0.2"}, {"VER", "4.0.0.1"}};
    // What buildSearchAnswer writes, parseSearchAnswer reads back as the same pairs in the same
    // order.
    EXPECT_EQ(*parseSearchAnswer(asBytes(buildSearchAnswer(false, in))), in);
}

TEST(Discovery, VersionsAndCompatibility)
{
    EXPECT_EQ(parseVersionText("4.0.0.1"), 0x04000001u);
    EXPECT_EQ(parseVersionText("1.2.3.255"), 0x010203FFu);
    // The text is refused with three or five parts, a non-digit, an empty part, or a part above
    // 255.
    for (const char* bad : {"4.0.1", "4.0.0.1.2", "4.0.0.x", "", "4..0.1", "256.0.0.1"})
        EXPECT_FALSE(parseVersionText(bad)) << bad;

    const std::uint32_t app = 0x04000001;
    struct Case {
        std::uint32_t v;
        const char* mark;
    };
    // Against app version 0x04000001, a matching top two bytes gives "YES". The same major with
    // another minor gives "YELLOW". Any other major shows the version as eight upper-case hex
    // digits.
    static constexpr std::array cases{
        Case{0x04000001, "YES"},    Case{0x0400FFFF, "YES"},    Case{0x04010001, "YELLOW"},
        Case{0x04FF0000, "YELLOW"}, Case{0x05000001, "05000001"}, Case{0x0300ABCD, "0300ABCD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compatibilityMark(c.v, app), c.mark) << std::hex << c.v;
}
