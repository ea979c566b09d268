/*
 * Collects the MAC addresses of the PC's network adapters through Qt. Each address text is split
 * on colons and kept only when it has six hex parts that are not all zero.
 */
#include "platform/AdapterMacs.h"

#include <QNetworkInterface>

namespace zax::platform {

std::vector<std::array<std::uint8_t, 6>> localMacAddresses()
{
    std::vector<std::array<std::uint8_t, 6>> out;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QStringList parts = nic.hardwareAddress().split(':');
        // An address without exactly six colon-separated parts is skipped.
        if (parts.size() != 6)
            continue;
        std::array<std::uint8_t, 6> mac{};
        bool ok = true;
        bool zero = true;
        // The loop stops at the first part that does not parse as hex, and the address is then
        // dropped.
        for (std::size_t i = 0; i < 6 && ok; ++i) {
            mac[i] = static_cast<std::uint8_t>(parts[static_cast<int>(i)].toUInt(&ok, 16));
            zero = zero && mac[i] == 0;
        }
        if (ok && !zero)
            out.push_back(mac);
    }
    return out;
}

} // namespace zax::platform
