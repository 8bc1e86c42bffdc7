// Time to auto-map a folder of 500 unnamed two-second notes (mono
// 16-bit WAV at 44.1 kHz, decaying, with some noise): every file is opened,
// the start of its sound read and its pitch found on worker threads, and the
// preview rows with their ranges are made. Files whose names give the note
// skip the pitch search, so this is the slow case. The target is under 3 s.

#include "../tests/support/PitchedTones.h"
#include "files/SamplePaths.h"
#include "model/AutoMapping.h"
#include "model/MInstrument.h"
#include "model/MSample.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kFiles = 500;

// Written once per run, into a folder of its own.
const std::vector<std::string>& folderOfNotes()
{
    static const std::vector<std::string> paths = []
    {
        const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-automap-bench");
        folder.createDirectory();
        std::vector<std::string> written;
        for (int i = 0; i < kFiles; ++i)
        {
            ToneShape shape;
            shape.harmonics = 6;
            shape.decaySeconds = 1.0;
            shape.noiseLevel = 0.02;
            shape.seed = static_cast<unsigned>(i + 1);
            // Every note of the piano's range, lowest to highest, in turn.
            const double note = 21 + (i * 7) % 88;
            const auto bytes = monoWav(pitchedTone(frequencyOfNote(note), 2.0, 44100, shape));
            const auto file = folder.getChildFile("take " + juce::String(1000 + i) + ".wav");
            file.replaceWithData(bytes.data(), bytes.size());
            written.push_back(fromNativePath(file.getFullPathName().toStdString()));
        }
        return written;
    }();
    return paths;
}

void BM_AutoMapUnnamedFolder(benchmark::State& state)
{
    const auto& paths = folderOfNotes();
    AutoMapSettings settings;
    size_t pitched = 0;
    for (auto _ : state)
    {
        const auto rows = autoMapRows(analyseSampleFiles(paths, settings.analysis), settings);
        pitched = static_cast<size_t>(
            std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.source == RootSource::pitch; }));
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["pitched"] = static_cast<double>(pitched);
}
BENCHMARK(BM_AutoMapUnnamedFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What "Apply" then does before the one edit: loading the 500 samples as the
// rows place them (disk streaming, the start of each file preloaded).
void BM_LoadAutoMappedSamples(benchmark::State& state)
{
    const auto& paths = folderOfNotes();
    AutoMapSettings settings;
    const auto rows = autoMapRows(analyseSampleFiles(paths, settings.analysis), settings);
    MInstrument instrument;
    for (auto _ : state)
    {
        auto samples = loadAutoMappedSamples(instrument, rows);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_LoadAutoMappedSamples)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
