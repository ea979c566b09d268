/*
 * Puts one simulated device on UDP: every datagram received on its ports and every reply the
 * engine produces goes through m_faults. pump moves whatever is due, sending replies out and
 * feeding requests to the engine. A single-shot timer calls pump again at the next time m_faults
 * reports, so delayed and held datagrams leave without new traffic. Console commands, the periodic
 * tick and the state file all work on m_engine and send what it returns the same way.
 */
#include "device/Simulator.h"

#include "platform/AtomicFile.h"
#include "protocol/Message.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace zax::device {

using platform::Datagram;
using platform::UdpEndpoint;

namespace {
// Printed by the help command; each line names a branch of command().
constexpr const char* kCommandHelp =
    "commands:\n"
    "  change KEY=VALUE   a change made on the device itself, reported to the linked hosts\n"
    "  recall N           recall preset N as from the front panel\n"
    "  links N            hosts linked from elsewhere (counted in the search answer)\n"
    "  reload             ask the hosts to read the configuration again (Reload_Link)\n"
    "  disconnect         tell the hosts the device closes the link\n"
    "  reboot             ask the hosts to confirm a reboot\n"
    "  log CODE PARAM     add an event-log entry\n"
    "  state              print the device's state\n"
    "  quit               save the state and stop";
} // namespace

// The engine starts from the saved state bytes and the wall-clock time in tenths.
Simulator::Simulator(DeviceOptions options, ByteSpan state, QString statePath, DeviceFaults faults, bool verbose)
    : m_engine(options, wallClockTenths(), state), m_ip(QString::fromStdString(options.ip)),
      m_statePath(std::move(statePath)), m_faults(std::move(faults)), m_verbose(verbose)
{
    m_clock.start();
    m_faultTimer.setSingleShot(true);
    QObject::connect(&m_faultTimer, &QTimer::timeout, [this] { pump(); });
}

bool Simulator::bindAll(QString& error)
{
    // Every port is bound on the device's own address; the first failure returns false with the
    // reason in error.
    for (std::uint16_t port : {kDiscoveryPort, kControlPort, kLogPort, kDebugRecordPort, kLinkPort, kStorePort,
                               kRestorePort, kBackupPort, kLedTestPort}) {
        auto ep = std::make_unique<UdpEndpoint>();
        if (!ep->bind(QHostAddress(m_ip), port, port == kDiscoveryPort || port == kLedTestPort)) {
            error = QString("cannot bind %1:%2: %3").arg(m_ip).arg(port).arg(ep->errorString());
            return false;
        }
        ep->onDatagram = [this, port](const Datagram& d) { received(port, d); };
        m_endpoints[port] = std::move(ep);
    }
    // Broadcasts reach only sockets bound to the wildcard address; every simulator on the
    // host shares one such port and answers from its own address.
    for (std::uint16_t port : {kDiscoveryPort, kLedTestPort}) {
        auto ep = std::make_unique<UdpEndpoint>();
        // A failure here is not fatal: the device still answers on its own address, and only
        // verbose mode reports it.
        if (ep->bind(QHostAddress(QHostAddress::AnyIPv4), port, true)) {
            ep->onDatagram = [this, port](const Datagram& d) {
                // Datagrams whose sender reads as address 0 are dropped before the faults see
                // them.
                if (d.sender.toIPv4Address() == 0)
                    return;
                received(port, d);
            };
            m_broadcast.push_back(std::move(ep));
        } else if (m_verbose) {
            std::fprintf(stderr, "no broadcast listener on port %u: %s\n", port, qPrintable(ep->errorString()));
        }
    }
    return true;
}

void Simulator::tick()
{
    send(m_engine.tick(now()));
}

void Simulator::saveIfChanged(bool force)
{
    // Nothing is saved without a path; without force, a save happens only after the engine marks
    // its state changed.
    if (m_statePath.isEmpty() || (!force && !m_engine.stateChanged()))
        return;
    const Bytes state = m_engine.saveState();
    // The change flag is cleared before the write, whatever the write's outcome.
    m_engine.clearStateChanged();
    // The state is a backup image and holds the encoded password as a backup does.
    if (const auto written = platform::writeFileAtomically(m_statePath, state, platform::FileAccess::OwnerOnly);
        !written.ok())
        std::fprintf(stderr, "zax-devsim: cannot save state to %s: %s\n", qPrintable(m_statePath),
                     written.detail.c_str()); // the system's own words
}

void Simulator::command(const QString& line)
{
    // "log 40 1" splits into the command "log" and the argument "40 1".
    const QString cmd = line.section(' ', 0, 0).trimmed();
    const QString arg = line.section(' ', 1).trimmed();
    std::vector<Outgoing> out;
    if (cmd == "help") {
        std::puts(kCommandHelp);
    } else if (cmd == "change") {
        if (!m_engine.change(arg.toStdString(), out))
            std::puts("refused");
    } else if (cmd == "recall") {
        if (!m_engine.recall(arg.toInt()))
            std::puts("refused");
    } else if (cmd == "links") {
        m_engine.setExtraLinks(arg.toInt());
    } else if (cmd == "reload") {
        out = m_engine.tellHosts("config.action=Reload_Link");
    } else if (cmd == "disconnect") {
        out = m_engine.tellHosts("config.action=disconnect");
    } else if (cmd == "reboot") {
        out = m_engine.tellHosts("config.action=reboot");
    } else if (cmd == "log") {
        // Takes the argument's first and second words; a missing or non-numeric word becomes 0.
        m_engine.addLogEvent(static_cast<std::uint16_t>(arg.section(' ', 0, 0).toUInt()),
                             static_cast<std::uint16_t>(arg.section(' ', 1, 1).toUInt()), now());
    } else if (cmd == "state") {
        std::puts(m_engine.describe(now()).c_str());
    } else if (cmd == "quit") {
        QCoreApplication::quit();
    } else if (!cmd.isEmpty()) {
        std::printf("unknown command '%s' (try help)\n", qPrintable(cmd));
    }
    // Flushed so the answer shows at once when stdout is a pipe.
    std::fflush(stdout);
    // Most commands leave out empty; send still runs pump.
    send(std::move(out));
}

std::uint64_t Simulator::wallClockTenths()
{
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime now = QDateTime::currentDateTime();
    // Tenths of a second since the epoch above, never below 0: one minute after it gives 600.
    return static_cast<std::uint64_t>(std::max<qint64>(0, epoch.msecsTo(now) / 100));
}

void Simulator::received(std::uint16_t port, const Datagram& d)
{
    // Requests reach the engine only through pump, after the ToDevice faults.
    m_faults.submit(Direction::ToDevice, Packet{port, Peer{d.sender.toString().toStdString(), d.senderPort}, d.data},
                    now());
    pump();
}

void Simulator::send(std::vector<Outgoing> out)
{
    enqueue(std::move(out));
    pump();
}

void Simulator::enqueue(std::vector<Outgoing> out)
{
    for (auto& o : out)
        m_faults.submit(Direction::FromDevice, Packet{o.fromPort, std::move(o.to), std::move(o.data)}, now());
}

void Simulator::pump()
{
    // Loops because requests handled in one round queue replies that may already be due, and time
    // moves while the loop runs.
    for (;;) {
        const std::int64_t t = now();
        std::vector<Packet> in = m_faults.take(Direction::ToDevice, t);
        // Replies taken here go out before this round's requests are answered; those answers wait
        // for the next round.
        const std::vector<Packet> out = m_faults.take(Direction::FromDevice, t);
        if (in.empty() && out.empty())
            break;
        for (const auto& p : out)
            transmit(p);
        for (const auto& p : in) {
            if (m_verbose)
                std::fprintf(stderr, "<- %u from %s:%u (%zu bytes)\n", p.port, p.peer.address.c_str(), p.peer.port,
                             p.data.size());
            enqueue(m_engine.receive(p.port, p.peer, p.data, t));
        }
    }
    // With nothing queued or held, the timer is left alone; otherwise it fires at the next due
    // time, or at once if that time has passed.
    if (const auto next = m_faults.nextDueMs())
        m_faultTimer.start(static_cast<int>(std::max<std::int64_t>(0, *next - now())));
}

void Simulator::transmit(const Packet& p)
{
    auto it = m_endpoints.find(p.port);
    // A packet from a port the device has no endpoint for is dropped.
    if (it == m_endpoints.end())
        return;
    if (m_verbose)
        std::fprintf(stderr, "-> %u to %s:%u (%zu bytes)\n", p.port, p.peer.address.c_str(), p.peer.port, p.data.size());
    it->second->sendTo(QHostAddress(QString::fromStdString(p.peer.address)), p.peer.port, p.data);
}

} // namespace zax::device
