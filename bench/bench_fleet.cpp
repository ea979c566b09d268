// Backing up a fleet: zaxctl backup --all against simulated devices on loopback, one device alone
// as the reference and ten at once with --parallel 10, both measured in the same run as whole
// processes (search, links, transfers, files). The last line gives the ratio of the two.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDevices = 10;

// Keeps the simulators running for the whole run and collects each benchmark's average seconds,
// which main divides afterwards.
struct Fleet {
    std::array<std::unique_ptr<QProcess>, kDevices> sims;
    QStringList ips;
    double oneSeconds = 0, tenSeconds = 0;

    // Starts the simulators one at a time and returns false at the first that does not print
    // "ready".
    bool start()
    {
        for (int i = 0; i < kDevices; ++i) {
            // The MAC ends in two hex digits, so the tenth device gets "0a".
            const QString ip = QString("127.0.3.%1").arg(10 + i);
            auto sim = std::make_unique<QProcess>();
            sim->setProgram(QStringLiteral(ZAX_DEVSIM_PATH));
            sim->setArguments({"--ip", ip, "--name", QString("BENCH-%1").arg(i + 1), "--mac",
                               QString("02:5C:00:00:00:%1").arg(i + 1, 2, 16, QChar('0'))});
            sim->start();
            QByteArray out;
            QElapsedTimer t;
            t.start();
            // A 200 ms pause in the simulator's output also ends the wait, before the 10 s are up.
            while (!out.contains("ready") && t.elapsed() < 10000 && sim->waitForReadyRead(200))
                out += sim->readAllStandardOutput();
            if (!out.contains("ready"))
                return false;
            // A simulator is only kept once it is ready, so `sims` and `ips` stay aligned by
            // index.
            sims[static_cast<std::size_t>(i)] = std::move(sim);
            ips << ip;
        }
        return true;
    }

    // Seconds of one zaxctl backup --all of `targets`, or -1 when it did not succeed.
    static double backUp(const QStringList& targets, int parallel)
    {
        // Each backup gets a fresh directory, so the file count below sees only this run's files.
        QTemporaryDir dir;
        QStringList args{"backup", "--all", dir.path(), "--no-broadcast", "--timeout", "5", "--parallel",
                         QString::number(parallel)};
        for (const QString& ip : targets)
            args << "--target" << ip;
        QProcess zaxctl;
        QElapsedTimer t;
        t.start();
        zaxctl.start(QStringLiteral(ZAXCTL_PATH), args);
        // A timeout or a non-zero exit prints zaxctl's errors and counts as a failure.
        if (!zaxctl.waitForFinished(120000) || zaxctl.exitCode() != 0) {
            std::fprintf(stderr, "%s", zaxctl.readAllStandardError().constData());
            return -1;
        }
        const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
        // Every target must also leave exactly one .zax file: ten targets and nine files give -1.
        return QDir(dir.path()).entryList({"*.zax"}, QDir::Files).size() == targets.size() ? seconds : -1;
    }

    ~Fleet()
    {
        for (auto& sim : sims) {
            if (!sim)
                continue;
            sim->write("quit\n");
            if (!sim->waitForFinished(3000))
                sim->kill();
        }
    }
};

Fleet* g_fleet = nullptr;

// Reports each iteration's wall time by hand and writes the mean into the Fleet field. On a
// failure it returns early and leaves that field unchanged.
void measure(benchmark::State& state, const QStringList& targets, int parallel, double& average)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double s = Fleet::backUp(targets, parallel);
        if (s < 0) {
            state.SkipWithError("the backup did not succeed");
            return;
        }
        state.SetIterationTime(s);
        total += s;
        ++runs;
    }
    average = runs ? total / runs : 0;
}

void BM_BackupOneDevice(benchmark::State& state)
{
    // The first device alone is the reference.
    measure(state, g_fleet->ips.mid(0, 1), 1, g_fleet->oneSeconds);
}

void BM_BackupTenDevicesInParallel(benchmark::State& state)
{
    measure(state, g_fleet->ips, kDevices, g_fleet->tenSeconds);
}

} // namespace

BENCHMARK(BM_BackupOneDevice)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupTenDevicesInParallel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fleet fleet;
    if (!fleet.start()) {
        std::fprintf(stderr, "bench_fleet: the simulated devices did not start (device ports need root)\n");
        return 1;
    }
    g_fleet = &fleet;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With 1.2 s for one device and 2.4 s for ten, this prints 2.00.
    if (fleet.oneSeconds > 0)
        std::printf("ten devices in parallel / one device: %.2f\n", fleet.tenSeconds / fleet.oneSeconds);
    return 0;
}
