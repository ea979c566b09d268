// A venue of a hundred simulated devices on loopback addresses (127.0.1.x), all in the fleet of
// one console. Measured in one run, against the same console with one device:
//   - the console's CPU time per second, idle with one device and with the hundred in its fleet
//     (their light links, the shared search, the fleet table shown and hidden);
//   - the memory a background device costs (resident size, and the roster's own bytes);
//   - filtering the fleet table of a hundred rows, against a 16.7 ms frame (Google Benchmark).
// The simulators run as processes of their own, so the CPU and memory measured are the console's.

#include "app/TForm1.h"
#include "fleet/ui/FleetPage.h"
#include "fleet/ui/FleetTable.h"
#include "platform/AppSettings.h"
#include "fleet/ui/DeviceRegistry.h"
#include "platform/EventWait.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDevices = 100;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double residentMiB()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// CPU seconds the console used per second of running its event loop: the median of `windows`
// windows of `ms` each (a hundred simulators share the machine, and one window can catch a burst
// of theirs).
double cpuPerSecond(int windows = 7, int ms = 5000)
{
    std::vector<double> rates;
    for (int w = 0; w < windows; ++w) {
        const double before = cpuSeconds();
        QElapsedTimer t;
        t.start();
        zax::platform::waitUntil([] { return false; }, ms);
        rates.push_back((cpuSeconds() - before) / (static_cast<double>(t.elapsed()) / 1000.0));
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

// The simulators run detached, without pipes to this process: watching a hundred pipes would cost
// the process measured more than the console does.
struct Venue {
    std::vector<qint64> pids;
    QStringList ips;

    ~Venue()
    {
        for (const qint64 pid : pids)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    bool start()
    {
        for (int i = 0; i < kDevices; ++i) {
            const QString ip = QString("127.0.1.%1").arg(i + 1);
            QProcess sim;
            sim.setProgram(QStringLiteral(ZAX_DEVSIM_PATH));
            sim.setArguments({"--ip", ip, "--name", QString("VENUE-%1").arg(i + 1), "--mac",
                              QString("02:5D:00:00:01:%1").arg(i + 1, 2, 16, QChar('0'))});
            sim.setStandardOutputFile(QProcess::nullDevice());
            sim.setStandardErrorFile(QProcess::nullDevice());
            qint64 pid = 0;
            if (!sim.startDetached(&pid))
                return false;
            pids.push_back(pid);
            ips << ip;
        }
        return true;
    }
};

// The table of a hundred rows, for the filter benchmark.
struct HundredRows {
    zax::fleet::FleetRoster roster;
    std::unique_ptr<zax::fleet::FleetTableModel> model;
    std::unique_ptr<zax::fleet::FleetFilterModel> filter;
    HundredRows()
    {
        std::vector<zax::link::DeviceData> rows;
        for (int i = 0; i < kDevices; ++i) {
            zax::link::DeviceData d;
            d.ip = "127.0.1." + std::to_string(i + 1);
            d.mac = "02:5D:00:00:01:" + std::to_string(10 + i);
            d.name = "VENUE-" + std::to_string(i + 1);
            d.device = "ZAX1616";
            d.version = 0x04000001;
            rows.push_back(d);
        }
        roster.discovered(rows);
        model = std::make_unique<zax::fleet::FleetTableModel>(roster);
        filter = std::make_unique<zax::fleet::FleetFilterModel>(*model);
    }
};

void BM_FilterHundredRows(benchmark::State& state)
{
    static HundredRows table;
    const char* typed[] = {"venue-4", "127.0.1.9", "zax 5", ""};
    int k = 0;
    for (auto _ : state) {
        table.filter->setTyped(QString::fromLatin1(typed[k++ % 4]));
        benchmark::DoNotOptimize(table.filter->rowCount());
    }
}
BENCHMARK(BM_FilterHundredRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int n = argc;
    benchmark::Initialize(&n, argv);
    benchmark::RunSpecifiedBenchmarks();

    Venue venue;
    if (!venue.start()) {
        std::fprintf(stderr, "bench_venue: the simulators did not start (ports below 1024 need root)\n");
        return 1;
    }
    QTemporaryDir dir;
    zax::platform::AppSettings settings(dir.filePath("ZAX.ini"));
    settings.setDiscoveryTargets({venue.ips.front()});
    settings.setLastId("02:5D:00:00:01:01");
    settings.sync();
    auto registry = std::make_unique<zax::fleet::DeviceRegistry>(settings);
    // Only the direct targets: other devices on this machine's networks stay out of the measure.
    registry->search().discovery().setBroadcastEnabled(false);
    auto form = std::make_unique<zax::app::TForm1>(*registry, zax::app::ShellOptions{});
    form->show();
    form->start();
    if (!zax::platform::waitUntil([&] { return form->showsLinkedDevice(); }, 30000)) {
        std::fprintf(stderr, "bench_venue: the console did not link\n");
        return 1;
    }
    zax::platform::waitUntil([] { return false; }, 3000); // settle
    const double idle = cpuPerSecond();
    const double idleMiB = residentMiB();

    // The whole venue: every device searched directly, each on a light link.
    registry->search().discovery().setTargets(venue.ips);
    const auto allPresent = [&] {
        int present = 0;
        for (const auto& e : registry->roster().entries())
            present += (e.presence == zax::fleet::Presence::Present || e.presence == zax::fleet::Presence::Open)
                    && e.info && e.config;
        return present >= kDevices;
    };
    if (!zax::platform::waitUntil(allPresent, 60000)) {
        int present = 0, known = 0;
        for (const auto& e : registry->roster().entries()) {
            present += e.presence == zax::fleet::Presence::Present || e.presence == zax::fleet::Presence::Open;
            known += e.info && e.config;
        }
        std::fprintf(stderr, "bench_venue: only part of the venue answered: %zu found, %d present, %d read\n",
                     registry->roster().entries().size(), present, known);
        return 1;
    }
    zax::platform::waitUntil([] { return false; }, 3000);
    const double hidden = cpuPerSecond();
    const double venueMiB = residentMiB();
    form->openPage(zax::console::PageCode::Fleet);
    zax::platform::waitUntil([] { return false; }, 2000);
    const double shown = cpuPerSecond();

    const int background = static_cast<int>(registry->roster().entries().size()) - 1;
    std::printf("console CPU, linked to one device:                %.4f s/s\n", idle);
    std::printf("console CPU, %d more in the fleet, page hidden: %.4f s/s  ratio %.2f (goal <= 2.0)\n", background,
                hidden, hidden / idle);
    std::printf("console CPU, %d more in the fleet, page shown:  %.4f s/s  ratio %.2f (goal <= 2.0)\n", background,
                shown, shown / idle);
    std::printf("memory per background device: %.1f KiB resident (%.1f MiB -> %.1f MiB), %zu bytes in the roster "
                "(goal < 1024 KiB)\n",
                (venueMiB - idleMiB) * 1024.0 / background, idleMiB, venueMiB, sizeof(zax::fleet::FleetEntry));
    form.reset();
    registry.reset();
    benchmark::Shutdown();
    return 0;
}
