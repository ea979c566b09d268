// Undo of one large group: a paste over every channel (about 500 changes) taken back in one step.
// The image must be updated and every command queued within one 16.7 ms frame; "frame_share" is
// the median undo as a share of that frame.
#include "changes/EditHistory.h"
#include "link/ChangeFeed.h"
#include "link/ControlChannel.h"
#include "link/LinkEvents.h"
#include "link/ParameterEdits.h"
#include "support/LinkFakes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zax;

constexpr double kFrameSeconds = 1.0 / 60.0;

// Every channel's fader, switches, delay, gain and bands: what a paste over all strips changes.
std::size_t pasteOverEveryChannel(link::ParameterEdits& edits)
{
    const auto group = edits.group(link::Origin::Paste, "Paste over every channel");
    std::size_t n = 0;
    auto edit = [&](const std::string& key, const std::string& value) { n += edits.edit(key, value).sent(); };
    for (const char* side : {"input<", "output<"}) {
        for (int k = 1; k <= 16; ++k) {
            const std::string ch = side + std::to_string(k) + ">.";
            edit(ch + "volume", "-12.5dB");
            edit(ch + "mute", "on");
            edit(ch + "invert", "on");
            edit(ch + "eq", "off");
            edit(ch + "delay", "1.500ms");
            edit(ch + "inside_volume", "-3.0dB");
            for (int b = 1; b <= 7; ++b)
                edit(ch + "peq<" + std::to_string(b) + ">", "PARAMETRIC," + std::to_string(200 * b) + ".0Hz,2.00,-4.0dB");
            edit(ch + "HPF", "24dB_LINKWITZ-RILEY,80.0Hz");
            edit(ch + "LPF", "24dB_LINKWITZ-RILEY,16000.0Hz");
        }
    }
    return n;
}

void BM_UndoOfAPasteOverEveryChannel(benchmark::State& state)
{
    DeviceModel model;
    link::test::FakeTransport transport;
    link::test::FakeClock clock;
    link::test::CaptureSink sink;
    link::DebugLog log(sink, clock);
    link::LinkEvents events;
    link::ControlChannel channel(model, transport, log, events);
    link::ChangeFeed feed(clock);
    channel.setChangeFeed(&feed);
    link::ParameterEdits edits(model, channel, feed);
    channel.resetForConnection();
    channel.clearMisses();
    changes::EditHistory history(edits);
    pasteOverEveryChannel(edits);
    const std::size_t group = history.nextUndo()->changes.size();
    channel.clearQueue();
    for (auto _ : state) {
        const changes::UndoReport r = history.undo();
        benchmark::DoNotOptimize(r.applied);
        state.PauseTiming();
        if (r.applied != group)
            state.SkipWithError("the undo did not take the whole group back");
        channel.clearQueue();
        history.redo();
        channel.clearQueue();
        transport.clear();
        sink.lines.clear();
        state.ResumeTiming();
    }
    state.counters["changes"] = static_cast<double>(group);
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoOfAPasteOverEveryChannel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
