// Time to read an SFZ file of 10,000 regions (five round-robin layers of
// velocity-split keys, with inherited opcodes, variables and comments) and
// make its zones, and the same file imported whole, with all regions playing
// one short WAV file, so the time is the importer's and the model's, not the
// disk's.

#include "BenchWav.h"
#include "model/MInstrument.h"
#include "model/SfzImport.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <string>

namespace
{
// Both the limit at which generatedSfz stops and the zone count that BM_SfzParseAndMap demands, so
// the two cannot drift apart. The generator's loops can make at most 5 x 128 x 16 = 10240 regions;
// a larger value here would never be reached.
constexpr int kRegions = 10000;

// The folder and its WAV file are made on the first call only; later calls return the same object,
// so both benchmarks share one tone.
const juce::File& benchFolder()
{
    static const juce::File folder = []
    {
        const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-sfz-bench");
        dir.createDirectory();
        const auto bytes = stereoWav16(1000, [](uint32_t i, int16_t& l, int16_t& r) { l = r = static_cast<int16_t>(i); });
        dir.getChildFile("Samples").createDirectory();
        // Must stay in step with generatedSfz, whose default_path and sample opcodes together name
        // this file.
        dir.getChildFile("Samples/tone.wav").replaceWithData(bytes.data(), bytes.size());
        return dir;
    }();
    return folder;
}

std::string generatedSfz()
{
    std::string text = "// generated\n#define $REL 0.3\n<control> default_path=Samples\\\n"
                       "<global> ampeg_release=$REL amp_veltrack=100 polyphony=64\n";
    // Counts regions across all layers. A full layer has 128 x 16 = 2048, so four layers make 8192
    // and the fifth stops after 1808, which is keys 0 to 112.
    int made = 0;
    for (int layer = 1; layer <= 5 && made < kRegions; ++layer)
    {
        text += "<group> seq_length=5 seq_position=" + std::to_string(layer) + " volume=-" + std::to_string(layer) + "\n";
        // Sixteen velocity bands of eight values cover 0 to 127 without gaps: vel 3 gives lovel
        // 24, hivel 31 and tune -5.
        for (int key = 0; key < 128 && made < kRegions; ++key)
            for (int vel = 0; vel < 16 && made < kRegions; ++vel, ++made)
                text += "<region> sample=tone.wav key=" + std::to_string(key) + " lovel=" + std::to_string(vel * 8) +
                        " hivel=" + std::to_string(vel * 8 + 7) + " tune=" + std::to_string(vel - 8) +
                        " /* layer */ loop_mode=one_shot\n";
    }
    return text;
}

// Parses the text from memory, so no SFZ file is read; the path only tells the planner where the
// document would lie.
void BM_SfzParseAndMap(benchmark::State& state)
{
    const std::string text = generatedSfz();
    const std::string path = benchFolder().getChildFile("bench.sfz").getFullPathName().toStdString();
    for (auto _ : state)
    {
        SfzDocument document;
        ImportPlan plan;
        ImportReport report;
        std::string error;
        // Planning runs only if parsing succeeded, and the zone count catches regions that were
        // dropped without an error, which would make the time look better than it is.
        if (!parseSfz(text, "bench.sfz", {}, document, error) || !planSfzImport(document, path, plan, report, error)
            || plan.zones.size() != kRegions)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(plan.zones.data());
    }
    state.counters["regions"] = kRegions;
}
BENCHMARK(BM_SfzParseAndMap)->Unit(benchmark::kMillisecond);

// The SFZ file is written before the timed loop. Each iteration imports into a new instrument, so
// making and destroying that instrument is part of the measured time.
void BM_SfzImportWithAudio(benchmark::State& state)
{
    const juce::File file = benchFolder().getChildFile("bench.sfz");
    file.replaceWithText(generatedSfz());
    for (auto _ : state)
    {
        MInstrument instrument;
        instrument.params.activeDiskStreaming = 0;
        ImportReport report;
        std::string error;
        if (!importSfz(instrument, file.getFullPathName().toStdString(), report, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(instrument.groups.data());
    }
    state.counters["regions"] = kRegions;
}
// Fixed at three passes, since the library would otherwise choose the count itself by repeating
// the whole import.
BENCHMARK(BM_SfzImportWithAudio)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
