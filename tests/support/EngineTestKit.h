#pragma once

#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "model/MInstrument.h"
#include "support/InMemorySoundFile.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Building blocks for render-based engine tests: an instrument in memory
// mode with a controllable clock, samples filled with chosen frames, and
// rendering into plain buffers.
namespace engine_test
{
// The engine's millisecond clock, under the test's control.
struct TestClock
{
    static inline double now = 1000.0;
    static double read() { return now; }
};

struct Rendered
{
    std::vector<std::vector<float>> channels;
    const std::vector<float>& left() const { return channels[0]; }
    const std::vector<float>& right() const { return channels[1]; }
};

// An instrument that keeps sample data in memory as floats (or 16-bit),
// reads the test clock and renders at 44100 Hz.
inline std::unique_ptr<MInstrument> makeInstrument(bool sixteenBit = false, int voices = 32)
{
    auto instrument = std::make_unique<MInstrument>();
    instrument->params.activeDiskStreaming = instrument->params.diskStreaming = 0;
    instrument->params.activePrecision = instrument->params.precision = sixteenBit ? 1 : 0;
    instrument->params.activeMaxVoices = voices;
    instrument->createVoices();
    engineState(*instrument).engine->clock = &TestClock::read;
    TestClock::now = 1000.0;
    instrument->setSampleRate(44100.0f);
    instrument->updateInstrument();
    return instrument;
}

struct SampleSetup
{
    int rootKey = 60;
    int keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
    int loopMode = 0;
    int rate = 44100;
    float attackMs = 0.0f, decayMs = 0.0f, sustainDb = 0.0f, releaseMs = 100.0f;
    bool staticVelocity = true; // unit velocity gain unless a test is about velocity
};

// A mono (or stereo, when right is given) sample whose frames are given as
// floats, not yet in a group; 16-bit instruments get them scaled by 32768.
inline std::unique_ptr<MSample> makeSample(MInstrument& instrument, const std::vector<float>& left,
                                           const SampleSetup& setup = {}, const std::vector<float>* right = nullptr)
{
    auto sample = std::make_unique<MSample>(&instrument);
    const bool mono = right == nullptr;
    const uint64_t frames = left.size();
    sample->source = std::make_unique<InMemorySoundFile>(frames, mono ? 1 : 2, setup.rate);
    sample->mono = mono;
    sample->loaded = true;
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float l = left[i];
        const float r = mono ? l : (*right)[i];
        if (sample->sixteenBit)
        {
            sample->data16.push_back(static_cast<int16_t>(std::lround(std::clamp(l * 32768.0f, -32768.0f, 32767.0f))));
            if (!mono)
                sample->data16.push_back(
                    static_cast<int16_t>(std::lround(std::clamp(r * 32768.0f, -32768.0f, 32767.0f))));
        }
        else
        {
            sample->dataFloat.push_back(l);
            if (!mono)
                sample->dataFloat.push_back(r);
        }
    }
    SampleParams& p = sample->params;
    p.rootKey = setup.rootKey;
    p.keyLow = setup.keyLow;
    p.keyHigh = setup.keyHigh;
    p.velocityLow = setup.velocityLow;
    p.velocityHigh = setup.velocityHigh;
    p.loopMode = setup.loopMode;
    p.sampleStart = 0;
    p.sampleEnd = frames - 1;
    p.loopStart = 0;
    p.loopEnd = frames - 1;
    p.attackTime = setup.attackMs;
    p.decayTime = setup.decayMs;
    p.sustainLevel = setup.sustainDb;
    p.releaseTime = setup.releaseMs;
    p.staticVelocity = setup.staticVelocity ? 1 : 0;
    return sample;
}

// makeSample, added to the group.
inline MSample* addSample(MInstrument& instrument, MGroup& group, const std::vector<float>& left,
                          const SampleSetup& setup = {}, const std::vector<float>* right = nullptr)
{
    auto sample = makeSample(instrument, left, setup, right);
    MSample* raw = sample.get();
    instrument.addSample(&group, std::move(sample));
    return raw;
}

inline std::vector<float> constant(size_t frames, float value)
{
    return std::vector<float>(frames, value);
}

inline std::vector<float> sine(size_t frames, double hz, double rate = 44100.0, float amplitude = 0.5f)
{
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return v;
}

// A second of a 440 Hz sine over every key with root 69, looping until its
// end and released in 1 ms, so key k sounds at 440 * 2^((k - 69) / 12) Hz.
inline MSample* addSineOverEveryKey(MInstrument& instrument)
{
    SampleSetup setup;
    setup.rootKey = 69;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 1.0f;
    return addSample(instrument, *instrument.groups.front(), sine(44100, 440.0), setup);
}

// Renders frames in blocks of blockSize into channelCount buffers.
inline Rendered render(MInstrument& instrument, int frames, int channelCount = 2, int blockSize = 512)
{
    Rendered result;
    result.channels.assign(static_cast<size_t>(channelCount), std::vector<float>(static_cast<size_t>(frames), 0.0f));
    std::vector<float*> pointers(static_cast<size_t>(channelCount));
    for (int done = 0; done < frames;)
    {
        const int n = std::min(blockSize, frames - done);
        for (int c = 0; c < channelCount; ++c)
            pointers[static_cast<size_t>(c)] = result.channels[static_cast<size_t>(c)].data() + done;
        instrument.render(pointers.data(), channelCount, n);
        done += n;
    }
    return result;
}

inline void noteOn(MInstrument& instrument, int key, int velocity = 100, int channel = 0, uint32_t frame = 0)
{
    instrument.pushEventAt(0x90, static_cast<uint8_t>(channel), static_cast<uint8_t>(key),
                           static_cast<uint8_t>(velocity), frame);
}

inline void noteOff(MInstrument& instrument, int key, int channel = 0, uint32_t frame = 0)
{
    instrument.pushEventAt(0x80, static_cast<uint8_t>(channel), static_cast<uint8_t>(key), 0, frame);
}

inline void controller(MInstrument& instrument, int number, int value, int channel = 0, uint32_t frame = 0)
{
    instrument.pushEventAt(0xB0, static_cast<uint8_t>(channel), static_cast<uint8_t>(number),
                           static_cast<uint8_t>(value), frame);
}

// Applies the queued events by rendering one frame.
inline void apply(MInstrument& instrument)
{
    render(instrument, 1);
}

inline std::vector<MVoice*> playingVoices(MInstrument& instrument)
{
    std::vector<MVoice*> result;
    for (auto& v : engineState(instrument).voices)
        if (v->isPlaying())
            result.push_back(v.get());
    return result;
}

// Frequency from the rising zero crossings of a signal.
inline double measureFrequency(const std::vector<float>& signal, size_t from, double rate = 44100.0)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            // Linear estimate of where the crossing lies between the frames.
            const double at = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

inline float peak(const std::vector<float>& signal, size_t from = 0, size_t to = SIZE_MAX)
{
    float result = 0.0f;
    for (size_t i = from; i < std::min(to, signal.size()); ++i)
        result = std::max(result, std::fabs(signal[i]));
    return result;
}
} // namespace engine_test
