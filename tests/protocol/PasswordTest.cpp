#include "protocol/Password.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax;

TEST(Password, RotationComesFromTheKeyByteSum)
{
    EXPECT_EQ(passwordRotation(""), 0);
    EXPECT_EQ(passwordRotation("A"), 65 & 63);
    EXPECT_EQ(passwordRotation("TAVO_ZAX"), 652 % 256 % 64);
    EXPECT_EQ(passwordRotation("\xFF\x02"), 1); // the sum wraps at 8 bits before the low six bits are taken
}

TEST(Password, UnrotatedIsStandardBase64)
{
    // a key whose byte sum is 0 modulo 64 leaves the alphabet where it is
    const std::string key = "@"; // 64
    static constexpr std::array cases{
        std::pair{"", ""},         std::pair{"f", "Zg=="},     std::pair{"fo", "Zm8="},
        std::pair{"foo", "Zm9v"},  std::pair{"foob", "Zm9vYg=="}, std::pair{"\xFF\xFE", "//4="},
    };
    for (auto [plain, encoded] : cases)
        EXPECT_EQ(encodePassword(plain, key), encoded) << plain;
}

TEST(Password, RotatedAlphabetWrapsAround)
{
    // rotation 1 ("A" + 0 bytes... key "A" sums to 65 → 1): "Zg==" becomes "ah==", "/" wraps to "A"
    EXPECT_EQ(encodePassword("f", "A"), "ah==");
    EXPECT_EQ(encodePassword("\xFF\xFF\xFF", "A"), "AAAA");
    // the default key rotates by 12
    EXPECT_EQ(encodePassword("foo", kDefaultPasswordKey), "lyJ7");
}
