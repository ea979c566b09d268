/*
 * Runs consoles and the simulated device in one process, with simulated time. Each InProcessHost
 * wraps a DeviceLink whose transport hands its datagrams to LinkEngineHarness::toDevice. From
 * there they go through DeviceFaults, to the engine, and the engine's replies go back through
 * DeviceFaults. advance moves time 1 ms at a time: it updates the host clocks, delivers due
 * datagrams, ticks the engine every 100 ms, then fires each host's timers and delivers again.
 * Hosts read the harness's m_nowMs and m_deviceIp directly as friends.
 */
#include "LinkEngineHarness.h"

#include "protocol/Discovery.h"
#include "protocol/Message.h"
#include "support/LinkFakes.h"

#include <sstream>
#include <stdexcept>

namespace zax::link::test {

using device::Direction;
using device::Packet;
using device::Peer;

namespace {

// Timer intervals of the console window, in ms.
constexpr std::int64_t kSendTimerMs = 33;
constexpr std::int64_t kTransferTimerMs = 60;
constexpr std::int64_t kWatchdogMs = 1000;
constexpr std::int64_t kDiscoveryMs = 1000;
// One-shot delay between the link asking for its reply timer and replyTimerTick.
constexpr std::int64_t kReplyTimerMs = 5;
constexpr std::int64_t kDelayedRefreshMs = 10000;
// The device's own periodic work, as the zax-devsim runner calls it.
constexpr std::int64_t kEngineTickMs = 100;

// Every host shares this address and is told apart only by port.
constexpr const char* kHostAddress = "127.0.0.1";

// Compares the two images up to the shorter length. At the first mismatch it reports the offset,
// both bytes and how many positions from there on differ. Example: host {1,2,3} and device {1,9,4}
// give "… differs at offset 1 (host 2, device 9; 2 bytes in all)".
std::string firstDifference(const char* what, ByteSpan host, ByteSpan device)
{
    for (std::size_t i = 0; i < host.size() && i < device.size(); ++i) {
        if (host[i] == device[i])
            continue;
        std::size_t differing = 0;
        for (std::size_t j = i; j < host.size(); ++j)
            differing += host[j] != device[j];
        std::ostringstream s;
        s << what << " differs at offset " << i << " (host " << int(host[i]) << ", device " << int(device[i]) << "; "
          << differing << " bytes in all)";
        return s.str();
    }
    return {};
}

} // namespace

// ---- one console ----------------------------------------------------------------------------

// The console's ports: its clock follows simulated time (searches carry it, answers echo it), and
// what its control socket sends goes onto the simulated network.
struct InProcessHost::Parts {
    FakeClock clock;
    CaptureSink sink;
    DebugLog debugLog{sink, clock};
    MemoryFiles files;
    MemorySettings settings;
    FakeTransport transport;
};

// m_startMs records when the host joined, so its periodic timers count from then and not from time
// zero.
InProcessHost::InProcessHost(LinkEngineHarness& net, int index)
    : m_net(net), m_index(index), m_parts(std::make_unique<Parts>()), m_devices(kAppVersion), m_startMs(net.m_nowMs)
{
    Parts& p = *m_parts;
    p.clock.mono = net.m_nowMs;
    // The socket starts closed, so onSend refuses everything until the link opens it.
    p.transport.active = false;
    // Control ports are spaced by 10 per host, so host 2 starts at 50020.
    p.transport.nextPort = static_cast<std::uint16_t>(50000 + 10 * index);
    p.transport.onSend = [this](std::uint16_t port, ByteSpan data) {
        // A socket that is not bound sends nothing.
        if (!m_parts->transport.active)
            return false;
        // The host's control peer becomes the source, so replies the engine addresses to it are
        // routed back in deliverDue.
        m_net.toDevice(Packet{port, controlPeer(), Bytes(data.begin(), data.end())});
        return true;
    };
    m_link = std::make_unique<DeviceLink>(model, p.transport, p.debugLog, events, p.files, p.settings);
    m_link->changes().subscribe(&events);
    // Arms a single due time 5 ms ahead; asking again before it fires moves the deadline.
    m_link->startReplyTimer = [this] { m_replyDueMs = m_net.m_nowMs + kReplyTimerMs; };
    // true arms the refresh 10 s ahead and false cancels it.
    m_link->delayedRefreshTimer = [this](bool run) {
        m_delayedRefreshDueMs = run ? std::optional<std::int64_t>(m_net.m_nowMs + kDelayedRefreshMs) : std::nullopt;
    };
}

InProcessHost::~InProcessHost() = default;

bool InProcessHost::linked() const
{
    // A link that is up but has lost its keep-alives does not count.
    return m_link->channel().linked() && !m_link->channel().lost();
}

bool InProcessHost::logged(const std::string& part) const
{
    return m_parts->sink.contains(part);
}

std::map<std::string, Bytes>& InProcessHost::files()
{
    return m_parts->files.files;
}

Peer InProcessHost::controlPeer() const
{
    // Uses whatever port the link bound, so it can change after a rebind.
    return Peer{kHostAddress, m_parts->transport.localPort};
}

Peer InProcessHost::discoveryPeer() const
{
    // Discovery peers are 40000 plus the index (host 1 → 40001); deliverDue uses this to route
    // search answers apart from control traffic.
    return Peer{kHostAddress, static_cast<std::uint16_t>(40000 + m_index)};
}

// One-shot timers fire by due time. Periodic ones fire when the time since the host started is a
// multiple of their interval, which works because advance calls this once per ms. Example: a host
// added at 250 ms sends at 283, 316 … and runs the watchdog at 1250.
void InProcessHost::fireTimers(std::int64_t nowMs)
{
    if (m_replyDueMs && *m_replyDueMs <= nowMs) {
        m_replyDueMs.reset();
        m_link->replyTimerTick();
    }
    const std::int64_t t = nowMs - m_startMs;
    // Nothing periodic fires in the millisecond the host was created.
    if (t <= 0)
        return;
    if (t % kSendTimerMs == 0)
        m_link->sendTimerTick();
    if (t % kTransferTimerMs == 0)
        m_link->transferTimerTick();
    if (t % kWatchdogMs == 0)
        m_link->watchdogTick();
    if (m_delayedRefreshDueMs && *m_delayedRefreshDueMs <= nowMs) {
        m_delayedRefreshDueMs.reset();
        m_link->delayedRefreshFired();
    }
    if (t % kDiscoveryMs == 0) {
        // The discovery tick: rows age, a search goes to the device (through the faults).
        m_devices.age();
        SearchRequest r;
        r.time = m_parts->clock.now();
        const std::string search = buildSearchMessage(r);
        m_net.toDevice(Packet{kDiscoveryPort, discoveryPeer(), Bytes(search.begin(), search.end())});
    }
}

// Drops datagrams while the socket is closed or aimed at another address than the device's.
void InProcessHost::receive(const Packet& p)
{
    const FakeTransport& socket = m_parts->transport;
    // A closed socket hears nothing, and an open one only its device.
    if (!socket.active || socket.deviceAddress != m_net.m_deviceIp)
        return;
    m_link->onDatagram(p.port, p.data);
}

// Every datagram counts as an answer, including ones that do not parse. A missing round trip
// clears the channel's value. A measured one is applied only when the answer comes from the
// connected device's MAC. Auto-connect then runs only for answers that made a listed row.
void InProcessHost::discoveryAnswer(ByteSpan datagram)
{
    // As the console's discovery service does with an answer.
    ++channel().statistics().discoveryAnswers;
    const auto pairs = parseSearchAnswer(datagram);
    if (!pairs)
        return;
    const auto outcome = m_devices.handleAnswer(*pairs, kHostAddress, m_parts->clock.now());
    const std::string mac = slpValue(*pairs, "MAC");
    if (!outcome.roundTripMs)
        channel().roundTrip(std::nullopt);
    else if (m_link->connectedDevice() && m_link->connectedDevice()->mac == mac)
        channel().roundTrip(outcome.roundTripMs);
    if (!outcome.listed || !autoConnect)
        return;
    // The rule gets the socket state, an explicit user disconnect, the remembered and answering
    // MACs, and the time since this host started.
    if (m_autoConnect.decide(channel().socketActive(), channel().userDisconnected(), m_link->rememberedMac(), mac,
                             m_net.m_nowMs - m_startMs))
        (void)m_link->connect(m_devices.rows()[static_cast<std::size_t>(outcome.row)]);
}

// ---- the network and the device -------------------------------------------------------------

LinkEngineHarness::LinkEngineHarness(Options options)
    : m_deviceIp(options.device.ip), m_engine(options.device, 800000000), m_faults(options.seed)
{
    // Fault rates are set before any host exists, so the first search already passes through them.
    setFaults(options.faults);
    for (int i = 0; i < options.hosts; ++i)
        addHost();
}

LinkEngineHarness::~LinkEngineHarness() = default;

void LinkEngineHarness::setFaults(const device::FaultRates& rates)
{
    m_faults.setRates(Direction::ToDevice, rates);
    m_faults.setRates(Direction::FromDevice, rates);
}

InProcessHost& LinkEngineHarness::addHost()
{
    // The new index equals the current size, so each host gets distinct ports. unique_ptr keeps
    // references to earlier hosts valid as the vector grows.
    m_hosts.push_back(std::make_unique<InProcessHost>(*this, static_cast<int>(m_hosts.size())));
    return *m_hosts.back();
}

void LinkEngineHarness::toDevice(const Packet& p)
{
    // Stamped with the current time; DeviceFaults decides when, whether and how often it comes
    // out.
    m_faults.submit(Direction::ToDevice, p, m_nowMs);
}

// Each round takes everything due now in both directions, so packets submitted during a round wait
// for the next round.
void LinkEngineHarness::deliverDue()
{
    // Answers sent at once arrive in the same millisecond; a conversation that never ends there
    // is a fault of the scenario, not something to wait out.
    for (int round = 0; round < 100000; ++round) {
        const std::vector<Packet> in = m_faults.take(Direction::ToDevice, m_nowMs);
        const std::vector<Packet> out = m_faults.take(Direction::FromDevice, m_nowMs);
        if (in.empty() && out.empty())
            return;
        // tamper's count repeats or drops a packet: 0 skips it and 2 feeds it twice, so the engine
        // also answers twice.
        for (const auto& p : in)
            for (int copy = tamper ? tamper(Direction::ToDevice, p) : 1; copy > 0; --copy)
                for (auto& o : m_engine.receive(p.port, p.peer, p.data, m_nowMs))
                    m_faults.submit(Direction::FromDevice, Packet{o.fromPort, std::move(o.to), std::move(o.data)},
                                    m_nowMs);
        for (const auto& p : out) {
            for (int copy = tamper ? tamper(Direction::FromDevice, p) : 1; copy > 0; --copy) {
                // Packets that match no host's control or discovery peer are dropped.
                for (auto& h : m_hosts) {
                    if (p.peer == h->controlPeer())
                        h->receive(p);
                    else if (p.peer == h->discoveryPeer())
                        h->discoveryAnswer(p.data);
                }
            }
        }
    }
    throw std::runtime_error("the simulated network never became quiet");
}

// Engine ticks follow absolute time (every 100 ms), while host timers follow each host's start.
// Delivering after each host's timers lets one host's sends be answered before the next host's
// timers run.
void LinkEngineHarness::advance(std::int64_t ms)
{
    for (const std::int64_t end = m_nowMs + ms; m_nowMs < end;) {
        ++m_nowMs;
        for (auto& h : m_hosts)
            h->m_parts->clock.mono = m_nowMs;
        deliverDue();
        if (m_nowMs % kEngineTickMs == 0) {
            for (auto& o : m_engine.tick(m_nowMs))
                m_faults.submit(Direction::FromDevice, Packet{o.fromPort, std::move(o.to), std::move(o.data)}, m_nowMs);
        }
        for (std::size_t i = 0; i < m_hosts.size(); ++i) { // a host may be added while time runs
            m_hosts[i]->fireTimers(m_nowMs);
            deliverDue();
        }
    }
}

// done is checked before each step, so a condition that already holds returns true without moving
// time. A limit of N allows at most N ms.
bool LinkEngineHarness::advanceUntil(const std::function<bool()>& done, std::int64_t limitMs)
{
    for (std::int64_t waited = 0; !done(); ++waited) {
        if (waited >= limitMs)
            return false;
        advance(1);
    }
    return true;
}

// Talks to the engine directly, bypassing faults and without moving time, and builds the row in a
// throwaway DeviceList so the host's own list is untouched.
DeviceData LinkEngineHarness::discover(InProcessHost& host)
{
    SearchRequest r;
    r.time = host.m_parts->clock.now();
    const std::string search = buildSearchMessage(r);
    for (const auto& o : m_engine.receive(kDiscoveryPort, host.discoveryPeer(), asBytes(search), m_nowMs)) {
        if (const auto pairs = parseSearchAnswer(o.data)) {
            DeviceList list(kAppVersion);
            const auto outcome = list.handleAnswer(*pairs, kHostAddress, r.time);
            if (outcome.listed)
                return list.rows()[static_cast<std::size_t>(outcome.row)];
        }
    }
    throw std::runtime_error("the device did not answer the search");
}

// The sync count is taken first, so syncs from earlier connections do not satisfy the wait. A
// refused connect returns without moving time.
bool LinkEngineHarness::connectAndSync(InProcessHost& host, std::int64_t limitMs)
{
    const int syncs = host.events.syncs;
    if (!host.link().connect(discover(host)))
        return false;
    return advanceUntil([&] { return host.events.syncs > syncs && host.linked(); }, limitMs);
}

// The notifications the engine produces go through the faults and reach hosts at the next
// delivery, not within this call.
bool LinkEngineHarness::deviceChange(const std::string& body)
{
    std::vector<device::Outgoing> out;
    if (!m_engine.change(body, out))
        return false;
    for (auto& o : out)
        m_faults.submit(Direction::FromDevice, Packet{o.fromPort, std::move(o.to), std::move(o.data)}, m_nowMs);
    return true;
}

// The configuration is compared only when the live images match, and against the device's
// configuration as hosts read it.
std::string LinkEngineHarness::imageDifference(const InProcessHost& host) const
{
    std::string d = firstDifference("live image", host.model.live.bytes, m_engine.model().live.bytes);
    if (d.empty())
        d = firstDifference("configuration", host.model.config.bytes, m_engine.configForHosts().bytes);
    return d;
}

} // namespace zax::link::test
