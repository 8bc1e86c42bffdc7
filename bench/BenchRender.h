#pragma once

#include "engine/MVoice.h"
#include "model/MInstrument.h"

#include <benchmark/benchmark.h>

#include <vector>

// The timed part of the render benchmarks: blocks of kBlock frames of an
// instrument whose voices all play, with the voice-frame rate and the
// nanoseconds per voice-frame as counters. False (and the benchmark skipped)
// when not every voice plays, since the figures would then flatter the engine.
inline bool renderPlayingVoices(benchmark::State& state, MInstrument& instrument, int voices, int block)
{
    int playing = 0;
    for (auto& v : instrument.voices)
        playing += v->isPlaying() ? 1 : 0;
    if (playing != voices)
    {
        state.SkipWithError("not every voice is playing");
        return false;
    }

    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    float* out[2] = { left.data(), right.data() };
    for (auto _ : state)
    {
        instrument.render(out, 2, block);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const double voiceFrames = static_cast<double>(state.iterations()) * voices * block;
    state.counters["voice_frames_per_s"] = benchmark::Counter(voiceFrames, benchmark::Counter::kIsRate);
    // Shown with the unit "s" by the library; the value is nanoseconds.
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(voiceFrames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return true;
}
