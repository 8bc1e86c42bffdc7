// Time to read a project whose one group holds N samples that each play
// every key and velocity (the case that made the load grow with the square of
// N while the group's cell table was rebuilt after every sample), for N =
// 100, 200, 400 and 1000, and the same with no samples in the group but N
// groups (the cost of groups themselves). All samples use one short WAV file,
// so the time is the reader's and the model's, not the disk's.

#include "BenchWav.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>

namespace
{
juce::File benchFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}

std::string stored(const juce::File& file)
{
    return fromNativePath(file.getFullPathName().toStdString());
}

const std::string& wavPath()
{
    static const std::string path = []
    {
        const juce::File file = benchFile("vorla-load-bench.wav");
        const auto bytes = stereoWav16(1000, [](uint32_t i, int16_t& l, int16_t& r) { l = r = static_cast<int16_t>(i); });
        file.replaceWithData(bytes.data(), bytes.size());
        return stored(file);
    }();
    return path;
}

// A project of samples full-range samples in one group, or of groups empty groups.
std::string writeProject(int samples, int groups)
{
    MInstrument instrument;
    instrument.params.diskStreaming = 0;
    std::optional<MInstrument::StructureEdit> batch(instrument); // one table rebuild for all the adds
    for (int s = 0; s < samples; ++s)
    {
        auto sample = std::make_unique<MSample>(&instrument, wavPath());
        sample->params.keyLow = 0;
        sample->params.keyHigh = 127;
        sample->params.velocityLow = 0;
        sample->params.velocityHigh = 127;
        instrument.addSample(instrument.groups.front().get(), std::move(sample));
    }
    for (int g = 1; g < groups; ++g)
        instrument.addGroup("Group " + std::to_string(g));
    batch.reset();
    const std::string path =
        stored(benchFile(("vorla-load-bench-" + std::to_string(samples) + "-" + std::to_string(groups) + ".vx2").c_str()));
    writeVXN(instrument, path, false);
    return path;
}

void loadFullRangeSamples(benchmark::State& state)
{
    const int samples = static_cast<int>(state.range(0));
    const std::string project = writeProject(samples, 1);
    MInstrument instrument;
    for (auto _ : state)
        if (!readVXN(instrument, project))
            state.SkipWithError("the project could not be read");
    state.counters["samples_per_s"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate);
}

void loadEmptyGroups(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    const std::string project = writeProject(0, groups);
    MInstrument instrument;
    for (auto _ : state)
        if (!readVXN(instrument, project))
            state.SkipWithError("the project could not be read");
}
} // namespace

BENCHMARK(loadFullRangeSamples)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadEmptyGroups)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
