// Cost of MInstrument::render per voice-frame with streaming voices in the
// offline mode (a voice waits for the disk thread when it needs a buffer not
// filled yet), next to
// the same notes played from memory: 32, 128 and 256 voices of a looped
// ten-second stereo 16-bit sample, "High" interpolation, 256-frame blocks.
// Reports voice-frames per second and nanoseconds per voice-frame of wall
// time, and the buffers a voice needed before the disk thread had filled them.

#include "BenchRender.h"
#include "BenchWav.h"
#include "engine/MDSVoice.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 256;

// A ten-second stereo 16-bit WAV with a loop over most of it.
const std::string& samplePath()
{
    static const std::string path = []
    {
        const juce::File file =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-streaming-bench.wav");
        const std::vector<uint8_t> b = loopedToneWav();
        file.replaceWithData(b.data(), b.size());
        return file.getFullPathName().replace("/", "\\").toStdString();
    }();
    return path;
}

std::unique_ptr<MInstrument> makePlayingInstrument(bool streaming, int voices)
{
    auto instrument = std::make_unique<MInstrument>();
    InstrumentParams& p = instrument->params;
    p.activeDiskStreaming = streaming ? 1 : 0;
    p.activePrecision = 1;
    p.activeMaxVoices = voices;
    p.resampleQuality = 2;
    instrument->createVoices();
    instrument->setSampleRate(44100.0f);
    instrument->updateInstrument();
    instrument->setOfflineRendering(true);

    startNotesOn(*instrument, std::make_unique<MSample>(instrument.get(), samplePath()), voices, kBlock);
    return instrument;
}

void streamingCost(benchmark::State& state)
{
    const bool streaming = state.range(0) != 0;
    const int voices = static_cast<int>(state.range(1));
    auto instrument = makePlayingInstrument(streaming, voices);
    if (!renderPlayingVoices(state, *instrument, voices, kBlock))
        return;
    uint64_t late = 0;
    for (MDSVoice* v : engineState(*instrument).streamingVoices)
        late += v->lateBufferReads();
    state.counters["late_buffers"] = static_cast<double>(late);
    state.SetLabel(std::string(streaming ? "streaming" : "memory") + "/" + std::to_string(voices) + "v");
}
} // namespace

BENCHMARK(streamingCost)
    ->ArgNames({ "streaming", "voices" })
    ->ArgsProduct({ { 1, 0 }, { 32, 128, 256 } })
    ->UseRealTime() // the offline mode's waits for the disk thread count
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
