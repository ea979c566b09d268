#pragma once
// Finds devices: once a second a search is broadcast from each of the first three local IPv4
// adapters and sent to every direct search target (devices on routed networks or on loopback
// addresses, which a broadcast does not reach). Answers fill the device list and may start the
// automatic connection. The targets are bounded (link::kMaxSearchTargets) and the adapter that
// routes to each is looked up once, not at every tick, so that a tick stays short beside the
// link's timers.

#include "link/DeviceLink.h"
#include "link/DeviceList.h"
#include "platform/NetworkAdapters.h"
#include "platform/UdpEndpoint.h"

#include <QHostAddress>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zax::platform {

class DiscoveryService {
public:
    DiscoveryService(link::DeviceList& list, link::DeviceLink& link, link::DebugLog& log, const link::Clock& clock);

    void setDeveloperMode(bool on) { m_developer = on; }
    void setDebugSwitches(TriState led, TriState oled)
    {
        m_led = led;
        m_oled = oled;
    }
    // Searches the first link::kMaxSearchTargets distinct addresses of `targets`; returns how many
    // valid addresses beyond them are left out (the caller tells the user).
    int setTargets(const QStringList& targets);
    const QStringList& targets() const { return m_targets; }
    // Broadcasts from the adapters can be switched off where only direct targets matter (tests).
    void setBroadcastEnabled(bool on) { m_broadcast = on; }

    // The discovery timer (1 s) and the "立即刷新" button.
    void tick();
    void refresh();

    const std::vector<IpInfo>& adapters() const { return m_adapters; }

    // Sends `data` to the broadcast address and `port` through each per-adapter socket bound to
    // its adapter's address, so that every device on every local network hears it, linked or not
    // (the LED test). How many sockets sent it.
    int broadcastThroughAdapters(std::uint16_t port, ByteSpan data);

    // A row for the automatic connection (the owner connects to it without messages).
    std::function<void(const link::DeviceData&)> onAutoConnect;
    // The list changed (rows added, refreshed or aged out).
    std::function<void()> onListChanged;

private:
    void rebindAll();
    void handleAnswer(const Datagram& d, const QString& localAddress, int socket);
    std::string searchMessage(bool dhcp) const;
    void sendToTargets();

    link::DeviceList& m_list;
    link::DeviceLink& m_link;
    link::DebugLog& m_log;
    const link::Clock& m_clock;

    std::array<UdpEndpoint, 3> m_sockets;
    std::array<QString, 3> m_boundTo;
    std::array<int, 3> m_answers{};
    UdpEndpoint m_targetSocket;
    std::vector<IpInfo> m_adapters;
    QStringList m_targets;
    // Each target's address and the DHCP flag of the adapter that routes to it; looked up again
    // when the targets or the adapters change.
    struct TargetRoute {
        QHostAddress host;
        bool dhcp = false;
    };
    std::vector<TargetRoute> m_routes;
    bool m_routesKnown = false;
    bool m_developer = false;
    bool m_broadcast = true;
    TriState m_led = TriState::Undecided;
    TriState m_oled = TriState::Undecided;
    bool m_firstTick = true;
    std::int64_t m_lastRebindTick = 0;
    std::int64_t m_startMs = 0;
    link::AutoConnectRule m_auto;
};

} // namespace zax::platform
