/*
 * Lists the host's IPv4 addresses, each with its netmask and a DHCP guess, for the discovery
 * broadcast. It also looks up an address's mask and DHCP flag in such a list, with defaults when
 * the address is absent.
 */
#include "platform/NetworkAdapters.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace zax::platform {

namespace {
std::uint32_t packed(const QHostAddress& a)
{
    const quint32 v = a.toIPv4Address(); // first octet in the high byte
    return ((v >> 24) & 0xFF) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | ((v << 24) & 0xFF000000u);
}
} // namespace

std::vector<IpInfo> listAdapters()
{
    std::vector<IpInfo> out;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) {
            const QHostAddress ip = e.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip == QHostAddress(QHostAddress::AnyIPv4))
                continue;
            if (e.netmask().isNull())
                continue;
            out.push_back({ip.toString(), packed(e.netmask()), !e.isPermanent()});
        }
    }
    // The fallback resolves the host name synchronously and runs only when no interface entry got
    // past the filters above.
    if (out.empty()) {
        const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
        for (const QHostAddress& a : host.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                out.push_back({a.toString(), 0xFFFFFF, false});
    }
    return out;
}

std::uint32_t adapterMask(const std::vector<IpInfo>& adapters, const QString& address)
{
    // The first entry whose text matches exactly wins.
    for (const auto& a : adapters)
        if (a.address == address)
            return a.mask;
    return 0xFFFFFF;
}

bool adapterDhcp(const std::vector<IpInfo>& adapters, const QString& address)
{
    for (const auto& a : adapters)
        if (a.address == address)
            return a.dhcp;
    return false;
}

} // namespace zax::platform
