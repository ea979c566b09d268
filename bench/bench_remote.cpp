// The remote API against a simulated device on loopback, each figure beside its reference
// measured in the same run:
//   (a) an HTTP PUT of one key, answered once the device has echoed it, against the same edit
//       made the way `zaxctl set` makes it (the edit path, then waiting for the echo) over the
//       same link; whole `zaxctl set` processes are timed too, for scale;
//   (b) the CPU time of a `zaxctl serve` process with 20 WebSocket clients taking meters at
//       20 Hz, against the same process with no client.

#include "platform/AppSettings.h"
#include "platform/DeviceContext.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/EventWait.h"
#include "remote/RemoteServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using zax::platform::waitUntil;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// utime + stime of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Sim {
    QProcess p;
    bool start(const QString& ip)
    {
        p.setProgram(QStringLiteral(ZAX_DEVSIM_PATH));
        p.setArguments({"--ip", ip, "--signal", "-20"});
        p.start();
        return p.waitForStarted(5000) && waitUntil([&] { return p.readAllStandardOutput().contains("ready"); }, 10000);
    }
    ~Sim()
    {
        p.write("quit\n");
        if (!p.waitForFinished(3000))
            p.kill();
        p.waitForFinished(2000);
    }
};

// (a) in this process: one link, one server; the edit of zaxctl set and the HTTP PUT alternate.
bool putAgainstSet(const QString& ip)
{
    QTemporaryDir dir;
    zax::platform::AppSettings settings(dir.filePath("ZAX.ini"));
    settings.setDiscoveryTargets({ip});
    zax::platform::DeviceContext ctx(settings);
    zax::platform::DiscoveryRuntime search(ctx.runtime(), settings);
    search.discovery().setBroadcastEnabled(false);
    ctx.runtime().start();
    search.start();
    auto& actions = ctx.runtime().actions();
    if (!waitUntil([&] { return actions.status().linked && !actions.status().presetReadPending; }, 20000))
        return false;
    zax::remote::RemoteServer server({ctx.model(), ctx.runtime().edits(), actions, ctx.events()});
    zax::remote::ServerOptions o;
    o.port = 0;
    if (!server.start(o))
        return false;
    // Batches of each alternate, so that both see the same load on a shared machine; the goal is
    // judged on the median of the batches' ratios.
    constexpr int kBatches = 7;
    constexpr int kRounds = 100;
    std::vector<double> ratios, directAll, putAll;
    for (int batch = 0; batch < kBatches; ++batch) {
        std::vector<double> direct;
        for (int i = 0; i < kRounds; ++i) {
            const std::string value = "-" + std::to_string(i % 20) + ".0dB";
            QElapsedTimer t;
            t.start();
            ctx.runtime().edits().edit("input<1>.volume", value);
            if (!waitUntil([&] { return !actions.awaitingEcho("input<1>.volume"); }, 3000)) {
                std::fprintf(stderr, "bench_remote: no echo of the edit\n");
                return false;
            }
            direct.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        // The HTTP client is a process of its own, as an integrator's is; this process only serves.
        QProcess client;
        client.start(QCoreApplication::applicationFilePath(),
                     {"--put-client", QString::number(server.httpPort()), QString::number(kRounds)});
        if (!waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000) || client.exitCode() != 0) {
            std::fprintf(stderr, "bench_remote: the PUT client failed: %s\n", client.readAllStandardError().constData());
            return false;
        }
        std::vector<double> put;
        for (const QByteArray& t : client.readAllStandardOutput().trimmed().split('\n'))
            put.push_back(t.toDouble());
        ratios.push_back(median(put) / median(direct));
        directAll.insert(directAll.end(), direct.begin(), direct.end());
        putAll.insert(putAll.end(), put.begin(), put.end());
    }
    std::printf("edit until echo, as zaxctl set waits (median of %zu): %.3f ms\n", directAll.size(), median(directAll));
    std::printf("HTTP PUT of one key until echo, from another process (median of %zu): %.3f ms\n", putAll.size(), median(putAll));
    std::printf("goal: PUT / set edit <= 1.5            measured: %.2f (median of %d batches)\n", median(ratios), kBatches);
    return true;
}

// Whole zaxctl set processes (search, link, read, edit, echo), for scale.
void wholeSetProcesses(const QString& ip)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(ZAXCTL_PATH), {"set", ip, QString("input<3>.volume=-%1.0dB").arg(i)});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return;
        runs.push_back(static_cast<double>(t.elapsed()));
    }
    std::printf("whole zaxctl set process (median of 5):            %.0f ms\n", median(runs));
}

// (b) a zaxctl serve process, idle and with 20 meter clients.
bool meterClients(const QString& ip)
{
    QProcess serve;
    serve.setProgram(QStringLiteral(ZAXCTL_PATH));
    serve.setArguments({"serve", ip, "--listen", "127.0.0.1:0"});
    serve.start();
    QByteArray out;
    if (!waitUntil([&] { return (out += serve.readAllStandardOutput()).contains("\n"); }, 20000))
        return false;
    const int at = out.indexOf("http://");
    const QUrl url(QString::fromLatin1(out.mid(at, out.indexOf('/', at + 7) - at)));
    const qint64 pid = serve.processId();
    constexpr int kSeconds = 10;
    waitUntil([] { return false; }, 1000);
    double c0 = cpuSeconds(pid);
    waitUntil([] { return false; }, kSeconds * 1000);
    const double idle = (cpuSeconds(pid) - c0) / kSeconds;

    std::vector<std::unique_ptr<QWebSocket>> clients;
    int messages = 0;
    for (int i = 0; i < 20; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QWebSocket* raw = ws.get();
        QObject::connect(raw, &QWebSocket::textMessageReceived, [&messages](const QString&) { ++messages; });
        QObject::connect(raw, &QWebSocket::connected, [raw] {
            raw->sendTextMessage(R"({"subscribe": {"changes": [""], "meters_hz": 20}})");
        });
        ws->open(QUrl(QString("ws://127.0.0.1:%1/api/v1/ws").arg(url.port())));
        clients.push_back(std::move(ws));
    }
    if (!waitUntil([&] { return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->state() == QAbstractSocket::ConnectedState; }); }, 5000))
        return false;
    waitUntil([] { return false; }, 1000);
    messages = 0;
    c0 = cpuSeconds(pid);
    waitUntil([] { return false; }, kSeconds * 1000);
    const double busy = (cpuSeconds(pid) - c0) / kSeconds;
    clients.clear();
    serve.terminate();
    if (!serve.waitForFinished(5000))
        serve.kill();
    std::printf("zaxctl serve, no client:                 %.2f %% of one core\n", 100 * idle);
    std::printf("zaxctl serve, 20 clients at 20 Hz:       %.2f %% of one core (%.1f meter messages a second)\n", 100 * busy,
                messages / static_cast<double>(kSeconds));
    std::printf("goal: cost of the 20 clients <= 5 %%     measured: %.2f %%\n", 100 * (busy - idle));
    return true;
}

// The client of (a): `rounds` PUTs of one key on one connection, each time in ms on a line.
int putClient(quint16 port, int rounds)
{
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, port);
    if (!http.waitForConnected(3000))
        return 1;
    QByteArray pending;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray body = "{\"input<2>.volume\":\"-" + QByteArray::number(i % 20) + ".0dB\"}";
        QElapsedTimer t;
        t.start();
        http.write("PUT /api/v1/parameters HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size())
                   + "\r\n\r\n" + body);
        http.flush();
        for (;;) {
            const int end = pending.indexOf("\r\n\r\n");
            const int at = pending.indexOf("Content-Length: ");
            if (end >= 0 && at >= 0) {
                const int length = pending.mid(at + 16, pending.indexOf("\r\n", at) - at - 16).toInt();
                if (pending.size() >= end + 4 + length) {
                    if (!pending.startsWith("HTTP/1.1 200")) {
                        std::fprintf(stderr, "%s\n", pending.constData());
                        return 1;
                    }
                    pending = pending.mid(end + 4 + length);
                    break;
                }
            }
            if (!http.waitForReadyRead(3000))
                return 1;
            pending += http.readAll();
        }
        std::printf("%.4f\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--put-client")
        return putClient(static_cast<quint16>(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toInt());
    const QString ip = "127.0.0.79";
    Sim sim;
    if (!sim.start(ip)) {
        std::fprintf(stderr, "bench_remote: no simulated device on %s (device ports need root)\n", qPrintable(ip));
        return 1;
    }
    if (!putAgainstSet(ip)) {
        std::fprintf(stderr, "bench_remote: the PUT measurement failed\n");
        return 1;
    }
    wholeSetProcesses(ip);
    if (!meterClients(ip)) {
        std::fprintf(stderr, "bench_remote: the meter clients' measurement failed\n");
        return 1;
    }
    return 0;
}
