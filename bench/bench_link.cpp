// The link against a simulated device on loopback, with a plain UDP echo between the same two
// addresses as the reference measured in the same run:
//   (a) queued commands acknowledged per second through the control channel and the Qt bindings,
//   (b) plain request/echo round trips per second,
//   (c) a whole backup (114 pages) in units of plain round trips.
// The last two lines give a / b and c.

#include "platform/AppSettings.h"
#include "platform/DiscoveryRuntime.h"
#include "platform/LinkRuntime.h"
#include "platform/UdpEndpoint.h"
#include "protocol/Commands.h"
#include "protocol/ValueCodec.h"
#include "support/RecordingObserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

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
    double commandsPerSecond = 0, roundTripsPerSecond = 0, backupSeconds = 0;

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

void BM_QueuedCommands(benchmark::State& state)
{
    auto& ch = g_world->runtime->link().channel();
    int i = 0;
    QElapsedTimer t;
    t.start();
    std::int64_t n = 0;
    for (auto _ : state) {
        ch.queuedSend(zax::inputCommand(i % 16 + 1, "volume", zax::formatLevel(-(i % 700))));
        ++i;
        if (!spin([&] { return ch.queue().empty(); }, 5000)) {
            state.SkipWithError("a command was not acknowledged");
            return;
        }
        ++n;
    }
    g_world->commandsPerSecond = static_cast<double>(n) / (static_cast<double>(t.nsecsElapsed()) / 1e9);
    state.SetItemsProcessed(n);
}

void BM_PlainRoundTrips(benchmark::State& state)
{
    zax::platform::UdpEndpoint client, echo;
    if (!client.bind(QHostAddress("127.0.0.1"), 0) || !echo.bind(QHostAddress(g_world->ip), 0)) {
        state.SkipWithError("cannot bind the echo sockets");
        return;
    }
    echo.onDatagram = [&](const zax::platform::Datagram& d) { echo.sendTo(d.sender, d.senderPort, d.data); };
    int answers = 0;
    client.onDatagram = [&](const zax::platform::Datagram&) { ++answers; };
    const std::string request = zax::inputCommand(1, "volume", "-10.0dB");
    QElapsedTimer t;
    t.start();
    std::int64_t n = 0;
    for (auto _ : state) {
        const int before = answers;
        client.sendTo(QHostAddress(g_world->ip), echo.localPort(), zax::asBytes(request));
        if (!spin([&] { return answers > before; }, 5000)) {
            state.SkipWithError("no echo");
            return;
        }
        ++n;
    }
    g_world->roundTripsPerSecond = static_cast<double>(n) / (static_cast<double>(t.nsecsElapsed()) / 1e9);
    state.SetItemsProcessed(n);
}

void BM_Backup(benchmark::State& state)
{
    auto& link = g_world->runtime->link();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!g_world->linked()) { // a backup ends the link: the next one links again
            state.SkipWithError("no link");
            return;
        }
        const std::size_t before = g_world->observer.transfers.size();
        const std::string path = g_world->dir.filePath("bench.zax").toStdString();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        link.backupToFile(path, "bench.zax");
        if (!spin([&] { return g_world->observer.transfers.size() > before; }, 30000)) {
            state.SkipWithError("the backup did not finish");
            return;
        }
        total += static_cast<double>(t.nsecsElapsed()) / 1e9;
        ++runs;
    }
    g_world->backupSeconds = runs ? total / runs : 0;
}

} // namespace

BENCHMARK(BM_PlainRoundTrips)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueuedCommands)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Backup)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World world;
    if (!world.start()) {
        std::fprintf(stderr, "bench_link: no link to a simulated device on %s (device ports need root)\n",
                     qPrintable(world.ip));
        return 1;
    }
    g_world = &world;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (world.roundTripsPerSecond > 0) {
        std::printf("link efficiency: %.2f\n", world.commandsPerSecond / world.roundTripsPerSecond);
        std::printf("backup cost in round trips: %.2f\n", world.backupSeconds * world.roundTripsPerSecond / 114.0);
    }
    return 0;
}
