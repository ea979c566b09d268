// zaxctl serve DEVICE: the remote API (HTTP, WebSocket, OSC and the phone remote) of one device,
// without the console.

#include "cli/CliSupport.h"
#include "cli/DeviceSession.h"
#include "cli/InterruptWatch.h"
#include "platform/TextCodec.h"
#include "remote/RemoteServer.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <sys/stat.h>
#include <unistd.h>

namespace zax::cli {
namespace {

// "ADDR:PORT", "ADDR" or ":PORT" (IPv6 as "[ADDR]:PORT").
bool parseListen(const QString& text, QHostAddress& address, quint16& port)
{
    QString host = text;
    QString portText;
    if (text.startsWith('[')) {
        const int close = text.indexOf(']');
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        if (text.mid(close + 1).startsWith(':'))
            portText = text.mid(close + 2);
        else if (close + 1 != text.size())
            return false;
    } else if (text.count(':') == 1) {
        host = text.section(':', 0, 0);
        portText = text.section(':', 1);
    }
    if (!host.isEmpty() && !address.setAddress(host))
        return false;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint p = portText.toUInt(&ok);
        if (!ok || p > 65535)
            return false;
        port = static_cast<quint16>(p);
    }
    return true;
}

int runServe(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Links to DEVICE and serves its remote API until Ctrl+C: HTTP/JSON under /api/v1/, a WebSocket at /api/v1/ws, "
        "the phone remote at / and, with --osc-port, OSC over UDP. It listens on 127.0.0.1 unless told otherwise; "
        "any other address needs the token kept in the token file (made on first use, readable by its owner only).");
    addOnlineOptions(p);
    p.addOption({"listen", "Address and port to listen on (default 127.0.0.1:8680; port 0: any free port).", "ADDR:PORT"});
    p.addOption({"osc-port", "Also receive OSC on this UDP port of the same address.", "PORT"});
    p.addOption({"token-file", "Where the token is kept; a token is then required on every address.", "FILE"});
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    if (auto rc = parseArguments(p, "serve", args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 1)
        return usageError(io, "serve", "one DEVICE is needed");
    remote::ServerOptions options;
    if (p.isSet("listen") && !parseListen(p.value("listen"), options.address, options.port))
        return usageError(io, "serve", "--listen takes ADDR:PORT, ADDR or :PORT, not '" + p.value("listen") + "'");
    if (p.isSet("osc-port")) {
        bool ok = false;
        const uint port = p.value("osc-port").toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return usageError(io, "serve", "--osc-port takes a port from 1 to 65535");
        options.oscPort = static_cast<quint16>(port);
    }
    options.tokenFile = p.value("token-file");

    DeviceSession s(io, "serve", onlineOptions(p));
    if (!s.open(pos.front()))
        return kExitFailure;
    s.followDevice();
    remote::RemoteServer server({s.model(), s.edits(), s.actions(), s.events()});
    if (!server.start(options))
        return s.fail(server.problem());
    QUrl shown = server.remoteUrl();
    shown.setFragment({});
    io.out << "Serving " << QString::fromStdString(s.actions().connectedDevice()->name) << " at " << shown.toString();
    if (server.oscPort() != 0)
        io.out << " (OSC on UDP port " << server.oscPort() << ")";
    io.out << '\n';
    if (!server.token().isEmpty())
        io.out << "Clients send the token of " << (options.tokenFile.isEmpty() ? remote::RemoteServer::defaultTokenFile() : options.tokenFile)
               << " as Authorization: Bearer TOKEN\n";
    io.out.flush();

    QEventLoop loop;
    InterruptWatch interrupts(loop);
    // A parent that talks to us through a pipe ends the server by closing it.
    std::unique_ptr<QSocketNotifier> input;
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode)) {
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, &loop, [&loop, &input] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                loop.exit(kExitOk);
            }
        });
    }
    return loop.exec();
}

} // namespace

ZAX_CLI_COMMAND({"serve", "serve DEVICE                    the remote API (HTTP, WebSocket, OSC, phone page)", runServe});

} // namespace zax::cli
