/*
 * Table-driven tests pin the exact text produced by the number formatters, which inputs the two
 * text parsers accept, and how the clamped rounding helper behaves. Each test loops over a
 * constexpr array of inputs and expected strings, and streams the input into the failure message
 * so a failing row can be identified. The cases focus on decimal rounding of binary values, the
 * sign of a zero result, cutting to significant digits, and text that must be rejected as a whole.
 */
#include "protocol/NumberFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace zax;

TEST(NumberFormat, FixedOneDecimal)
{
    // A value that rounds to zero at one decimal loses its sign, so -0.04 is expected as "0.0" and
    // never "-0.0".
    static constexpr std::array cases{
        std::pair{-10.5, "-10.5"}, std::pair{0.0, "0.0"}, std::pair{-72.0, "-72.0"},
        std::pair{12.0, "12.0"},   std::pair{-0.04, "0.0"}, std::pair{3276.7, "3276.7"},
    };
    for (auto [x, want] : cases)
        EXPECT_EQ(formatFixed1(x), want) << x;
}

TEST(NumberFormat, PatternsRoundHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case {
        double x;
        int fixed, max;
        const char* want;
    };
    // In these rows, fixed is the smallest number of fraction digits kept and max the largest. For
    // example, 3.0303 with 0/3 rounds to 3.030 and then drops the trailing zero to give "3.03",
    // while 19999.995 carries into a new integer digit.
    static constexpr std::array cases{
        Case{0.15, 1, 1, "0.2"},      // binary 0.1499999… still rounds up
        Case{-0.15, 1, 1, "-0.2"},    // away from zero
        Case{123.45, 1, 1, "123.5"},
        Case{1000, 1, 1, "1000.0"},
        Case{19999.995, 1, 1, "20000.0"},
        Case{4.09, 2, 2, "4.09"},
        Case{0.27, 2, 2, "0.27"},
        Case{2.005, 2, 2, "2.01"},
        Case{100, 2, 2, "100.00"},
        Case{3.0303, 0, 3, "3.03"},
        Case{2.5, 0, 3, "2.5"},
        Case{64, 0, 3, "64"},
        Case{0.0005, 0, 3, "0.001"},
        Case{0.0004, 0, 3, "0"},
        Case{-0.0004, 0, 3, "0"},      // no "-0"
        Case{0.1, 0, 25, "0.1"},       // the 15-digit text, not the binary expansion
        Case{0.125, 0, 25, "0.125"},
        Case{-0.000030517578125, 0, 25, "-0.000030517578125"},
        Case{1e20, 0, 3, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatPattern(c.x, c.fixed, c.max), c.want) << c.x << " " << c.fixed << "/" << c.max;
}

TEST(NumberFormat, GeneralIsShortestWithFifteenDigits)
{
    // The general format keeps at most 15 significant digits and prints the shortest form. 0.1 +
    // 0.2 is 0.30000000000000004 in binary, which becomes "0.3" at 15 digits. An uppercase
    // exponent appears for 1.5e-7 and 1e15, while 0.00001 stays plain.
    static constexpr std::array cases{
        std::pair{12.5, "12.5"},       std::pair{0.25, "0.25"},     std::pair{1.5, "1.5"},
        std::pair{0.0, "0"},           std::pair{2000.0, "2000"},    std::pair{0.1 + 0.2, "0.3"},
        std::pair{-3.25, "-3.25"},     std::pair{1.0 / 3, "0.333333333333333"},
        std::pair{0.00001, "0.00001"}, std::pair{1.5e-7, "1.5E-7"}, std::pair{1e15, "1E15"},
    };
    for (auto [x, want] : cases)
        EXPECT_EQ(formatGeneral(x), want) << x;
}

TEST(NumberFormat, CompDisplayCutsToThreeSignificantDigits)
{
    // 1.999 gives "1.99" and 100/7 gives "14.2", so digits past the third are cut rather than
    // rounded. 1234.5 keeps its magnitude as "1230". Without care, the scaled 3.33 noted below
    // would be cut to 3.32.
    static constexpr std::array cases{
        std::pair{-12.5, "-12.5"}, std::pair{3.3333, "3.33"}, std::pair{1234.5, "1230"},
        std::pair{64.0, "64"},     std::pair{0.0, "0"},       std::pair{0.000001, "0"},
        std::pair{3.33, "3.33"},   // 3.33 × 1000 is 3329.9999999999995 in binary
        std::pair{100.0 / 7, "14.2"}, std::pair{100.0 / 33, "3.03"}, std::pair{1.0, "1"},
        std::pair{-32.0, "-32"},   std::pair{5000.0, "5000"}, std::pair{0.1, "0.1"},
        std::pair{1.999, "1.99"},  std::pair{-0.0005, "-0.001"},
    };
    for (auto [x, want] : cases)
        EXPECT_EQ(CompDisplay(x, 3), want) << x;
}

TEST(NumberFormat, ParseDecimalAcceptsOnlyWholeNumberTexts)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The empty text is accepted and reads as 0. A sign, a point with digits on only one side, and
    // an exponent are all allowed. Surrounding spaces, a lone sign or point, hex, a comma
    // separator, nan or inf words and a doubled sign are rejected.
    static constexpr std::array cases{
        Case{"", true, 0},          Case{"-10.5", true, -10.5}, Case{"+3", true, 3},    Case{"1e3", true, 1000},
        Case{".5", true, 0.5},      Case{"5.", true, 5},        Case{"1E-2", true, 0.01},
        Case{"-", false, 0},        Case{".", false, 0},        Case{"1e", false, 0},   Case{"1 ", false, 0},
        Case{" 1", false, 0},       Case{"nan", false, 0},      Case{"inf", false, 0},  Case{"0x10", false, 0},
        Case{"1,5", false, 0},      Case{"NA", false, 0},       Case{"--1", false, 0},
    };
    for (const auto& c : cases) {
        auto v = parseDecimal(c.text);
        // ASSERT rather than EXPECT stops the loop before *v is read from an empty optional when
        // the acceptance flag is wrong.
        ASSERT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    // An exponent out of range is not a parse failure: overflow yields a signed infinity and
    // underflow yields zero.
    EXPECT_EQ(parseDecimal("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDecimal("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDecimal("1e-999"), 0.0);
}

TEST(NumberFormat, WholeNumbersAndSaturatedRounding)
{
    EXPECT_EQ(parseWholeNumber("16"), 16);
    EXPECT_EQ(parseWholeNumber("+7"), 7);
    EXPECT_EQ(parseWholeNumber("-3"), -3);
    // Only an optional sign followed by digits is accepted. A number too large for the result type
    // fails instead of wrapping.
    for (const char* bad : {"", "1.0", "1a", " 1", "99999999999999999999999"})
        EXPECT_FALSE(parseWholeNumber(bad)) << bad;

    // Halves round away from zero, and the result is then held within the bounds. Infinities
    // saturate to the nearer bound and NaN maps to 0.
    EXPECT_EQ(roundHalfAwayClamped(2.5, -10, 10), 3);
    EXPECT_EQ(roundHalfAwayClamped(-2.5, -10, 10), -3);
    EXPECT_EQ(roundHalfAwayClamped(1e300, -10, 10), 10);
    EXPECT_EQ(roundHalfAwayClamped(-std::numeric_limits<double>::infinity(), -10, 10), -10);
    EXPECT_EQ(roundHalfAwayClamped(std::nan(""), -10, 10), 0);
}
