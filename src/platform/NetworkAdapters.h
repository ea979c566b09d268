#pragma once
// The local IPv4 adapter addresses from which the discovery broadcast is sent.

#include <QString>

#include <cstdint>
#include <vector>

namespace zax::platform {

struct IpInfo {
    QString address;           // "192.168.1.20"
    std::uint32_t mask = 0;    // as the address conversion gives it (first octet in the low byte)
    bool dhcp = false;
    bool operator==(const IpInfo&) const = default;
};

// Every IPv4 address of every interface that is up, loopback excluded, in the system's order.
// DHCP: on Linux an address whose lifetime is limited was configured dynamically (DHCP hands out
// leases; static addresses are permanent). When no adapter has an address, the addresses of the
// host name are used (mask 0xFFFFFF, no DHCP).
std::vector<IpInfo> listAdapters();

// Mask of an adapter address (0xFFFFFF when unknown) and its DHCP flag (false when unknown).
std::uint32_t adapterMask(const std::vector<IpInfo>& adapters, const QString& address);
bool adapterDhcp(const std::vector<IpInfo>& adapters, const QString& address);

} // namespace zax::platform
