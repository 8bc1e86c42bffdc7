// Cost of MInstrument::render per voice-frame: every voice of the pool plays
// a looped sample held in memory, for each interpolator, 16-bit and float
// data, stereo and mono, at 32, 128 and 256 voices; dry, with filter and
// reverb, with vibrato (the pitch LFO moves every voice's step on every
// frame), and decaying (the envelope moves the level on every frame). Reports voice-frames per second and nanoseconds
// per voice-frame.

#include "BenchRender.h"
#include "engine/MEngine.h"
#include "engine/MVoice.h"
#include "files/MSoundFile.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kBlock = 256;
// Also the frame count and loop end that BenchSource reports, so the source and the generated data
// agree on the length.
constexpr int kSampleFrames = 441000; // ten seconds of stereo

// A source that only reports its rate: the frames live in the sample.
class BenchSource : public MSoundFile
{
public:
    explicit BenchSource(int channels) : channelCount(channels) {}
    bool open(const std::string&, std::FILE*, uint64_t) override { return true; }
    void reopen() override {}
    void close() override {}
    // Both reads return no frames: playback is from the vectors filled in makePlayingInstrument,
    // which turns disk streaming off.
    uint64_t read16(int16_t*, uint64_t) override { return 0; }
    uint64_t readFloat(float*, uint64_t) override { return 0; }
    void seek(uint64_t) override {}
    bool isOpen() const override { return true; }
    int sampleRate() const override { return 44100; }
    int channels() const override { return channelCount; }
    uint64_t frameCount() const override { return kSampleFrames; }
    uint64_t dataSize() const override { return 0; }
    int bytesPerSample() const override { return 2; }
    std::string path() const override { return "C:\\bench\\pad.wav"; }
    bool hasSampleInfo() const override { return false; }
    bool hasLoop() const override { return true; }
    // The same loop points are set again in the sample's parameters in makePlayingInstrument;
    // change both together.
    uint64_t loopStartFrame() const override { return 1000; }
    uint64_t loopEndFrame() const override { return kSampleFrames - 1000; }
    int8_t rootNote() const override { return 60; }

private:
    int channelCount;
};

// The order matters: renderCost casts the benchmark argument 0 to 3 straight to this type and uses
// the value as an index into kTreatments.
enum class Treatment
{
    dry,
    filterAndReverb,
    vibrato,
    decaying // the envelope's decay moves the level on every frame
};

// Builds the voice pool first, then fills a sample by hand and gives it to startNotesOn, which
// starts one note per voice and renders a first block. The caller therefore gets an instrument
// whose notes have already begun, with that first block outside the timing.
std::unique_ptr<MInstrument> makePlayingInstrument(int quality, bool sixteenBit, bool mono, Treatment treatment,
                                                   int voices)
{
    auto instrument = std::make_unique<MInstrument>();
    InstrumentParams& p = instrument->params;
    p.activeDiskStreaming = 0;
    p.activePrecision = sixteenBit ? 1 : 0;
    p.activeMaxVoices = voices;
    p.resampleQuality = quality;
    p.outputLimiting = 1;
    if (treatment == Treatment::filterAndReverb)
    {
        p.filterType = kFilterLowPass;
        p.filterCutoff = 0.4f;
        p.reverbAmount = 0.3f;
    }
    if (treatment == Treatment::vibrato)
    {
        p.lfoDestination = 1; // pitch
        p.lfoDepth = 0.5f;
        p.lfoRate = 5.0f;
    }
    instrument->createVoices();
    instrument->setSampleRate(44100.0f);
    instrument->updateInstrument();

    // Made without a path, so no file is opened; the source, the channel flag, the loaded flag and
    // the data, which a file would otherwise supply, are set below.
    auto sample = std::make_unique<MSample>(instrument.get());
    sample->source = std::make_unique<BenchSource>(mono ? 1 : 2);
    sample->mono = mono;
    sample->loaded = true;
    // Stereo frames are stored interleaved, left then right, giving 882000 values; mono keeps only
    // the 220 Hz tone, giving 441000. In 16-bit form the peak of 0.3 becomes about 9830. Only the
    // vector that matches activePrecision is filled.
    for (int i = 0; i < kSampleFrames; ++i)
    {
        const double t = i / 44100.0;
        const float l = static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * t));
        const float r = static_cast<float>(0.3 * std::sin(2 * M_PI * 331.0 * t));
        if (sixteenBit)
        {
            sample->data16.push_back(static_cast<int16_t>(l * 32767.0f));
            if (!mono)
                sample->data16.push_back(static_cast<int16_t>(r * 32767.0f));
        }
        else
        {
            sample->dataFloat.push_back(l);
            if (!mono)
                sample->dataFloat.push_back(r);
        }
    }
    SampleParams& s = sample->params;
    s.rootKey = 60;
    s.loopMode = kLoopUntilEnd;
    // An index, not a count: the last frame is 440999. The loop runs from 1000 to 440000, and
    // looping keeps the voices sounding however many blocks the benchmark renders.
    s.sampleEnd = kSampleFrames - 1;
    s.loopStart = 1000;
    s.loopEnd = kSampleFrames - 1000;
    if (treatment == Treatment::decaying)
    {
        s.decayTime = 8000.0f;
        s.sustainLevel = -30.0f;
    }
    // The sample is moved away here, so it must be complete by now. Keys run from 48 to 72 and
    // then repeat, so with 32 voices the last seven double keys 48 to 54. Around root key 60 this
    // spans an octave down to an octave up.
    startNotesOn(*instrument, std::move(sample), voices, kBlock);
    return instrument;
}

// The arguments arrive in the order given to ArgNames below: interpolator, 16-bit flag, channel
// count, treatment and voices. The instrument is built before the timed loop, so generating ten
// seconds of audio does not count.
void renderCost(benchmark::State& state)
{
    const int quality = static_cast<int>(state.range(0));
    const bool sixteenBit = state.range(1) != 0;
    const bool mono = state.range(2) == 1;
    const auto treatment = static_cast<Treatment>(state.range(3));
    const int voices = static_cast<int>(state.range(4));
    auto instrument = makePlayingInstrument(quality, sixteenBit, mono, treatment, voices);

    // On failure the run is already marked as skipped, so it ends without a label.
    if (!renderPlayingVoices(state, *instrument, voices, kBlock))
        return;
    // Indexed by the interpolator argument, so a new value in ArgsProduct needs a name here.
    // Arguments 1, 1, 2, 0, 128 give the label "hermite/int16/stereo/dry/128v".
    static const char* const kQualities[] = { "linear", "hermite", "optimal" };
    static const char* const kTreatments[] = { "/dry", "/fx", "/vibrato", "/decaying" };
    state.SetLabel(std::string(kQualities[quality]) + (sixteenBit ? "/int16" : "/float") +
                   (mono ? "/mono" : "/stereo") + kTreatments[static_cast<int>(treatment)] + "/" +
                   std::to_string(voices) + "v");
}
} // namespace

// The product is 3 x 2 x 2 x 4 x 3 = 144 cases, and each value added to a list multiplies that.
BENCHMARK(renderCost)
    ->ArgNames({ "interp", "int16", "channels", "treatment", "voices" })
    ->ArgsProduct({ { 0, 1, 2 }, { 1, 0 }, { 2, 1 }, { 0, 1, 2, 3 }, { 32, 128, 256 } })
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
