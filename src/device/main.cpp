// zax-devsim: one simulated device on one IPv4 address. It listens on the device's fixed ports,
// hears broadcast searches, keeps its state in a file if asked, misbehaves on request like a real
// network, and takes commands on standard input ("help" lists them).

#include "device/DeviceEngine.h"
#include "platform/AtomicFile.h"
#include "platform/UdpEndpoint.h"
#include "protocol/Discovery.h"
#include "protocol/Message.h"
#include "protocol/ValueCodec.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

using namespace zax;
using namespace zax::device;
using namespace zax::platform;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

struct Faults {
    double loss = 0;
    double duplicate = 0;
    int delayMs = 0;
    std::mt19937 rng{1};

    bool drop() { return loss > 0 && std::uniform_real_distribution<>(0, 1)(rng) < loss; }
    bool twice() { return duplicate > 0 && std::uniform_real_distribution<>(0, 1)(rng) < duplicate; }
};

class Simulator {
public:
    Simulator(DeviceOptions options, ByteSpan state, QString statePath, Faults faults, bool verbose)
        : m_engine(options, wallClockTenths(), state), m_ip(QString::fromStdString(options.ip)),
          m_statePath(std::move(statePath)), m_faults(std::move(faults)), m_verbose(verbose)
    {
        m_clock.start();
    }

    bool bindAll(QString& error)
    {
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
            if (ep->bind(QHostAddress(QHostAddress::AnyIPv4), port, true)) {
                ep->onDatagram = [this, port](const Datagram& d) {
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

    void tick() { send(m_engine.tick(now())); }

    void saveIfChanged(bool force = false)
    {
        if (m_statePath.isEmpty() || (!force && !m_engine.stateChanged()))
            return;
        const Bytes state = m_engine.saveState();
        m_engine.clearStateChanged();
        if (const auto written = writeFileAtomically(m_statePath, state); !written.ok())
            std::fprintf(stderr, "zax-devsim: cannot save state to %s: %s\n", qPrintable(m_statePath),
                         link::describe(written).c_str());
    }

    // One line of standard input.
    void command(const QString& line)
    {
        const QString cmd = line.section(' ', 0, 0).trimmed();
        const QString arg = line.section(' ', 1).trimmed();
        std::vector<Outgoing> out;
        if (cmd == "help") {
            std::puts("commands:\n"
                      "  change KEY=VALUE   a change made on the device itself, reported to the linked hosts\n"
                      "  recall N           recall preset N as from the front panel\n"
                      "  links N            hosts linked from elsewhere (counted in the search answer)\n"
                      "  reload             ask the hosts to read the configuration again (Reload_Link)\n"
                      "  disconnect         tell the hosts the device closes the link\n"
                      "  reboot             ask the hosts to confirm a reboot\n"
                      "  log CODE PARAM     add an event-log entry\n"
                      "  state              print the device's state\n"
                      "  quit               save the state and stop");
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
            m_engine.addLogEvent(static_cast<std::uint16_t>(arg.section(' ', 0, 0).toUInt()),
                                 static_cast<std::uint16_t>(arg.section(' ', 1, 1).toUInt()), now());
        } else if (cmd == "state") {
            std::puts(m_engine.describe(now()).c_str());
        } else if (cmd == "quit") {
            QCoreApplication::quit();
        } else if (!cmd.isEmpty()) {
            std::printf("unknown command '%s' (try help)\n", qPrintable(cmd));
        }
        std::fflush(stdout);
        send(std::move(out));
    }

private:
    static std::uint64_t wallClockTenths()
    {
        const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0));
        const QDateTime now = QDateTime::currentDateTime();
        return static_cast<std::uint64_t>(std::max<qint64>(0, epoch.msecsTo(now) / 100));
    }

    std::int64_t now() const { return m_clock.elapsed(); }

    void received(std::uint16_t port, const Datagram& d)
    {
        if (m_faults.drop())
            return;
        if (m_verbose)
            std::fprintf(stderr, "<- %u from %s:%u (%zu bytes)\n", port, qPrintable(d.sender.toString()), d.senderPort,
                         d.data.size());
        const Peer from{d.sender.toString().toStdString(), d.senderPort};
        send(m_engine.receive(port, from, d.data, now()));
    }

    void send(std::vector<Outgoing> out)
    {
        for (auto& o : out) {
            if (m_faults.drop())
                continue;
            const int copies = m_faults.twice() ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                if (m_faults.delayMs > 0) {
                    auto shared = std::make_shared<Outgoing>(o);
                    QTimer::singleShot(m_faults.delayMs, [this, shared] { transmit(*shared); });
                } else {
                    transmit(o);
                }
            }
        }
    }

    void transmit(const Outgoing& o)
    {
        auto it = m_endpoints.find(o.fromPort);
        if (it == m_endpoints.end())
            return;
        if (m_verbose)
            std::fprintf(stderr, "-> %u to %s:%u (%zu bytes)\n", o.fromPort, o.to.address.c_str(), o.to.port, o.data.size());
        it->second->sendTo(QHostAddress(QString::fromStdString(o.to.address)), o.to.port, o.data);
    }

    DeviceEngine m_engine;
    QString m_ip;
    QString m_statePath;
    Faults m_faults;
    bool m_verbose;
    QElapsedTimer m_clock;
    std::map<std::uint16_t, std::unique_ptr<UdpEndpoint>> m_endpoints;
    std::vector<std::unique_ptr<UdpEndpoint>> m_broadcast;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zax-devsim");
    QCommandLineParser p;
    p.setApplicationDescription("A simulated ZAX matrix processor on one IPv4 address (all device ports are fixed, so "
                                "two simulators need two addresses, e.g. 127.0.0.2 and 127.0.0.3).");
    p.addHelpOption();
    const DeviceOptions defaults;
    p.addOptions({
        {"ip", "IPv4 address to listen on.", "ADDRESS", QString::fromStdString(defaults.ip)},
        {"name", "Device name.", "TEXT", QString::fromStdString(defaults.name)},
        {"device", "Device model text.", "TEXT", QString::fromStdString(defaults.device)},
        {"sn", "Serial number.", "TEXT", QString::fromStdString(defaults.sn)},
        {"mac", "MAC address.", "XX:XX:XX:XX:XX:XX", QString::fromStdString(defaults.mac)},
        {"version", "Firmware version.", "A.B.C.D", "4.0.0.1"},
        {"inputs", "Number of inputs (1-16).", "N", "16"},
        {"outputs", "Number of outputs (1-16).", "N", "16"},
        {"no-compressor", "The outputs have no compressor."},
        {"no-phantom", "The inputs have no phantom power."},
        {"password", "Administrator password.", "TEXT"},
        {"links", "Hosts linked from elsewhere.", "N", "0"},
        {"signal", "Test signal level of the inputs in dBFS.", "DB", "-20"},
        {"state", "Load the device's flash from FILE and keep it there.", "FILE"},
        {"loss", "Probability of losing a datagram (received or sent).", "P", "0"},
        {"duplicate", "Probability of sending or taking a datagram twice.", "P", "0"},
        {"delay-ms", "Delay of every datagram sent.", "N", "0"},
        {"seed", "Seed of the fault injection.", "N", "1"},
        {"verbose", "Trace every datagram on standard error."},
    });
    p.process(app);

    DeviceOptions o;
    auto fail = [](const QString& message) {
        std::fprintf(stderr, "zax-devsim: %s\n", qPrintable(message));
        return 2;
    };
    o.ip = p.value("ip").toStdString();
    if (QHostAddress(p.value("ip")).protocol() != QAbstractSocket::IPv4Protocol)
        return fail("--ip needs an IPv4 address");
    o.name = p.value("name").toStdString();
    o.device = p.value("device").toStdString();
    o.sn = p.value("sn").toStdString();
    o.mac = p.value("mac").toStdString();
    if (!parseMac(o.mac))
        return fail("--mac needs six hexadecimal pairs separated by ':'");
    const auto version = parseVersionText(p.value("version").toStdString());
    if (!version)
        return fail("--version needs four numbers a.b.c.d");
    o.version = *version;
    o.inputs = p.value("inputs").toInt();
    o.outputs = p.value("outputs").toInt();
    if (o.inputs < 1 || o.inputs > 16 || o.outputs < 1 || o.outputs > 16)
        return fail("--inputs and --outputs take 1 to 16");
    o.compressor = !p.isSet("no-compressor");
    o.phantom = !p.isSet("no-phantom");
    o.password = p.value("password").toStdString();
    o.extraLinks = p.value("links").toInt();
    o.signalDb = p.value("signal").toDouble();

    Faults faults;
    faults.loss = p.value("loss").toDouble();
    faults.duplicate = p.value("duplicate").toDouble();
    faults.delayMs = p.value("delay-ms").toInt();
    faults.rng.seed(p.value("seed").toUInt());

    Bytes state;
    const QString statePath = p.value("state");
    if (!statePath.isEmpty() && QFile::exists(statePath)) {
        const auto read = readFileStart(statePath, 133560);
        if (read.status != FileRead::Status::Ok)
            return fail("cannot read the state file " + statePath);
        state = read.bytes;
    }

    Simulator sim(o, state, statePath, std::move(faults), p.isSet("verbose"));
    QString error;
    if (!sim.bindAll(error)) {
        std::fprintf(stderr, "zax-devsim: %s\n", qPrintable(error));
        if (error.contains("ermission"))
            std::fprintf(stderr, "zax-devsim: device ports below 1024 need root or "
                                 "'sysctl net.ipv4.ip_unprivileged_port_start=0'\n");
        return 1;
    }
    sim.saveIfChanged(true);

    // Signals end the run through the event loop, so the state is saved.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto* n = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(n, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }
    // Standard input is read straight from the descriptor: a buffered stream could hold a second
    // line that the notifier would never announce.
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    std::string pending;
    QObject::connect(input, &QSocketNotifier::activated, &app, [&sim, &pending, input] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input->setEnabled(false); // end of input: keep running
            return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            sim.command(QString::fromStdString(pending.substr(0, nl)).trimmed());
            pending.erase(0, nl + 1);
        }
    });

    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&sim] { sim.tick(); });
    ticker.start(100);
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, [&sim] { sim.saveIfChanged(); });
    saver.start(1000);

    std::printf("zax-devsim ready on %s\n", o.ip.c_str());
    std::fflush(stdout);
    const int rc = app.exec();
    sim.saveIfChanged(true);
    return rc;
}
