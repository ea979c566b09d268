// Fitting an equaliser file of twenty filters (peaks, shelves, a notch, pass filters) onto the
// seven parametric bands of a channel, with the subset search, against the same fit that simply
// keeps the first filters. Goal: the whole fit well under 50 ms. Then the optimising fit that
// follows the subset search, on that file and on seven bands written as twenty filters, with the
// ratio of its rms deviation to the best subset's. Goal: under 100 ms. And a block of as many filters as
// a fit takes (kMaxFitFilters, a tenth of them shelves that must be searched): the longest fit
// there can be, which the console shows with a progress dialog. Goal: under a second.

#include "exchange/AutoEq.h"
#include "exchange/EqFit.h"
#include "support/EqFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

zax::exchange::FilterBlock twentyFilters()
{
    std::string text = "Preamp: -6 dB\nFilter 1: ON HPQ Fc 35 Hz Q 0.6\nFilter 2: ON LP Fc 18000 Hz\n"
                       "Filter 3: ON LS Fc 120 Hz Gain 4 dB\nFilter 4: ON HSC Fc 9000 Hz Gain -3 dB Q 0.9\n"
                       "Filter 5: ON NO Fc 60 Hz Q 12\n";
    for (int i = 6; i <= 20; ++i) {
        const double f = 40.0 * std::pow(1.45, i - 5);
        const double g = (i % 2 ? -1.0 : 1.0) * (1.0 + (i * 7 % 9));
        text += "Filter " + std::to_string(i) + ": ON PK Fc " + std::to_string(f) + " Hz Gain " + std::to_string(g)
                + " dB Q " + std::to_string(1.0 + (i % 5)) + "\n";
    }
    return zax::exchange::parseEqText(text).blocks.at(0);
}

void BM_FitTwentyFiltersBestSubset(benchmark::State& state)
{
    const auto block = twentyFilters();
    for (auto _ : state)
        benchmark::DoNotOptimize(zax::exchange::fitBlock(block, {true, 1}, zax::exchange::FitMethod::BestSubset)->report.rmsDeviationDb);
}
BENCHMARK(BM_FitTwentyFiltersBestSubset)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Seven bands written as twenty overlapping filters (see the fixture).
zax::exchange::FilterBlock sevenBandsInTwentyFilters()
{
    return zax::exchange::parseEqText(zax::test::sevenBandsInTwentyFilters()).blocks.at(0);
}

// The optimising fit after the subset search: the kept bands moved to carry the dropped filters
// too. Goal: under 100 ms. The counters give its rms deviation, the best subset's, and their ratio.
void optimisedAgainstSubset(benchmark::State& state, const zax::exchange::FilterBlock& block)
{
    using zax::exchange::FitMethod;
    const double subset = zax::exchange::fitBlock(block, {true, 1}, FitMethod::BestSubset)->report.rmsDeviationDb;
    double rms = 0.0;
    for (auto _ : state) {
        rms = zax::exchange::fitBlock(block, {true, 1}, FitMethod::Optimised)->report.rmsDeviationDb;
        benchmark::DoNotOptimize(rms);
    }
    state.counters["rms_db"] = rms;
    state.counters["subset_rms_db"] = subset;
    state.counters["rms_ratio"] = rms / subset;
}

// The file above: alternating peaks half an octave apart and a steep high-pass that takes a band,
// which six bands can only approximate.
void BM_FitTwentyFiltersOptimised(benchmark::State& state)
{
    optimisedAgainstSubset(state, twentyFilters());
}
BENCHMARK(BM_FitTwentyFiltersOptimised)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FitSevenBandsInTwentyFiltersOptimised(benchmark::State& state)
{
    optimisedAgainstSubset(state, sevenBandsInTwentyFilters());
}
BENCHMARK(BM_FitSevenBandsInTwentyFiltersOptimised)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FitSevenBandsInTwentyFiltersBestSubset(benchmark::State& state)
{
    const auto block = sevenBandsInTwentyFilters();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zax::exchange::fitBlock(block, {true, 1}, zax::exchange::FitMethod::BestSubset)->report.rmsDeviationDb);
}
BENCHMARK(BM_FitSevenBandsInTwentyFiltersBestSubset)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The reference: the same fit keeping the first filters in file order.
void BM_FitTwentyFiltersFirstChoice(benchmark::State& state)
{
    const auto block = twentyFilters();
    for (auto _ : state)
        benchmark::DoNotOptimize(zax::exchange::fitBlock(block, {true, 1}, true).report.rmsDeviationDb);
}
BENCHMARK(BM_FitTwentyFiltersFirstChoice)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

zax::exchange::FilterBlock filtersAtTheLimit()
{
    std::string text;
    for (std::size_t i = 1; i <= zax::exchange::kMaxFitFilters; ++i)
        text += "Filter " + std::to_string(i) + (i % 10 == 0 ? ": ON HS Fc " : ": ON PK Fc ")
                + std::to_string(25.0 * std::pow(1.03, static_cast<double>(i))) + " Hz Gain "
                + std::to_string(static_cast<double>(i % 7) - 3.0) + " dB" + (i % 10 == 0 ? "\n" : " Q 2\n");
    return zax::exchange::parseEqText(text).blocks.at(0);
}

void BM_FitAtTheFilterLimit(benchmark::State& state)
{
    const auto block = filtersAtTheLimit();
    for (auto _ : state)
        benchmark::DoNotOptimize(zax::exchange::fitBlock(block, {true, 1}).report.rmsDeviationDb);
}
BENCHMARK(BM_FitAtTheFilterLimit)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

// Automatic EQ of a 1,000-point measurement (a room with seven resonances and dips), all seven
// bands free, with the default 1/6-octave smoothing. Goal: a median under 200 ms.
void BM_AutoEqThousandPoints(benchmark::State& state)
{
    zax::exchange::Measurement m;
    const double step = std::pow(1000.0, 1.0 / 999.0); // 20 Hz to 20 kHz in 1,000 points
    double hz = 20.0;
    for (int i = 0; i < 1000; ++i, hz *= step) {
        double db = 85.0;
        const double centres[] = {55, 130, 310, 700, 1800, 4200, 9000};
        const double sizes[] = {7, -5, 4, -6, 3, -4, 5};
        for (int k = 0; k < 7; ++k)
            db += sizes[k] * std::exp(-std::pow(std::log2(hz / centres[k]), 2) / 0.08);
        m.points.push_back({hz, db + 0.3 * std::sin(hz * 0.11)});
    }
    double rmsAfter = 0.0;
    for (auto _ : state) {
        const auto eq = zax::exchange::autoEqualise(m, {true, 1}, zax::exchange::AutoEqOptions{});
        benchmark::DoNotOptimize(eq);
        rmsAfter = eq->report.rmsAfterDb;
    }
    state.counters["rms_after_db"] = rmsAfter;
}
BENCHMARK(BM_AutoEqThousandPoints)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
