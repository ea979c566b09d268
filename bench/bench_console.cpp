// The console page on the offscreen platform: (a) a reply batch of 60 changed fields refreshed
// field by field with repainting locked, then one paint of the page; (b) a refresh of all strips
// with 16 inputs and 16 outputs, then one paint. The last lines give each median as a share of a
// 16.7 ms frame.

#include "console/ui/OperatorPage.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/ParameterImage.h"
#include "support/LinkFakes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace zax;

struct Console {
    DeviceModel model;
    link::test::FakeTransport transport;
    link::test::FakeClock clock;
    link::test::CaptureSink sink;
    link::DebugLog log{sink, clock};
    link::EventHub hub;
    link::test::MemoryFiles files;
    link::test::MemorySettings settings;
    link::DeviceLink deviceLink{model, transport, log, hub, files, settings};
    link::DeviceActions actions{deviceLink};
    link::ParameterEdits& edits{deviceLink.edits()};
    std::unique_ptr<console::OperatorPage> page;

    Console()
    {
        console::ConsoleServices services{model, edits, actions, hub, log, nullptr, nullptr, {}};
        page = std::make_unique<console::OperatorPage>(std::move(services));
        page->resize(1664, 697);
        page->show();
    }

    // The window's one paint: what the changes marked dirty, through the backing store.
    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
};

// Sixty fields of a busy batch: faders, mutes and bands across the strips.
// The changes of a busy reply batch: the values do not matter, the strips read the image.
std::vector<link::Change> busyBatch()
{
    std::vector<link::Change> changes;
    auto add = [&](std::string key) { changes.push_back({std::move(key), "", "", link::Origin::Device, 1, {}}); };
    for (int k = 1; k <= 16; ++k) {
        add("input<" + std::to_string(k) + ">.volume");
        add("output<" + std::to_string(k) + ">.volume");
        add("output<" + std::to_string(k) + ">.mute");
    }
    for (int k = 1; k <= 12; ++k)
        add("input<" + std::to_string(k) + ">.peq<3>");
    return changes;
}

Console* g_console = nullptr;

void BM_ReplyBatchOf60Fields(benchmark::State& state)
{
    Console& c = *g_console;
    const auto batch = busyBatch();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int k = 1; k <= 16; ++k) {
            c.model.live.input(k).setVolume(static_cast<std::int16_t>(-(round % 600)));
            c.model.live.output(k).setVolume(static_cast<std::int16_t>(-(round % 500)));
            c.model.live.output(k).setMute(round % 2);
        }
        for (int k = 1; k <= 12; ++k) { // the bands change: their curves are drawn anew
            BandRecord b = c.model.live.input(k).band(3);
            b.gain = static_cast<std::int16_t>(round % 2 ? 60 : -60);
            c.model.live.input(k).setBand(3, b);
        }
        state.ResumeTiming();
        c.page->changesPublished(batch);
        c.paint();
    }
}
BENCHMARK(BM_ReplyBatchOf60Fields)->Unit(benchmark::kMillisecond);



void BM_RefreshAllStrips16x16(benchmark::State& state)
{
    Console& c = *g_console;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int k = 1; k <= 16; ++k)
            c.model.live.input(k).setVolume(static_cast<std::int16_t>(-(round % 600)));
        state.ResumeTiming();
        c.page->refreshAllStrips();
        c.paint();
    }
}
BENCHMARK(BM_RefreshAllStrips16x16)->Unit(benchmark::kMillisecond);

class FrameShare : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_lines.push_back(r.benchmark_name() + ": " + std::to_string(r.GetAdjustedRealTime()) + " ms, "
                                  + std::to_string(100.0 * r.GetAdjustedRealTime() / 16.7) + " % of a 16.7 ms frame");
    }
    std::vector<std::string> m_lines;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=9";
    std::string only = "--benchmark_report_aggregates_only=true";
    args.push_back(reps.data());
    args.push_back(only.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Console console;
    g_console = &console;
    if (qEnvironmentVariableIsSet("ZAX_CONSOLE_PROBE")) {
        QElapsedTimer t;
        const auto batch = busyBatch();
        for (int round = 1; round <= (qEnvironmentVariableIntValue("ZAX_CONSOLE_PROBE") > 1 ? 300 : 5); ++round) {
            for (int k = 1; k <= 16; ++k)
                console.model.live.input(k).setVolume(static_cast<std::int16_t>(-round * 10));
            for (int k = 1; k <= 12; ++k) {
                BandRecord b = console.model.live.input(k).band(3);
                b.gain = static_cast<std::int16_t>(round % 2 ? 60 : -60);
                console.model.live.input(k).setBand(3, b);
            }
            t.start();
            console.page->changesPublished(batch);
            const qint64 refresh = t.nsecsElapsed();
            console.paint();
            std::printf("refresh %.3f ms, paint %.3f ms\n", refresh / 1e6, (t.nsecsElapsed() - refresh) / 1e6);
        }
        return 0;
    }
    FrameShare reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& line : reporter.m_lines)
        std::printf("%s\n", line.c_str());
    benchmark::Shutdown();
    return 0;
}
