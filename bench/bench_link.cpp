// The link against a simulated device on loopback, with plain UDP echoes between the same two
// addresses as references measured in the same run:
//   - plain request/echo round trips, the echo in this process (the reference of the goals) and
//     in another process (this program started again as an echo: what any exchange with the
//     device's process costs at least);
//   - queued commands acknowledged per second through the control channel and the Qt bindings:
//     bursts of commands for different parameters, which the queue sends one per round trip as
//     each echo comes back (the device's protocol: one command in flight), and single commands
//     that the caller waits for;
//   - a whole backup (114 pages) with one and with two page requests in flight.
// The last lines give each goal as a ratio of medians of the same run.

#include "platform/AppSettings.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/LinkRuntime.h"
#include "platform/UdpEndpoint.h"
#include "protocol/Commands.h"
#include "protocol/ValueCodec.h"
#include "support/RecordingObserver.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Polls the event loop until `done` holds; false after `timeoutMs`. Every benchmark here waits
// this way, the references too.
bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct World {
    QString ip = "127.0.0.77";
    QProcess sim;
    QTemporaryDir dir;
    std::unique_ptr<zax::platform::AppSettings> settings;
    zax::DeviceModel model;
    zax::link::test::RecordingObserver observer;
    std::unique_ptr<zax::platform::LinkRuntime> runtime;
    std::unique_ptr<zax::platform::DiscoveryRuntime> search;

    bool start()
    {
        sim.setProgram(QStringLiteral(ZAX_DEVSIM_PATH));
        sim.setArguments({"--ip", ip});
        sim.start();
        if (!sim.waitForStarted(5000) || !spin([&] { return sim.readAllStandardOutput().contains("ready"); }, 10000))
            return false;
        settings = std::make_unique<zax::platform::AppSettings>(dir.filePath("ZAX.ini"));
        settings->setDiscoveryTargets({ip});
        runtime = std::make_unique<zax::platform::LinkRuntime>(model, observer, *settings);
        search = std::make_unique<zax::platform::DiscoveryRuntime>(*runtime, *settings);
        search->discovery().setBroadcastEnabled(false);
        runtime->start();
        search->start();
        return linked();
    }

    bool linked()
    {
        auto& ch = runtime->link().channel();
        return spin([&] { return ch.linked() && ch.missCounter() < 5 && ch.socketActive() && observer.syncs > 0; }, 20000);
    }

    ~World()
    {
        search.reset();
        runtime.reset();
        sim.write("quit\n");
        if (!sim.waitForFinished(3000))
            sim.kill();
    }
};

World* g_world = nullptr;

constexpr int kPages = 114;
constexpr std::uint16_t kEchoPort = 40123;
const char* const kEchoAddress = "127.0.0.78";

// The echo of another process: this program started with --echo-peer.
int runEchoPeer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zax::platform::UdpEndpoint echo;
    if (!echo.bind(QHostAddress(kEchoAddress), kEchoPort))
        return 1;
    echo.onDatagram = [&](const zax::platform::Datagram& d) { echo.sendTo(d.sender, d.senderPort, d.data); };
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

// Request/echo round trips from this process to `address`:`port`.
void roundTrips(benchmark::State& state, const QHostAddress& address, std::uint16_t port)
{
    zax::platform::UdpEndpoint client;
    if (!client.bind(QHostAddress("127.0.0.1"), 0)) {
        state.SkipWithError("cannot bind the client socket");
        return;
    }
    int answers = 0;
    client.onDatagram = [&](const zax::platform::Datagram&) { ++answers; };
    const std::string request = zax::inputCommand(1, "volume", "-10.0dB");
    for (auto _ : state) {
        const int before = answers;
        client.sendTo(address, port, zax::asBytes(request));
        if (!spin([&] { return answers > before; }, 5000)) {
            state.SkipWithError("no echo");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainRoundTrips(benchmark::State& state)
{
    zax::platform::UdpEndpoint echo;
    if (!echo.bind(QHostAddress(g_world->ip), 0)) {
        state.SkipWithError("cannot bind the echo socket");
        return;
    }
    echo.onDatagram = [&](const zax::platform::Datagram& d) { echo.sendTo(d.sender, d.senderPort, d.data); };
    roundTrips(state, QHostAddress(g_world->ip), echo.localPort());
}

void BM_ProcessRoundTrips(benchmark::State& state)
{
    QProcess peer;
    peer.setProgram(QCoreApplication::applicationFilePath());
    peer.setArguments({"--echo-peer"});
    peer.start();
    if (!peer.waitForStarted(5000) || !spin([&] { return peer.readAllStandardOutput().contains("ready"); }, 10000)) {
        state.SkipWithError("the echo process did not start");
        return;
    }
    roundTrips(state, QHostAddress(kEchoAddress), kEchoPort);
    peer.kill();
    peer.waitForFinished(3000);
}

// Commands for different parameters queued at once: the queue sends the next as each echo comes.
void BM_QueuedCommandBursts(benchmark::State& state)
{
    auto& ch = g_world->runtime->link().channel();
    const int burst = static_cast<int>(state.range(0));
    int level = 0;
    for (auto _ : state) {
        ++level;
        for (int k = 0; k < burst; ++k) {
            const int channel = k % zax::kMaxChannels + 1;
            const std::string value = zax::formatLevel(-((level + k) % 700));
            ch.queuedSend(k < zax::kMaxChannels ? zax::inputCommand(channel, "volume", value)
                                                : zax::outputCommand(channel, "volume", value));
        }
        if (!spin([&] { return ch.queue().empty(); }, 5000)) {
            state.SkipWithError("a command was not acknowledged");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

// One command at a time, the caller waiting for its echo before the next.
void BM_QueuedCommandsOneAtATime(benchmark::State& state)
{
    auto& ch = g_world->runtime->link().channel();
    int i = 0;
    for (auto _ : state) {
        ch.queuedSend(zax::inputCommand(i % 16 + 1, "volume", zax::formatLevel(-(i % 700))));
        ++i;
        if (!spin([&] { return ch.queue().empty(); }, 5000)) {
            state.SkipWithError("a command was not acknowledged");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// A whole backup with `range(0)` page requests in flight.
void BM_Backup(benchmark::State& state)
{
    auto& link = g_world->runtime->link();
    link.transfer().setBackupWindow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!g_world->linked()) { // a backup ends the link: the next one links again
            state.SkipWithError("no link");
            return;
        }
        const std::size_t before = g_world->observer.transfers.size();
        const std::string path = g_world->dir.filePath("bench.zax").toStdString();
        state.ResumeTiming();
        link.backupToFile(path, "bench.zax");
        if (!spin([&] { return g_world->observer.transfers.size() > before; }, 30000)) {
            state.SkipWithError("the backup did not finish");
            return;
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " in flight");
}

} // namespace

BENCHMARK(BM_PlainRoundTrips)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessRoundTrips)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueuedCommandBursts)->Arg(32)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueuedCommandsOneAtATime)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Backup)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--echo-peer") == 0)
        return runEchoPeer(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    World world;
    if (!world.start()) {
        std::fprintf(stderr, "bench_link: no link to a simulated device on %s (device ports need root)\n",
                     qPrintable(world.ip));
        return 1;
    }
    g_world = &world;
    zax::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    // Times are per iteration (real time: the link waits for the network and the device).
    const double echo = reporter.time("BM_PlainRoundTrips").real;
    const double processEcho = reporter.time("BM_ProcessRoundTrips").real;
    const double burst = reporter.time("BM_QueuedCommandBursts/32").real / 32.0;
    const double single = reporter.time("BM_QueuedCommandsOneAtATime").real;
    if (echo > 0 && burst > 0)
        std::printf("queued commands vs in-process echo: %.2f (goal: at least 0.6)\n", echo / burst);
    if (echo > 0 && single > 0)
        std::printf("single commands vs in-process echo: %.2f\n", echo / single);
    if (echo > 0 && processEcho > 0)
        std::printf("echo of another process vs in-process echo: %.2f (the bound for any device round trip)\n",
                    echo / processEcho);
    if (processEcho > 0 && burst > 0)
        std::printf("queued commands vs echo of another process: %.2f\n", processEcho / burst);
    for (int window : {1, 2}) {
        const double backup = reporter.time("BM_Backup/" + std::to_string(window)).real;
        if (echo > 0 && backup > 0)
            std::printf("backup, %d request%s in flight, in round trips per page: %.2f%s\n", window,
                        window == 1 ? "" : "s", backup / echo / kPages, window == 1 ? "" : " (goal: at most 2.0)");
    }
    return 0;
}
