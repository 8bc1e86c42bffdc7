#pragma once

#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Maps sample over every key and velocity (release 100 ms, 7 cents sharp so
// that every key plays between frames), adds it to the first group, starts
// one note per voice over two octaves and renders the first block, in which
// the notes start.
inline void startNotesOn(MInstrument& instrument, std::unique_ptr<MSample> sample, int voices, int block)
{
    SampleParams& s = sample->params;
    s.keyLow = 0;
    s.keyHigh = 127;
    s.velocityLow = 0;
    s.velocityHigh = 127;
    s.releaseTime = 100.0f;
    s.fineTune = 7.0f;
    instrument.addSample(instrument.groups.front().get(), std::move(sample));

    for (int i = 0; i < voices; ++i)
        instrument.pushEventAt(0x90, 0, static_cast<uint8_t>(48 + i % 25), 100, 0);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    float* out[2] = { left.data(), right.data() };
    instrument.render(out, 2, block);
}

// The timed part of the render benchmarks: blocks of kBlock frames of an
// instrument whose voices all play, with the voice-frame rate and the
// nanoseconds per voice-frame as counters. False (and the benchmark skipped)
// when not every voice plays, since the figures would then flatter the engine.
inline bool renderPlayingVoices(benchmark::State& state, MInstrument& instrument, int voices, int block)
{
    int playing = 0;
    for (auto& v : engineState(instrument).voices)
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
