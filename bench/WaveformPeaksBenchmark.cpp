// The waveform of a 10-minute stereo sample at 48 kHz: building its peaks
// (once per sample, off the message thread) and reading one screen of pixel
// columns at zooms from the whole file down to a frame per column, which a
// view does for every paint and must finish well within a frame (16 ms).

#include "model/WaveformPeaks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int64_t kFrames = int64_t { 10 } * 60 * 48000;
constexpr int64_t kBlock = 65536;
constexpr int kColumns = 1920;

// A decaying tone with a little noise, made block by block as a reader delivers it.
void fillBlock(std::vector<float>& block, int64_t first)
{
    uint32_t noise = static_cast<uint32_t>(first) * 2654435761u;
    for (size_t i = 0; i < block.size() / 2; ++i)
    {
        const double t = static_cast<double>(first + static_cast<int64_t>(i)) / 48000.0;
        noise = noise * 1664525u + 1013904223u;
        const auto v = static_cast<float>(0.7 * std::exp(-t / 200.0) * std::sin(2.0 * M_PI * 220.0 * t) +
                                          1e-3 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
        block[2 * i] = v;
        block[2 * i + 1] = 0.9f * v;
    }
}

const WaveformPeaks& tenMinutes()
{
    static const WaveformPeaks peaks = []
    {
        WaveformPeaks p(2);
        std::vector<float> block(static_cast<size_t>(kBlock) * 2);
        for (int64_t first = 0; first < kFrames; first += kBlock)
        {
            fillBlock(block, first);
            p.append(block.data(), std::min(kBlock, kFrames - first));
        }
        return p;
    }();
    return peaks;
}
} // namespace

static void BM_BuildPeaksOfTenMinutes(benchmark::State& state)
{
    std::vector<float> block(static_cast<size_t>(kBlock) * 2);
    fillBlock(block, 0);
    for (auto _ : state)
    {
        WaveformPeaks peaks(2);
        for (int64_t first = 0; first < kFrames; first += kBlock)
            peaks.append(block.data(), std::min(kBlock, kFrames - first));
        benchmark::DoNotOptimize(peaks.frames());
    }
}
BENCHMARK(BM_BuildPeaksOfTenMinutes)->Unit(benchmark::kMillisecond);

// Argument: frames per column, 0 for the whole file on the screen.
static void BM_DrawOneScreenOfTenMinutes(benchmark::State& state)
{
    const WaveformPeaks& peaks = tenMinutes();
    const double perColumn =
        state.range(0) == 0 ? static_cast<double>(kFrames) / kColumns : static_cast<double>(state.range(0));
    std::vector<WaveformPeaks::Span> columns(kColumns);
    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            peaks.columns(channel, static_cast<double>(kFrames) / 3.0, perColumn, columns);
        benchmark::DoNotOptimize(columns.data());
    }
}
BENCHMARK(BM_DrawOneScreenOfTenMinutes)->Arg(0)->Arg(100000)->Arg(1000)->Arg(37)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
