// zax-devsim: one simulated device on one IPv4 address. It listens on the device's fixed ports,
// hears broadcast searches, keeps its state in a file if asked, misbehaves on request like a real
// network, and takes commands on standard input ("help" lists them).

#include "device/Simulator.h"
#include "platform/AtomicFile.h"
#include "protocol/Discovery.h"
#include "protocol/ValueCodec.h"
#include "zax/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace zax;
using namespace zax::device;

namespace {

// Both ends of the signal socket pair, -1 until quitOnSignals creates them: the handler writes to
// [1] and the event loop watches [0].
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte; the notifier on the other end calls quit
// from the event loop.
void onSignal(int)
{
    const char c = 1;
    // A failed write goes unreported, and then that signal ends nothing.
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// Everything main needs from the command line, filled by readCommandLine before the simulator is
// built.
struct RunOptions {
    DeviceOptions device;
    DeviceFaults faults;
    QString statePath;
    bool verbose = false;
};

// Identity defaults come from a default-constructed DeviceOptions, so the help text shows the
// engine's own defaults. "--password" and "--state" have no default and read as empty when absent.
// Entries without a value name are switches read with isSet.
void addOptions(QCommandLineParser& p)
{
    p.setApplicationDescription("A simulated ZAX matrix processor on one IPv4 address (all device ports are fixed, so "
                                "two simulators need two addresses, e.g. 127.0.0.2 and 127.0.0.3).");
    p.addHelpOption();
    p.addVersionOption();
    const DeviceOptions defaults;
    p.addOptions({
        {"ip", "IPv4 address to listen on.", "ADDRESS", QString::fromStdString(defaults.ip)},
        {"name", "Device name.", "TEXT", QString::fromStdString(defaults.name)},
        {"device", "Device model text.", "TEXT", QString::fromStdString(defaults.device)},
        {"sn", "Serial number.", "TEXT", QString::fromStdString(defaults.sn)},
        {"mac", "MAC address.", "XX:XX:XX:XX:XX:XX", QString::fromStdString(defaults.mac)},
        {"firmware", "Firmware version the device reports.", "A.B.C.D", "4.0.0.1"},
        {"inputs", "Number of inputs (1-16).", "N", "16"},
        {"outputs", "Number of outputs (1-16).", "N", "16"},
        {"no-compressor", "The outputs have no compressor."},
        {"no-phantom", "The inputs have no phantom power."},
        {"password", "Administrator password.", "TEXT"},
        {"links", "Hosts linked from elsewhere.", "N", "0"},
        {"signal", "Test signal level of the inputs in dBFS.", "DB", "-20"},
        {"state", "Load the device's flash from FILE and keep it there.", "FILE"},
        {"batch-history", "Report each change in a batch with the changes kept before it (up to 20)."},
        {"loss", "Probability of losing a datagram (received or sent).", "P", "0"},
        {"duplicate", "Probability of sending a datagram twice.", "P", "0"},
        {"delay-ms", "Delay of every datagram sent.", "N", "0"},
        {"reorder", "Probability of holding a datagram (received or sent) back behind the next one.", "P", "0"},
        {"truncate", "Probability of cutting a datagram (received or sent) to a random shorter length.", "P", "0"},
        {"seed", "Seed of the fault injection.", "N", "1"},
        {"verbose", "Trace every datagram on standard error."},
    });
}

// The device's identity and hardware from the command line; the reason when a value is unusable.
std::optional<QString> readDeviceOptions(const QCommandLineParser& p, DeviceOptions& o)
{
    // The text is stored before it is checked; a text that is not IPv4 returns the error.
    o.ip = p.value("ip").toStdString();
    if (QHostAddress(p.value("ip")).protocol() != QAbstractSocket::IPv4Protocol)
        return "--ip needs an IPv4 address";
    o.name = p.value("name").toStdString();
    o.device = p.value("device").toStdString();
    o.sn = p.value("sn").toStdString();
    o.mac = p.value("mac").toStdString();
    if (!parseMac(o.mac))
        return "--mac needs six hexadecimal pairs separated by ':'";
    const auto version = parseVersionText(p.value("firmware").toStdString());
    if (!version)
        return "--firmware needs four numbers a.b.c.d";
    o.version = *version;
    // toInt gives 0 for text that is not a number, so "--inputs abc" fails the 1 to 16 check.
    // "--links" and "--signal" are taken as converted, without a check.
    o.inputs = p.value("inputs").toInt();
    o.outputs = p.value("outputs").toInt();
    if (o.inputs < 1 || o.inputs > 16 || o.outputs < 1 || o.outputs > 16)
        return "--inputs and --outputs take 1 to 16";
    o.compressor = !p.isSet("no-compressor");
    o.phantom = !p.isSet("no-phantom");
    o.password = p.value("password").toStdString();
    o.extraLinks = p.value("links").toInt();
    o.signalDb = p.value("signal").toDouble();
    o.historyInBatches = p.isSet("batch-history");
    return std::nullopt;
}

// Loss, reordering and truncation hit both directions; duplication and delay only what the
// device sends.
DeviceFaults readFaults(const QCommandLineParser& p)
{
    FaultRates received;
    received.loss = p.value("loss").toDouble();
    received.reorder = p.value("reorder").toDouble();
    received.truncate = p.value("truncate").toDouble();
    FaultRates sent = received;
    sent.duplicate = p.value("duplicate").toDouble();
    sent.delayMs = p.value("delay-ms").toInt();
    // One generator, seeded once, serves both directions; a seed text that is not a number gives
    // seed 0.
    DeviceFaults faults(p.value("seed").toUInt());
    faults.setRates(Direction::ToDevice, received);
    faults.setRates(Direction::FromDevice, sent);
    return faults;
}

std::optional<QString> readCommandLine(const QCommandLineParser& p, RunOptions& run)
{
    // The first device option error stops reading; faults, state path and verbose are read only
    // after valid device options.
    if (auto error = readDeviceOptions(p, run.device))
        return error;
    run.faults = readFaults(p);
    run.statePath = p.value("state");
    run.verbose = p.isSet("verbose");
    return std::nullopt;
}

// The saved flash, or empty for a new device; nullopt when the file exists but cannot be read.
std::optional<Bytes> readState(const QString& path)
{
    // An empty path or a missing file gives an empty image, so the device starts new.
    if (path.isEmpty() || !QFile::exists(path))
        return Bytes{};
    // Any status other than Ok gives nullopt, which main reports before exiting with 2.
    const auto read = platform::readFileStart(path, 133560);
    if (read.status != platform::FileRead::Status::Ok)
        return std::nullopt;
    return read.bytes;
}

// Signals end the run through the event loop, so the state is saved.
void quitOnSignals(QCoreApplication& app)
{
    // When the pair cannot be made, no handler is installed and SIGTERM and SIGINT keep their
    // default action, which skips the final save.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    auto* n = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
}

// Standard input is read straight from the descriptor: a buffered stream could hold a second
// line that the notifier would never announce.
void takeCommandsFromStandardInput(QCoreApplication& app, Simulator& sim)
{
    // Bytes gather in `pending` across reads, and each complete line goes to Simulator::command
    // trimmed. Example: "help\nqu" runs "help" and keeps "qu"; a later "it\n" runs "quit". The
    // lambda holds `sim` by reference, and main keeps the simulator alive until after the event
    // loop.
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto pending = std::make_shared<std::string>();
    QObject::connect(input, &QSocketNotifier::activated, &app, [&sim, pending, input] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // Covers read errors too; the run then ends only by signal.
            input->setEnabled(false); // end of input: keep running
            return;
        }
        pending->append(buf, static_cast<std::size_t>(n));
        for (auto nl = pending->find('\n'); nl != std::string::npos; nl = pending->find('\n')) {
            sim.command(QString::fromStdString(pending->substr(0, nl)).trimmed());
            pending->erase(0, nl + 1);
        }
    });
}

// Prints with the program prefix and returns `rc`: 2 for command-line and state errors, 1 for bind
// failures.
int fail(const QString& message, int rc = 2)
{
    std::fprintf(stderr, "zax-devsim: %s\n", qPrintable(message));
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zax-devsim");
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAX_VERSION));
    QCommandLineParser parser;
    addOptions(parser);
    // QCommandLineParser::process exits the program itself on --help, --version or an unknown
    // option.
    parser.process(app);

    RunOptions run;
    if (auto error = readCommandLine(parser, run))
        return fail(*error);
    const auto state = readState(run.statePath);
    if (!state)
        return fail("cannot read the state file " + run.statePath);

    Simulator sim(run.device, *state, run.statePath, std::move(run.faults), run.verbose);
    QString error;
    if (!sim.bindAll(error)) {
        fail(error, 1);
        // "ermission" matches both "Permission" and "permission".
        if (error.contains("ermission"))
            std::fprintf(stderr, "zax-devsim: device ports below 1024 need root or "
                                 "'sysctl net.ipv4.ip_unprivileged_port_start=0'\n");
        return 1;
    }
    // The forced save right after binding writes the state file before any command arrives.
    sim.saveIfChanged(true);

    quitOnSignals(app);
    takeCommandsFromStandardInput(app, sim);
    // The engine ticks every 100 ms, and the state is checked for changes every second; both
    // timers live on main's stack for the whole event loop.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&sim] { sim.tick(); });
    ticker.start(100);
    QTimer saver;
    QObject::connect(&saver, &QTimer::timeout, [&sim] { sim.saveIfChanged(); });
    saver.start(1000);

    std::printf("zax-devsim ready on %s\n", run.device.ip.c_str());
    std::fflush(stdout);
    const int rc = app.exec();
    // Reached after quit from a signal or the "quit" command, so the last changes are written.
    sim.saveIfChanged(true);
    return rc;
}
