// Fitting an equaliser file of twenty filters (peaks, shelves, a notch, pass filters) onto the
// seven parametric bands of a channel, with the subset search, against the same fit that simply
// keeps the first filters. Goal: the whole fit well under 50 ms. And a block of as many filters as
// a fit takes (kMaxFitFilters, a tenth of them shelves that must be searched): the longest fit
// there can be, which the console shows with a progress dialog. Goal: under a second.

#include "exchange/EqFit.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
        benchmark::DoNotOptimize(zax::exchange::fitBlock(block, {true, 1}).report.rmsDeviationDb);
}
BENCHMARK(BM_FitTwentyFiltersBestSubset)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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

BENCHMARK_MAIN();
