// The demo device's address: drawn afresh for every run, in the locally administered unicast range.
#include "app/DemoDevice.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

using zax::app::DemoDevice;

TEST(DemoDevice, AddressIsLocallyAdministeredUnicastAndDiffersBetweenRuns)
{
    const QRegularExpression form("^([0-9A-F]{2}):([0-9A-F]{2}:){4}[0-9A-F]{2}$");
    QSet<QString> seen;
    // Seeds that give first bytes with every combination of the two low bits.
    for (quint32 seed = 1; seed <= 64; ++seed) {
        QRandomGenerator random(seed);
        const QString mac = DemoDevice::randomMac(random);
        const auto match = form.match(mac);
        ASSERT_TRUE(match.hasMatch()) << mac.toStdString();
        const int first = match.captured(1).toInt(nullptr, 16);
        EXPECT_EQ(first & 0x02, 0x02) << mac.toStdString() << ": locally administered";
        EXPECT_EQ(first & 0x01, 0x00) << mac.toStdString() << ": not a group address";
        seen.insert(mac);
    }
    EXPECT_EQ(seen.size(), 64);

    // Two demo devices, as two runs of the console make them.
    const DemoDevice one;
    const DemoDevice two;
    EXPECT_NE(one.mac(), two.mac());
    EXPECT_TRUE(form.match(one.mac()).hasMatch()) << one.mac().toStdString();
    EXPECT_NE(one.mac(), "02:5A:58:DE:00:01") << "not the address every demo shared";
}
