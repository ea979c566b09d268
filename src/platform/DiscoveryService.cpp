/*
 * Sends device searches and turns their answers into list rows. Each tick refreshes the adapters
 * and keeps up to three broadcast sockets bound, one per adapter address. It broadcasts a search
 * from each of them and sends one to every direct target through a separate socket. Answers reach
 * handleAnswer through the sockets' callbacks, which update the device list, the link's statistics
 * and round-trip time, and may ask the owner to connect. Target routes are cached until the
 * targets or the adapters change.
 */
#include "platform/DiscoveryService.h"

#include "link/LogTexts.h"
#include "protocol/Message.h"

#include <algorithm>

namespace zax::platform {

DiscoveryService::DiscoveryService(link::DeviceList& list, link::DeviceLink& link, link::DebugLog& log,
                                   const link::Clock& clock)
    : m_list(list), m_link(link), m_log(log), m_clock(clock), m_startMs(clock.monotonicMs())
{
    // Each adapter socket reports its bound address as the local side of an answer, read when the
    // answer arrives so a rebinding is seen. It also passes its index so its answers are counted.
    for (int i = 0; i < 3; ++i) {
        m_sockets[static_cast<std::size_t>(i)].onDatagram = [this, i](const Datagram& d) {
            handleAnswer(d, m_boundTo[static_cast<std::size_t>(i)], i);
        };
    }
    // This socket is bound to any address, so the local side is the address of the route back to
    // the sender. The -1 keeps its answers out of the per-socket counts.
    m_targetSocket.onDatagram = [this](const Datagram& d) { handleAnswer(d, routeTo(d.sender).toString(), -1); };
}

std::string DiscoveryService::searchMessage(bool dhcp) const
{
    SearchRequest r;
    r.developerMode = m_developer;
    r.dhcp = dhcp;
    r.ledDebug = m_led;
    r.oledDebug = m_oled;
    r.time = m_clock.now();
    return buildSearchMessage(r);
}

// Trims each entry and lets link::boundSearchTargets keep the allowed ones. It then drops the
// cached routes so the next send looks them up for the new list.
int DiscoveryService::setTargets(const QStringList& targets)
{
    std::vector<std::string> wanted;
    wanted.reserve(static_cast<std::size_t>(targets.size()));
    for (const QString& t : targets)
        wanted.push_back(t.trimmed().toStdString());
    const link::SearchTargetList bounded = link::boundSearchTargets(wanted);
    m_targets.clear();
    for (const std::string& t : bounded.targets)
        m_targets << QString::fromStdString(t);
    m_routes.clear();
    m_routesKnown = false;
    if (bounded.leftOut > 0)
        m_log.timed("search targets: " + std::to_string(bounded.leftOut) + " beyond the first "
                    + std::to_string(link::kMaxSearchTargets) + " are not searched");
    return static_cast<int>(bounded.leftOut);
}

void DiscoveryService::rebindAll()
{
    for (int i = 0; i < 3; ++i) {
        auto& s = m_sockets[static_cast<std::size_t>(i)];
        s.close();
        m_boundTo[static_cast<std::size_t>(i)].clear();
        // With broadcasts off, or with fewer adapters than sockets, the socket stays closed with
        // no address, and refresh counts it as not active.
        if (!m_broadcast || i >= static_cast<int>(m_adapters.size()))
            continue;
        const QString address = m_adapters[static_cast<std::size_t>(i)].address;
        if (s.bind(QHostAddress(address), 0))
            m_boundTo[static_cast<std::size_t>(i)] = address;
        else
            m_log.line(link::logtext::kFailRebind);
    }
}

void DiscoveryService::refresh()
{
    m_list.age();
    std::vector<IpInfo> adapters = listAdapters();
    if (adapters != m_adapters)
        m_routesKnown = false; // a target may now be reached through another adapter
    m_adapters = std::move(adapters);
    // Example: five adapters give wanted 3, two adapters give 2, and broadcasts off give 0. Any
    // other number of bound sockets forces a rebinding.
    const int wanted = m_broadcast ? std::min<int>(3, static_cast<int>(m_adapters.size())) : 0;
    int active = 0;
    bool stale = false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!m_sockets[i].isBound())
            continue;
        ++active;
        const bool known = std::any_of(m_adapters.begin(), m_adapters.end(),
                                       [&](const IpInfo& a) { return a.address == m_boundTo[i]; });
        // A socket bound to an address that no adapter has any more marks the whole set stale.
        stale = stale || !known;
    }
    // Three sockets at most: a fourth adapter must not force a rebinding at every tick.
    if (stale || active != wanted)
        rebindAll();
    if (onListChanged)
        onListChanged();
}

void DiscoveryService::tick()
{
    const std::int64_t now = m_clock.monotonicMs();
    // Sockets are reopened on the first tick and then at most once per five seconds, while the
    // sends below happen on every tick.
    const bool rebinding = m_firstTick || now - m_lastRebindTick > 5000;
    if (rebinding) {
        m_firstTick = false;
        m_lastRebindTick = now;
    }
    refresh();
    for (std::size_t i = 0; i < 3; ++i) {
        auto& s = m_sockets[i];
        if (!s.isBound())
            continue;
        if (rebinding && m_answers[i] == 0) {
            // A socket that never heard an answer is opened afresh (its adapter may have changed).
            const QString address = m_boundTo[i];
            if (!s.bind(QHostAddress(address), 0)) {
                m_log.line(link::logtext::kFailSearch);
                continue;
            }
        }
        // Each broadcast carries the DHCP flag of the adapter its socket is bound to.
        const std::string msg = searchMessage(adapterDhcp(m_adapters, m_boundTo[i]));
        if (!s.sendTo(QHostAddress(QHostAddress::Broadcast), kDiscoveryPort, asBytes(msg)))
            m_log.line(link::logtext::kFailSearch);
    }
    if (!m_targets.isEmpty())
        sendToTargets();
}

void DiscoveryService::sendToTargets()
{
    if (!m_targetSocket.isBound() && !m_targetSocket.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        m_log.line(link::logtext::kFailSearch);
        return;
    }
    // Routes are looked up only after setTargets or an adapter change has cleared them.
    if (!m_routesKnown) {
        m_routes.clear();
        for (const QString& target : m_targets) {
            const QHostAddress host(target);
            m_routes.push_back({host, adapterDhcp(m_adapters, routeTo(host).toString())});
        }
        m_routesKnown = true;
    }
    // The search differs only by the DHCP flag: two texts serve every target of this tick.
    const std::string withDhcp = searchMessage(true);
    const std::string withoutDhcp = searchMessage(false);
    bool failed = false;
    for (const TargetRoute& r : m_routes)
        failed = !m_targetSocket.sendTo(r.host, kDiscoveryPort, asBytes(r.dhcp ? withDhcp : withoutDhcp)) || failed;
    // One line for the tick, however many targets failed.
    if (failed)
        m_log.line(link::logtext::kFailSearch);
}

int DiscoveryService::broadcastThroughAdapters(std::uint16_t port, ByteSpan data)
{
    int sent = 0;
    for (std::size_t i = 0; i < m_sockets.size(); ++i) {
        // Only sockets holding an adapter address count, so the result is 0 when broadcasts are
        // off.
        if (!m_sockets[i].isBound() || m_boundTo[i].isEmpty())
            continue;
        if (m_sockets[i].sendTo(QHostAddress(QHostAddress::Broadcast), port, data))
            ++sent;
    }
    return sent;
}

void DiscoveryService::handleAnswer(const Datagram& d, const QString& localAddress, int socket)
{
    // Every datagram counts toward the statistics and its socket's answers, even one that does not
    // parse. Once a socket has any answers, tick no longer reopens it.
    ++m_link.channel().statistics().discoveryAnswers;
    if (socket >= 0)
        ++m_answers[static_cast<std::size_t>(socket)];
    const auto pairs = parseSearchAnswer(d.data);
    if (!pairs)
        return;
    const auto outcome = m_list.handleAnswer(*pairs, localAddress.toStdString(), m_clock.now());
    const std::string mac = slpValue(*pairs, "MAC");
    // An answer without a round-trip time clears the link's figure. One with a time sets it only
    // when the answer's MAC is the connected device's.
    if (!outcome.roundTripMs)
        m_link.channel().roundTrip(std::nullopt);
    else if (m_link.connectedDevice() && m_link.connectedDevice()->mac == mac)
        m_link.channel().roundTrip(outcome.roundTripMs);
    if (!outcome.listed)
        return;
    if (onListChanged)
        onListChanged();
    // The rule weighs whether the link is active, whether the user disconnected, the remembered
    // MAC, this MAC and the time since the service started.
    if (m_auto.decide(m_link.channel().socketActive(), m_link.channel().userDisconnected(), m_link.rememberedMac(), mac,
                      m_clock.monotonicMs() - m_startMs)) {
        if (onAutoConnect)
            onAutoConnect(m_list.rows()[static_cast<std::size_t>(outcome.row)]);
    }
}

} // namespace zax::platform
