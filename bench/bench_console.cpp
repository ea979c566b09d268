// The console page on the offscreen platform. A reply batch of changed fields is published and the
// window paints once, as it does at the end of an event loop pass: one field, 60 fields over 4
// strips and 600 fields over all 32 strips, every field a change. The reference is a refresh of
// all strips (16 inputs, 16 outputs) followed by one paint. The last lines give each goal with its
// measured ratio and the cost per changed field, which must follow the changed widgets and not the
// page. Each batch is also run once with its paint events counted: `paints` and `painted` (widgets)
// are equal when every widget painted at most once.

#include "console/ui/OperatorPage.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "protocol/ParameterImage.h"
#include "support/LinkFakes.h"
#include "support/StripBatches.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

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

Console* g_console = nullptr;
const ConfigMap g_default = defaultPreset();
const ConfigMap g_changed = test::everyStripChanged();

// Counts the paint events each widget receives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;
    std::set<QObject*> painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted.insert(o);
        }
        return false;
    }
};

// One batch: the fields take the values of the image of this round, the page hears of them, the
// window paints.
void publishRound(Console& c, const std::vector<test::StripField>& fields, int round)
{
    const auto changes = test::applyFields(c.model.live, round % 2 ? g_changed : g_default, fields);
    c.page->changesPublished(changes);
    c.paint();
}

void replyBatch(benchmark::State& state, int count, int strips)
{
    Console& c = *g_console;
    const auto fields = test::spreadBatch(count, strips);
    int round = 0;
    {
        PaintCounter counter;
        publishRound(c, fields, ++round);
        state.counters["paints"] = counter.paints;
        state.counters["painted"] = static_cast<double>(counter.painted.size());
    }
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        const auto changes = test::applyFields(c.model.live, round % 2 ? g_changed : g_default, fields);
        state.ResumeTiming();
        c.page->changesPublished(changes);
        c.paint();
    }
    state.counters["fields"] = static_cast<double>(fields.size());
    // The next benchmark starts from the default image.
    publishRound(c, fields, 0);
}

void BM_ReplyBatch1Field(benchmark::State& state)
{
    replyBatch(state, 1, 1);
}
BENCHMARK(BM_ReplyBatch1Field)->Unit(benchmark::kMillisecond);

void BM_ReplyBatch60FieldsOver4Strips(benchmark::State& state)
{
    replyBatch(state, 60, 4);
}
BENCHMARK(BM_ReplyBatch60FieldsOver4Strips)->Unit(benchmark::kMillisecond);

void BM_ReplyBatch600FieldsOver32Strips(benchmark::State& state)
{
    replyBatch(state, 600, 32);
}
BENCHMARK(BM_ReplyBatch600FieldsOver32Strips)->Unit(benchmark::kMillisecond);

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

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                Median& m = m_medians[r.run_name.function_name];
                m.real = r.GetAdjustedRealTime();
                m.cpu = r.GetAdjustedCPUTime();
                if (const auto f = r.counters.find("fields"); f != r.counters.end())
                    m.fields = f->second.value;
            }
        }
    }

    void summary() const
    {
        const auto get = [&](const char* name) {
            const auto it = m_medians.find(name);
            return it == m_medians.end() ? Median{} : it->second;
        };
        const Median batch = get("BM_ReplyBatch60FieldsOver4Strips");
        const Median refresh = get("BM_RefreshAllStrips16x16");
        if (batch.real > 0) {
            std::printf("goal: 60 fields over 4 strips <= 10 %% of a 16.7 ms frame: %.3f ms = %.1f %% (CPU %.3f ms = %.1f %%)"
                        ", ratio to the goal %.2f\n",
                        batch.real, 100.0 * batch.real / 16.7, batch.cpu, 100.0 * batch.cpu / 16.7,
                        batch.real / 1.67);
        }
        if (batch.real > 0 && refresh.real > 0) {
            std::printf("goal: 60 fields over 4 strips <= 0.3 x a refresh of all strips (%.3f ms): ratio %.2f "
                        "(CPU %.2f)\n",
                        refresh.real, batch.real / refresh.real, refresh.cpu > 0 ? batch.cpu / refresh.cpu : 0.0);
        }
        std::printf("goal: the cost follows the changed fields, not the page; per field:");
        for (const char* name : {"BM_ReplyBatch1Field", "BM_ReplyBatch60FieldsOver4Strips", "BM_ReplyBatch600FieldsOver32Strips"}) {
            const Median m = get(name);
            if (m.fields > 0)
                std::printf(" %.0f fields %.1f us (CPU %.1f us);", m.fields, 1000.0 * m.real / m.fields,
                            1000.0 * m.cpu / m.fields);
        }
        std::printf("\n");
    }

private:
    struct Median {
        double real = 0, cpu = 0, fields = 0;
    };
    std::map<std::string, Median> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    // Medians of nine runs unless the command line says otherwise (the summary needs medians).
    std::string reps = "--benchmark_repetitions=9";
    std::string only = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {reps.data(), only.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Console console;
    g_console = &console;
    // ZAX_CONSOLE_PROBE=FIELDS,STRIPS,ROUNDS: that batch alone, its times printed, for a profiler.
    if (const QByteArray probe = qgetenv("ZAX_CONSOLE_PROBE"); !probe.isEmpty()) {
        const QList<QByteArray> p = probe.split(',');
        const auto fields = test::spreadBatch(p.value(0).toInt(), p.value(1, "4").toInt());
        QElapsedTimer t;
        for (int round = 1; round <= p.value(2, "300").toInt(); ++round) {
            const auto changes = test::applyFields(console.model.live, round % 2 ? g_changed : g_default, fields);
            t.start();
            console.page->changesPublished(changes);
            const qint64 refresh = t.nsecsElapsed();
            console.paint();
            std::printf("refresh %.3f ms, paint %.3f ms\n", refresh / 1e6, (t.nsecsElapsed() - refresh) / 1e6);
        }
        return 0;
    }
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}
