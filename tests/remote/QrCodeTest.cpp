// The QR code of a text: the size its byte count calls for at level M, the three finder patterns,
// and the picture with its quiet zone.
#include "remote/ui/QrCode.h"

#include <gtest/gtest.h>

#include <QColor>

using zax::remote::QrCode;
using zax::remote::kQrQuietZone;

namespace {

// The 7 × 7 finder pattern whose top-left module is (left, top), with its light separator on the
// sides that face the symbol.
::testing::AssertionResult finderAt(const QrCode& code, int left, int top)
{
    for (int dy = -1; dy <= 7; ++dy)
        for (int dx = -1; dx <= 7; ++dx) {
            const int x = left + dx, y = top + dy;
            if (x < 0 || y < 0 || x >= code.width() || y >= code.width())
                continue;
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3)); // 0 centre … 4 separator
            const bool expected = ring <= 1 || ring == 3;
            if (code.dark(x, y) != expected)
                return ::testing::AssertionFailure() << "module (" << x << ", " << y << ") of the pattern at (" << left
                                                     << ", " << top << ") should be " << (expected ? "dark" : "light");
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(QrCode, SizeFollowsTheTextsBytesAtLevelM)
{
    // Byte-mode capacities at level M: version 1 holds 14 bytes, 2 holds 26, 6 holds 106; a side
    // has 17 + 4 × version modules. Lower-case letters keep libqrencode in byte mode.
    const struct {
        int bytes;
        int width;
    } cases[] = {{1, 21}, {14, 21}, {15, 25}, {26, 25}, {27, 29}, {84, 37}, {85, 41}, {106, 41}};
    for (const auto& c : cases) {
        const QrCode code = QrCode::encode(QString(c.bytes, QChar('x')));
        EXPECT_EQ(code.width(), c.width) << c.bytes << " bytes";
    }
    // A character beyond ASCII counts with its UTF-8 bytes: 5 × 3 bytes no longer fit version 1.
    EXPECT_EQ(QrCode::encode(QStringLiteral("远程访问台")).width(), 25);
}

TEST(QrCode, FinderPatternsInThreeCornersOfARemoteAddress)
{
    const QrCode code = QrCode::encode("http://192.168.1.20:8680/#token=Qx7vLr2mT9aK4wZp");
    ASSERT_FALSE(code.isNull());
    const int w = code.width();
    EXPECT_TRUE(finderAt(code, 0, 0));
    EXPECT_TRUE(finderAt(code, w - 7, 0));
    EXPECT_TRUE(finderAt(code, 0, w - 7));
    EXPECT_FALSE(finderAt(code, w - 7, w - 7)) << "the fourth corner has none";
    // Timing pattern: row and column 6 alternate between the finders.
    for (int i = 8; i < w - 8; ++i) {
        EXPECT_EQ(code.dark(i, 6), i % 2 == 0) << i;
        EXPECT_EQ(code.dark(6, i), i % 2 == 0) << i;
    }
    EXPECT_FALSE(code.dark(-1, 0));
    EXPECT_FALSE(code.dark(0, w));
}

TEST(QrCode, NothingToEncodeOrTooMuchGivesANullCode)
{
    EXPECT_TRUE(QrCode::encode(QString()).isNull());
    // Level M holds at most 2,331 bytes (version 40).
    EXPECT_EQ(QrCode::encode(QString(2331, QChar('x'))).width(), 177);
    EXPECT_TRUE(QrCode::encode(QString(2332, QChar('x'))).isNull());
    EXPECT_TRUE(zax::remote::qrImage(QrCode(), 4).isNull());
}

TEST(QrCode, ImageHasTheQuietZoneAndBlackModulesOnWhite)
{
    const QrCode code = QrCode::encode("http://127.0.0.1:8680/");
    ASSERT_FALSE(code.isNull());
    const int module = 3;
    const QImage image = zax::remote::qrImage(code, module);
    const int side = (code.width() + 2 * kQrQuietZone) * module;
    ASSERT_EQ(image.size(), QSize(side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int mx = x / module - kQrQuietZone, my = y / module - kQrQuietZone;
            const QColor expected = code.dark(mx, my) ? Qt::black : Qt::white; // the quiet zone is no module
            ASSERT_EQ(image.pixelColor(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }

    const QPixmap sharp = zax::remote::qrPixmap(code, module, 2.0);
    EXPECT_EQ(sharp.size(), QSize(side * 2, side * 2)) << "whole device pixels per module";
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(side, side));
}
