// Interpreter throughput over a realistic mix of device-reported changes, and the reply batch
// parser on full batches of twenty entries.
#include "protocol/Interpreter.h"
#include "protocol/ReplyBatch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// What a console session reports back: fader moves, mutes, band edits, matrix levels,
// compressor settings, names and the occasional configuration change.
std::vector<std::string> commandMix()
{
    std::vector<std::string> mix;
    const std::string p = "[TAVO_ZAX|parameter|";
    // Sixteen rounds of seven entries plus three trailing ones make 115 commands; i stays below
    // 16, so i % 16 + 1 runs from 1 to 16.
    for (int i = 0; i < 16; ++i) {
        const std::string ch = std::to_string(i % 16 + 1);
        // For i = 3 this gives "[TAVO_ZAX|parameter|input<4>.volume=-3.5dB]".
        mix.push_back(p + "input<" + ch + ">.volume=-" + std::to_string(i) + ".5dB]");
        mix.push_back(p + "output<" + ch + ">.mute=" + (i % 2 ? "on" : "off") + "]");
        mix.push_back(p + "input<" + ch + ">.peq<" + std::to_string(i % 7 + 1) + ">=PARAMETRIC,1k" + std::to_string(i % 10)
                      + "hz,4.09,-3.0dB]");
        mix.push_back(p + "output<" + ch + ">.route_input<1-16>.volume=Off]");
        mix.push_back(p + "output<" + ch + ">.comp.threshold=-" + std::to_string(10 + i) + "dB]");
        mix.push_back(p + "output<" + ch + ">.HPF=24dB_LINKWITZ-RILEY,80Hz]");
        mix.push_back(p + "input<" + ch + ">.delay=1.5ms]");
    }
    mix.push_back(p + "master.volume=-6.0dB]");
    mix.push_back(p + "config.name=Hall B]");
    mix.push_back(p + "config.avaliable_preset<3>=on]");
    return mix;
}

void BM_InterpreterMix(benchmark::State& state)
{
    const auto mix = commandMix();
    // The image and config carry over between iterations, so each command is applied to the state
    // the commands before it left.
    zax::ConfigMap image = zax::defaultPreset();
    zax::GlobalConfig config;
    zax::ChangedOffsets changed;
    std::size_t i = 0;
    for (auto _ : state) {
        // Cleared so each call starts from an empty set of changed offsets.
        changed.clear();
        benchmark::DoNotOptimize(zax::applyCommand(mix[i], image, config, changed));
        // Wraps back to the first command after the 115th.
        i = (i + 1) % mix.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel("commands");
}
BENCHMARK(BM_InterpreterMix);

void BM_ReplyBatchParse(benchmark::State& state)
{
    std::vector<std::pair<std::uint32_t, std::string>> entries;
    const auto mix = commandMix();
    // Ids 1 to 20 take mix[1] to mix[20], leaving out mix[0].
    for (std::uint32_t id = 1; id <= 20; ++id) {
        const std::string& m = mix[id];
        // The first '|' at or after index 10 is the one at 19, ending the shared prefix; mix[1]
        // "[TAVO_ZAX|parameter|output<1>.mute=off]" becomes "[output<1>.mute=off]".
        entries.push_back({id, "[" + m.substr(m.find('|', 10) + 1)});
    }
    // Built once outside the loop, so only parsing is timed.
    const zax::Bytes datagram = zax::buildReplyBatch(entries);
    for (auto _ : state)
        benchmark::DoNotOptimize(zax::parseReplyBatch(datagram));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * datagram.size()));
}
BENCHMARK(BM_ReplyBatchParse);

} // namespace

BENCHMARK_MAIN();
