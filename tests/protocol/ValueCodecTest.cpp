/*
 * Checks the value codec that turns stored device numbers into command text and back. Formatters
 * take integers in fixed units, such as tenths of a dB, microseconds, or hundredths of a Hz or of
 * Q, and print them with a unit. Parsers accept text in any letter case and clamp out-of-range
 * numbers to the stored limits. Most of them require a unit suffix and return no value for text
 * they cannot read. Gain range and key function names map in both directions, and cutText shortens
 * text by bytes without splitting a two-byte character.
 */
#include "protocol/ValueCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace zax;

TEST(ValueCodec, Formatters)
{
    EXPECT_EQ(formatSwitch(true), "on");
    EXPECT_EQ(formatSwitch(false), "off");
    EXPECT_EQ(formatLevel(-105), "-10.5dB");
    // -720 tenths is the floor and prints as Off instead of -72.0dB; one tenth above it still
    // prints as a number.
    EXPECT_EQ(formatLevel(-720), "Off");
    EXPECT_EQ(formatLevel(-719), "-71.9dB");
    EXPECT_EQ(formatLevel(120), "12.0dB");
    // Compressor levels drop a trailing .0, so -100 prints as -10dB, while -125 keeps its
    // fraction.
    EXPECT_EQ(formatCompLevel(-100), "-10dB");
    EXPECT_EQ(formatCompLevel(-125), "-12.5dB");
    EXPECT_EQ(formatDelayUs(12500), "12.5ms");
    EXPECT_EQ(formatDelayUs(1500), "1.5ms");
    EXPECT_EQ(formatDelayUs(0), "0ms");
    EXPECT_EQ(formatCompTime(640), "64ms");
    // 12345 tenths is 1234.5 ms but prints as 1230ms, so large compressor times keep fewer digits
    // than the stored value has.
    EXPECT_EQ(formatCompTime(12345), "1230ms");
    EXPECT_EQ(formatFrequency(100000), "1000.0Hz");
    EXPECT_EQ(formatFrequency(12345), "123.5Hz");
    EXPECT_EQ(formatQ(409), "4.09");
    EXPECT_EQ(formatQ(27), "0.27");
    // Ratios are stored as 100 divided by the ratio: 50 prints as 2, 100 as 1, and 33 as 3.03.
    // Stored 0 prints a fixed two-byte text that parseRatio maps back to 0.
    EXPECT_EQ(formatRatio(0), "\xA1\xDE");
    EXPECT_EQ(formatRatio(33), "3.03");
    EXPECT_EQ(formatRatio(100), "1");
    EXPECT_EQ(formatRatio(50), "2");
    // The first octet sits in the lowest byte: 0xC0 is 192, 0xA8 is 168, 0x01 is 1 and 0x64 is
    // 100.
    EXPECT_EQ(formatIpv4(0x6401A8C0), "192.168.1.100");
    EXPECT_EQ(formatMac({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE}), "00:1A:2B:3C:4D:FE");
    // Each byte is one version field, highest byte first.
    EXPECT_EQ(formatVersion(0x04000001), "4.0.0.1");
}

TEST(ValueCodec, NamesBothWays)
{
    // input and output gain ranges use different codes for the same names
    for (auto [code, name] : std::array{std::pair{3, "MIC"}, std::pair{5, "10dBv"}, std::pair{6, "22dBu"}, std::pair{7, "24dBu"}}) {
        EXPECT_EQ(inputGainName(code), name);
        EXPECT_EQ(parseInputGain(name), code);
    }
    for (auto [code, name] : std::array{std::pair{7, "10dBv"}, std::pair{5, "22dBu"}, std::pair{6, "24dBu"}}) {
        EXPECT_EQ(outputGainName(code), name);
        EXPECT_EQ(parseOutputGain(name), code);
    }
    EXPECT_EQ(parseInputGain("mic"), 3);
    EXPECT_EQ(parseOutputGain("10DBV"), 7);
    // MIC is a range that only inputs have, so the output parser refuses it.
    EXPECT_FALSE(parseOutputGain("MIC"));
    // Code 4 has no input name and prints as empty text.
    EXPECT_EQ(inputGainName(4), "");
    for (int code = 1; code <= 3; ++code)
        EXPECT_EQ(parseKeyFunction(keyFunctionName(code)), code);
    // Key function names parse in any case but only as whole names, so volume alone is refused.
    EXPECT_EQ(parseKeyFunction("VOLUME_UP"), 2);
    EXPECT_FALSE(parseKeyFunction("volume"));
}

TEST(ValueCodec, SwitchAndLevel)
{
    EXPECT_EQ(parseSwitch("ON"), true);
    EXPECT_EQ(parseSwitch("oFf"), false);
    // Matching is exact: a trailing space, a partial word or a digit is refused.
    for (const char* bad : {"", "1", "yes", "on ", "o"})
        EXPECT_FALSE(parseSwitch(bad)) << bad;

    struct Case {
        const char* text;
        std::optional<int> tenths;
    };
    // -10.05dB rounds to -101, half away from zero. A bare dB reads as 0, exponent notation is
    // accepted, and 5000dB and -5000dB saturate to the 16-bit limits. A missing unit, a space
    // before it, or another unit such as dBu is refused.
    static const std::array cases{
        Case{"-10dB", -100},    Case{"-10.0dB", -100},  Case{"-10.0DB", -100}, Case{"-10.05dB", -101},
        Case{"OFF", -720},      Case{"dB", 0},          Case{"+6db", 60},      Case{"1e1dB", 100},
        Case{"5000dB", 32767},  Case{"-5000dB", -32768},
        Case{"-10.0", std::nullopt}, Case{"-10.0 dB", std::nullopt}, Case{"-10dBu", std::nullopt},
        Case{"Of", std::nullopt},    Case{"x dB", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLevel(c.text, -720), c.tenths) << c.text;
    // The second argument is the number Off stands for, so a caller with a different floor passes
    // its own value.
    EXPECT_EQ(parseLevel("Off", 0), 0);
}

TEST(ValueCodec, TimeForms)
{
    struct Case {
        const char* text;
        std::optional<double> ms;
    };
    // The unit letter may stand in for the decimal point, so 1m5s reads as 1.5 ms and 1u5s as 1.5
    // µs. A unit with no digits before it reads as 0. A bare m, a bare number, a space, a repeated
    // unit or an unknown unit is refused.
    static const std::array cases{
        Case{"1m5s", 1.5},  Case{"1.5ms", 1.5},  Case{"2s", 2000}, Case{"250us", 0.25}, Case{"12.5MS", 12.5},
        Case{"1u5s", 0.0015}, Case{"0m25s", 0.25}, Case{"ms", 0}, Case{"3m", std::nullopt},
        Case{"5", std::nullopt}, Case{"5 ms", std::nullopt}, Case{"1m5ms", std::nullopt}, Case{"5h", std::nullopt},
        Case{"1m5xs", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = parseTimeMs(c.text);
        ASSERT_EQ(v.has_value(), c.ms.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.ms, 1e-9) << c.text;
        }
    }
    // parseTime scales milliseconds by its second argument to reach the stored unit, then rounds
    // and clamps to the int range.
    EXPECT_EQ(parseTime("1.5ms", 1000), 1500);    // µs
    EXPECT_EQ(parseTime("64ms", 10), 640);        // tenths of a ms
    EXPECT_EQ(parseTime("0.05ms", 10), 1);        // half away from zero
    EXPECT_EQ(parseTime("1e9s", 1000), 2147483647); // saturated, never undefined
}

TEST(ValueCodec, FrequencyQAndRatio)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> stored;
    };
    // Frequency is stored in hundredths of a Hz and clamped to 2000..2000000. In 1k2hz the k
    // stands for the decimal point of kHz, giving 1200 Hz. -5hz clamps to the top, and 123.456 Hz
    // rounds to 12346.
    static const std::array cases{
        Case{"1k2hz", 120000},   Case{"1000Hz", 100000}, Case{"1000.0HZ", 100000}, Case{"8khz", 800000},
        Case{"10hz", 2000},      Case{"30000hz", 2000000}, Case{"hz", 2000},       Case{"-5hz", 2000000},
        Case{"20.004Hz", 2000},  Case{"123.456hz", 12346},
        Case{"1000", std::nullopt}, Case{"1kz", std::nullopt}, Case{"1k2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFrequency(c.text), c.stored) << c.text;

    // Q is stored in hundredths and clamped to 27..10000: 0.1 rises to 27 and 200 falls to 10000.
    // Empty text reads as the minimum, but NA is refused.
    EXPECT_EQ(parseQ("4.09"), 409);
    EXPECT_EQ(parseQ("0.1"), 27);
    EXPECT_EQ(parseQ("200"), 10000);
    EXPECT_EQ(parseQ("-1"), 10000); // negative counts as too large
    EXPECT_EQ(parseQ(""), 27);
    EXPECT_FALSE(parseQ("NA"));

    // parseRatio inverts the stored form, so 3 gives 33 and 2 gives 50; 0.5 gives 100, the same as
    // 1.
    EXPECT_EQ(parseRatio("0.5"), 100);
    EXPECT_EQ(parseRatio("\xA1\xDE"), 0);
    EXPECT_EQ(parseRatio("3"), 33);
    EXPECT_EQ(parseRatio("2"), 50);
    EXPECT_EQ(parseRatio("1"), 100);
    EXPECT_FALSE(parseRatio("inf"));
    EXPECT_FALSE(parseRatio("2:1"));
}

TEST(ValueCodec, AddressesAndText)
{
    EXPECT_EQ(parseIpv4("auto"), 0u);
    EXPECT_EQ(parseIpv4("AUTO"), 0u);
    EXPECT_EQ(parseIpv4("192.168.1.100"), 0x6401A8C0u);
    EXPECT_EQ(parseIpv4("0.0.0.1"), 0x01000000u);
    for (const char* bad : {"255.255.255.255", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.x", "", "-1.2.3.4"})
        EXPECT_FALSE(parseIpv4(bad)) << bad;

    // MAC parsing takes hex digits in either case, but only six colon-separated pairs.
    EXPECT_EQ(parseMac("00:1a:2B:3c:4D:fe"), (std::array<std::uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE}));
    for (const char* bad : {"00:1a:2b:3c:4d", "0:1a:2b:3c:4d:5e:", "00-1a-2b-3c-4d-5e", "00:1a:2b:3c:4d:5g", "001a:2b:3c:4d:5e:6f"})
        EXPECT_FALSE(parseMac(bad)) << bad;

    EXPECT_EQ(cutText("ABCDEFGH", 6), "ABCDEF");
    EXPECT_EQ(cutText("AB", 6), "AB");
    // "AB" then three two-byte characters: a cut at 6 would split the third one
    EXPECT_EQ(cutText("AB\xD6\xD0\xCE\xC4\xD7\xD6", 6), "AB\xD6\xD0\xCE\xC4");
    // With one leading byte, a 6-byte limit falls inside the third two-byte character, so that
    // whole character is dropped and 5 bytes remain.
    EXPECT_EQ(cutText("A\xD6\xD0\xCE\xC4\xD7\xD6", 6), "A\xD6\xD0\xCE\xC4");
}
