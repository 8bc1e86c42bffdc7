#pragma once

// The live path's scene shared by the live-path benchmarks: streaming voices
// on a looped tone, rendered in 256-frame blocks at the pace of a sound card
// (one block every 256 / 44100 s), counting the blocks in which a voice met a
// stream buffer that was not refilled in time and the blocks that finished
// after their deadline.
#include "BenchWav.h"
#include "engine/MDSVoice.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

class LiveStreamingScene
{
public:
    static constexpr int kBlock = 256;

    ~LiveStreamingScene() { file.deleteFile(); }

    // Disk streaming with `voices` voices, each playing the tone on its own key
    // and channel; false when the sample cannot be loaded.
    bool start(MInstrument& instrument, int voiceCount)
    {
        voices = voiceCount;
        file = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("vorla-live", ".wav");
        const std::vector<uint8_t> wav = loopedToneWav();
        file.replaceWithData(wav.data(), wav.size());

        InstrumentParams& p = instrument.params;
        p.activeDiskStreaming = 1;
        p.activePrecision = 1;
        p.activeMaxVoices = voices;
        p.resampleQuality = 2;
        instrument.createVoices();
        instrument.setSampleRate(44100.0f);
        instrument.updateInstrument();

        auto sample = std::make_unique<MSample>(&instrument, path().toStdString());
        if (!sample->loaded)
        {
            std::fprintf(stderr, "error: cannot load the benchmark sample\n");
            return false;
        }
        sample->params.keyHigh = 127;
        sample->params.velocityHigh = 127;
        sample->params.fineTune = 7.0f;
        instrument.addSample(instrument.groups.front().get(), std::move(sample));
        for (int i = 0; i < voices; ++i)
            instrument.pushEventAt(0x90, static_cast<uint8_t>(i % 16), static_cast<uint8_t>(36 + i % 48), 100, 0);
        return true;
    }

    // The tone file in the engine's path form.
    juce::String path() const { return file.getFullPathName().replace("/", "\\"); }

    struct Result
    {
        long blocks = 0;
        long lateBufferBlocks = 0;
        long overruns = 0;
        double worstMs = 0.0;
        bool allPlaying = true;
        long late() const { return lateBufferBlocks + overruns; }
    };

    // Calls render(outputs, frames) once per block at device pace for the
    // given time, on the calling thread.
    template <typename Render> Result run(MInstrument& instrument, double seconds, Render render) const
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* out[2] = { left.data(), right.data() };
        const auto period = std::chrono::duration<double>(kBlock / 44100.0);
        Result r;
        r.blocks = static_cast<long>(seconds * 44100.0 / kBlock);
        uint64_t lateBefore = 0;
        auto deadline = std::chrono::steady_clock::now();
        for (long b = 0; b < r.blocks; ++b)
        {
            const auto begin = std::chrono::steady_clock::now();
            render(out, kBlock);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            r.worstMs = std::max(r.worstMs, ms);

            uint64_t late = 0;
            int playing = 0;
            for (MDSVoice* v : engineState(instrument).streamingVoices)
            {
                late += v->lateBufferReads();
                playing += v->isPlaying() ? 1 : 0;
            }
            if (late != lateBefore)
                ++r.lateBufferBlocks;
            lateBefore = late;
            if (b == 1 && playing != voices)
            {
                std::fprintf(stderr, "error: only %d of %d voices are playing\n", playing, voices);
                r.allPlaying = false;
                return r;
            }

            deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            if (std::chrono::steady_clock::now() > deadline)
                ++r.overruns;
            std::this_thread::sleep_until(deadline);
        }
        return r;
    }

    static double periodMs() { return kBlock / 44.1; }

private:
    juce::File file;
    int voices = 0;
};
