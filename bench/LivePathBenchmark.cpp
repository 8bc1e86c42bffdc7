// The live path: 256 streaming voices rendered in 256-frame blocks at the
// pace of a sound card (one block every 256 / 44100 s) while the disk thread
// refills their buffers, counting the blocks in which a voice met a stream
// buffer that was not refilled in time. The target is zero.
//
// usage: LivePathBenchmark [SECONDS] [VOICES]
#include "BenchWav.h"
#include "engine/MDSVoice.h"
#include "model/MInstrument.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int voices = argc > 2 ? std::atoi(argv[2]) : 256;
    constexpr int kBlock = 256;

    const juce::File file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("vorla-live", ".wav");
    const std::vector<uint8_t> wav = loopedToneWav();
    file.replaceWithData(wav.data(), wav.size());

    MInstrument instrument;
    InstrumentParams& p = instrument.params;
    p.activeDiskStreaming = 1;
    p.activePrecision = 1;
    p.activeMaxVoices = voices;
    p.resampleQuality = 2;
    instrument.createVoices();
    instrument.setSampleRate(44100.0f);
    instrument.updateInstrument();

    auto sample = std::make_unique<MSample>(&instrument, file.getFullPathName().replace("/", "\\").toStdString());
    if (!sample->loaded)
    {
        std::fprintf(stderr, "error: cannot load the benchmark sample\n");
        return 1;
    }
    sample->params.keyHigh = 127;
    sample->params.velocityHigh = 127;
    sample->params.fineTune = 7.0f;
    instrument.addSample(instrument.groups.front().get(), std::move(sample));
    for (int i = 0; i < voices; ++i)
        instrument.pushEventAt(0x90, static_cast<uint8_t>(i % 16), static_cast<uint8_t>(36 + i % 48), 100, 0);

    std::vector<float> left(kBlock), right(kBlock);
    float* out[2] = { left.data(), right.data() };
    const auto period = std::chrono::duration<double>(kBlock / 44100.0);
    const auto blocks = static_cast<long>(seconds * 44100.0 / kBlock);
    long lateBlocks = 0, overruns = 0;
    uint64_t lateBefore = 0;
    double worstMs = 0.0;
    auto deadline = std::chrono::steady_clock::now();
    for (long b = 0; b < blocks; ++b)
    {
        const auto begin = std::chrono::steady_clock::now();
        instrument.render(out, 2, kBlock);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        worstMs = std::max(worstMs, ms);

        uint64_t late = 0;
        int playing = 0;
        for (MDSVoice* v : instrument.streamingVoices)
        {
            late += v->lateBufferReads();
            playing += v->isPlaying() ? 1 : 0;
        }
        if (late != lateBefore)
            ++lateBlocks;
        lateBefore = late;
        if (b == 1 && playing != voices)
        {
            std::fprintf(stderr, "error: only %d of %d voices are playing\n", playing, voices);
            return 1;
        }

        deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        if (std::chrono::steady_clock::now() > deadline)
            ++overruns;
        std::this_thread::sleep_until(deadline);
    }
    file.deleteFile();
    std::printf("voices %d, blocks %ld of %d frames (%.1f s), blocks with late stream buffers: %ld, "
                "blocks over their deadline: %ld, worst render %.2f ms (period %.2f ms)\n",
                voices, blocks, kBlock, seconds, lateBlocks, overruns, worstMs, period.count() * 1000.0);
    return lateBlocks == 0 ? 0 : 1;
}
