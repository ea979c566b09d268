// Band design and curve evaluation on the paths that run while a marker is dragged and while
// the strip thumbnails repaint, against a plain evaluation that computes the trigonometry of
// every grid point anew. The last line gives the ratio of the two from the same run (median CPU
// times), with its goal.

#include "dsp/Coefficient.h"
#include "dsp/Curves.h"
#include "dsp/FilterSet.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

constexpr double kPi = 3.141592653589793;

// A frequency that changes on every call, so the unchanged-design shortcut never applies.
double sweep(std::size_t i)
{
    return 200.0 + static_cast<double>(i % 2000) * 0.75;
}

void BM_DesignParametric(benchmark::State& state)
{
    zax::Coefficient band;
    std::size_t i = 0;
    for (auto _ : state) {
        band.Design("PARAMETRIC", sweep(i++), 6.0, 2.0);
        benchmark::DoNotOptimize(band.ResponseDb().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DesignParametric);

// The reference: the same peaking design, evaluated with four trigonometric calls per point.
void BM_DesignParametricDirect(benchmark::State& state)
{
    const zax::Curve& grid = zax::frequencyGrid();
    zax::Curve response{};
    std::size_t i = 0;
    for (auto _ : state) {
        const double f0 = sweep(i++), gain = 6.0, q = 2.0;
        const double w0 = 2.0 * kPi * f0 / 48000.0;
        const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0), A = std::pow(10.0, gain / 40.0);
        const double b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A;
        const double a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
        for (std::size_t k = 0; k < grid.size(); ++k) {
            const double w = 2.0 * kPi * grid[k] / 48000.0;
            const double cw = std::cos(w), sw = std::sin(w), c2w = std::cos(2 * w), s2w = std::sin(2 * w);
            const double n = (b0 + b1 * cw + b2 * c2w) * (b0 + b1 * cw + b2 * c2w) + (b1 * sw + b2 * s2w) * (b1 * sw + b2 * s2w);
            const double d = (a0 + a1 * cw + a2 * c2w) * (a0 + a1 * cw + a2 * c2w) + (a1 * sw + a2 * s2w) * (a1 * sw + a2 * s2w);
            const double m = std::sqrt(n / d);
            response[k] = m > 0.00001 ? 20.0 * std::log10(m) : -30.0;
        }
        benchmark::DoNotOptimize(response.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DesignParametricDirect);

// Every band of every channel active, each channel with its own frequencies and crossover types.
zax::ConfigMap busyImage()
{
    static constexpr std::int16_t kHighPass[] = {1201, 1202, 1203, 604, 1801, 1802, 2401, 2402, 2403, 4801, 4802, 4803};
    static constexpr std::int16_t kLowPass[] = {1211, 1212, 1213, 614, 1811, 1812, 2411, 2412, 2413, 4811, 4812, 4813};
    zax::ConfigMap image = zax::defaultPreset();
    for (int ch = 1; ch <= zax::kMaxChannels; ++ch) {
        for (bool output : {false, true}) {
            for (int slot = 0; slot < zax::kBandSlots; ++slot) {
                zax::BandRecord r;
                const int k = ch + slot + (output ? 5 : 0);
                if (slot == 0)
                    r.type = kHighPass[k % 12];
                else if (slot == 10)
                    r.type = kLowPass[k % 12];
                else
                    r.type = static_cast<std::int16_t>(1 + k % 5);
                r.frequency = static_cast<std::uint32_t>(2000 + 97 * ch + 130000 * slot + (output ? 3100 : 0));
                r.gain = static_cast<std::int16_t>((k % 13) * 10 - 60);
                r.q = static_cast<std::uint16_t>(70 + 31 * (k % 9));
                r.bypass = 0;
                if (output)
                    image.output(ch).setBand(slot, r);
                else
                    image.input(ch).setBand(slot, r);
            }
        }
    }
    return image;
}

void BM_ThumbnailRefreshAll(benchmark::State& state)
{
    const zax::ConfigMap image = busyImage();
    zax::ThumbnailCurves thumbnails;
    for (auto _ : state) {
        for (zax::ChannelSide side : {zax::ChannelSide::Input, zax::ChannelSide::Output})
            for (int ch = 1; ch <= zax::kMaxChannels; ++ch) {
                const zax::Curve c = thumbnails.ThumbnailCurve(image, side, ch);
                benchmark::DoNotOptimize(c.data());
            }
        benchmark::ClobberMemory();
    }
    state.SetLabel("32 thumbnails");
}
BENCHMARK(BM_ThumbnailRefreshAll);

void BM_DragStep(benchmark::State& state)
{
    zax::FilterSet set;
    set.startUp();
    set.EqEnabled = 1;
    set.SelectBand(5);
    std::size_t i = 0;
    for (auto _ : state) {
        set.Band(5).Design("PARAMETRIC", sweep(i++), 6.0, 2.0);
        const zax::Curve c = zax::ChannelCurve(set);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragStep);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    zax::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // CPU time: both run on one thread without waiting, and CPU time leaves out what other
    // processes take from a busy machine.
    const double fast = reporter.time("BM_DesignParametric").cpu;
    const double direct = reporter.time("BM_DesignParametricDirect").cpu;
    std::cout.flush();
    if (fast > 0.0 && direct > 0.0)
        std::printf("dsp speedup vs direct evaluation: %.2f (goal: at least 8)\n", direct / fast);
    else
        std::fprintf(stderr, "both parametric design benchmarks must run to compare them\n");
    return 0;
}
