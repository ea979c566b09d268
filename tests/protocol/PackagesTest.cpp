/*
 * Tests build each request and answer package with the protocol builders, then check the raw bytes
 * at fixed offsets with readU32 and readText. Where a parser exists, the tests feed the package
 * back to confirm the round trip and the exact lengths the parser accepts. Two helpers in an
 * anonymous namespace read the leading text and check runs of zero padding. The offsets asserted
 * here include the text prefix, padding up to byte 29 or 30, 32-bit words at 30, 34 and 38, and
 * payload from 42.
 */
#include "protocol/Message.h"
#include "protocol/Packages.h"

#include <gtest/gtest.h>

#include <string>

using namespace zax;

namespace {
// The expected string is shorter than width, so readText must stop at the first zero byte inside
// the padded prefix area.
std::string prefixText(const Bytes& d, std::size_t width)
{
    return readText(d, 0, width);
}
// Checks the half-open range [from, to) and reports the index of every non-zero byte.
void expectZero(const Bytes& d, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        EXPECT_EQ(d[i], 0) << "byte " << i;
}
} // namespace

TEST(Packages, LinkAndPresetRequests)
{
    // A link package is 42 bytes, with flag byte 1 at 29. The block selector lands at 34:
    // DeviceInfo gives 1 and GlobalConfig gives 0.
    const Bytes link = buildLinkPackage(LinkBlock::DeviceInfo, 1);
    ASSERT_EQ(link.size(), 42u);
    EXPECT_EQ(prefixText(link, 29), "[TAVO_ZAX|link|");
    expectZero(link, 15, 29);
    EXPECT_EQ(link[29], 1);
    EXPECT_EQ(readU32(link, 30), 0u);
    EXPECT_EQ(readU32(link, 34), 1u);
    EXPECT_EQ(readU32(link, 38), 0x04000001u);
    EXPECT_EQ(readU32(buildLinkPackage(LinkBlock::GlobalConfig, 0), 34), 0u);

    // A preset read request uses the same 42-byte shape but has 0 at byte 29. Its first two
    // arguments go to 30 and 34, and the app version goes to 38.
    const Bytes read = buildPresetReadRequest(255, 7, 0);
    ASSERT_EQ(read.size(), 42u);
    EXPECT_EQ(prefixText(read, 29), "[TAVO_ZAX|preset|");
    EXPECT_EQ(read[29], 0);
    EXPECT_EQ(readU32(read, 30), 255u);
    EXPECT_EQ(readU32(read, 34), 7u);
    EXPECT_EQ(readU32(read, 38), kAppVersion);

    // A 1100-byte payload is capped so that the answer is 42 header bytes plus 1024 payload bytes.
    const Bytes payload(1100, 0xAB);
    const Bytes answer = buildPresetAnswer(read, payload);
    EXPECT_EQ(answer.size(), 1066u); // at most 1,066 bytes are read
    auto h = parsePackageHeader(answer);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->prefix, "[TAVO_ZAX|preset|");
    EXPECT_EQ(h->word30, 255u);
    EXPECT_EQ(h->word34, 7u);
    // A header one byte short of 42 is rejected.
    EXPECT_FALSE(parsePackageHeader(Bytes(read.begin(), read.end() - 1)));

    // The store datagram is a single byte that holds the argument.
    EXPECT_EQ(buildStoreDatagram(3), Bytes{3});
    EXPECT_EQ(buildStoreDatagram(255), Bytes{255});
}

TEST(Packages, SaveRequestChecksumAndAnswer)
{
    // For both addresses, the byte sum of the 38-byte request must come out zero, and the fixed
    // end address always sits at 34.
    for (std::uint32_t address : {0x08023800u, 0x0803FC00u}) {
        const Bytes r = buildSaveRequest(address);
        ASSERT_EQ(r.size(), 38u);
        EXPECT_EQ(prefixText(r, 16), "[TAVO_ZAX|save|");
        EXPECT_EQ(r[15], 0);
        expectZero(r, 16, 29);
        EXPECT_EQ(byteSum(r), 0) << std::hex << address;
        EXPECT_EQ(readU32(r, 30), address);
        EXPECT_EQ(readU32(r, 34), 0x08040000u);

        Bytes page(1024);
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i] = static_cast<std::uint8_t>(i * 7);
        // A save answer is 1062 bytes, which is the 38-byte request plus a 1024-byte page. Parsing
        // recovers the address and page, and a package one byte shorter fails.
        const Bytes a = buildSaveAnswer(r, page);
        ASSERT_EQ(a.size(), 1062u);
        auto parsed = parseSaveAnswer(a);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->address, address);
        EXPECT_TRUE(std::equal(page.begin(), page.end(), parsed->page.begin()));
        EXPECT_FALSE(parseSaveAnswer(Bytes(a.begin(), a.end() - 1)));
    }
}

TEST(Packages, LoadPackagesAndTheirAcknowledgement)
{
    const Bytes payload{1, 2, 3};
    // A load package is always 1066 bytes. A 3-byte payload starts at 42 and everything after it
    // is zero.
    const Bytes p = buildLoadPackage(130, 5, payload);
    ASSERT_EQ(p.size(), 1066u);
    EXPECT_EQ(prefixText(p, 16), "[TAVO_ZAX|load|");
    expectZero(p, 15, 30);
    EXPECT_EQ(readU32(p, 30), 130u);
    EXPECT_EQ(readU32(p, 34), 5u);
    EXPECT_EQ(readU32(p, 38), kAppVersion);
    EXPECT_EQ(p[42], 1);
    EXPECT_EQ(p[44], 3);
    expectZero(p, 45, 1066);

    // An answer is accepted if it equals the sent package or only its first 42 bytes. 41 bytes, a
    // flipped payload byte or an extra byte are all refused.
    EXPECT_TRUE(loadAnswerAccepted(p, p));
    EXPECT_TRUE(loadAnswerAccepted(ByteSpan(p).first(42), p));
    EXPECT_FALSE(loadAnswerAccepted(ByteSpan(p).first(41), p));
    Bytes other = p;
    other[43] ^= 1;
    EXPECT_FALSE(loadAnswerAccepted(other, p));
    Bytes longer = p;
    longer.push_back(0);
    EXPECT_FALSE(loadAnswerAccepted(longer, p));

    // The parsed payload covers the whole 1024-byte region, padding included.
    auto info = parseLoadPackage(p);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->package, 130u);
    EXPECT_EQ(info->part, 5u);
    EXPECT_EQ(info->payload.size(), 1024u);
}

TEST(Packages, LogRequestAndAnswers)
{
    // The 34-byte log request must also have a zero byte sum.
    const Bytes r = buildLogRequest(0x08039400);
    ASSERT_EQ(r.size(), 34u);
    EXPECT_EQ(prefixText(r, 29), "[TAVO_ZAX|read_LOG|");
    expectZero(r, 19, 29);
    EXPECT_EQ(byteSum(r), 0);
    EXPECT_EQ(readU32(r, 30), 0x08039400u);

    Bytes page(1024, 0x11);
    page[1023] = 0x22;
    // A 1062-byte log answer carries the address, the page and the write position, and all three
    // come back unchanged.
    const Bytes full = buildLogAnswer(0x0803D800, page, 0x08039A10);
    ASSERT_EQ(full.size(), 1062u);
    auto a = parseLogAnswer(full);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->address, 0x0803D800u);
    EXPECT_EQ(a->page, page);
    EXPECT_EQ(a->writePosition, 0x08039A10u);

    // a 1,054-byte answer is accepted; its missing tail reads as zero
    auto s = parseLogAnswer(ByteSpan(full).first(1054));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->page.size(), 1024u);
    EXPECT_EQ(s->page[1019], 0x11);
    EXPECT_EQ(s->page[1023], 0);
    EXPECT_EQ(s->writePosition, 0u);
    // Only 1054 and 1062 bytes are valid lengths; the neighbouring sizes and empty input are
    // refused.
    for (std::size_t len : {0u, 34u, 1053u, 1055u, 1061u, 1063u})
        EXPECT_FALSE(parseLogAnswer(Bytes(len, 0))) << len;
}

TEST(Packages, DebugRecordsAndLedTest)
{
    // The debug request is 1024 zero bytes. The answer is 1000 bytes, holding 50 records of 20
    // bytes each. Parsing yields one record per whole 20-byte slot, so 59 bytes give 2 records,
    // and empty records read back with zero fields.
    EXPECT_EQ(buildDebugRequest(), Bytes(1024, 0));
    std::vector<DebugRecord> records{{"adc", -5, 3723004}, {"", 0, 0}, {"ninechars", 32767, 1}};
    const Bytes a = buildDebugAnswer(records);
    ASSERT_EQ(a.size(), 1000u);
    auto parsed = parseDebugAnswer(a);
    ASSERT_EQ(parsed.size(), 50u);
    EXPECT_EQ(parsed[0], records[0]);
    EXPECT_EQ(parsed[2], records[2]);
    EXPECT_EQ(parsed[49].timeMs, 0u);
    EXPECT_EQ(parseDebugAnswer(ByteSpan(a).first(59)).size(), 2u);
    // a name field with no terminator is read only within its ten bytes
    Bytes raw(20, 'A');
    EXPECT_EQ(parseDebugAnswer(raw)[0].name, "AAAAAAAAAA");

    // The LED test packet is 37 bytes with its two words at 29 and 33. The close packet is exactly
    // its first 29 bytes.
    const Bytes led = buildLedTestPacket(0x55555555, 0xAAAAAAAA);
    ASSERT_EQ(led.size(), 37u);
    EXPECT_EQ(prefixText(led, 16), "[TAVO_ZAX|test|");
    expectZero(led, 15, 29);
    EXPECT_EQ(readU32(led, 29), 0x55555555u);
    EXPECT_EQ(readU32(led, 33), 0xAAAAAAAAu);
    const Bytes close = buildLedTestClose();
    EXPECT_EQ(close, Bytes(led.begin(), led.begin() + 29));
}

TEST(Packages, QueuedPackages)
{
    // For a text package, length is the string length (35 characters here) and lastMark defaults
    // to 0. Passing kLastPackageMark to bytes() sets lastMark to 2.
    const TPackage t = TPackage::text("[TAVO_ZAX|parameter|master.mute=on]", 2305);
    EXPECT_EQ(t.length, 35);
    EXPECT_EQ(t.port, 2305);
    EXPECT_EQ(t.lastMark, 0);
    const TPackage b = TPackage::bytes(buildLoadPackage(137, 0, {}), 907, kLastPackageMark);
    EXPECT_EQ(b.length, 1066);
    EXPECT_EQ(b.lastMark, 2);
}
