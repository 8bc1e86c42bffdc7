#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace engine_test;

// A varied instrument rendered end to end: a looped 16-bit stereo sample with
// attack, decay and release, a second one-shot group, monophonic glide, pitch
// bend, mod-wheel vibrato, a low-pass filter and reverb. The expected values
// below were recorded from a reviewed render and pin every stage of the
// chain; any change to the rendering rules shows up here.
//
// Recorded again when the loop end became the loop's last frame, played
// before the wrap (as a WAV "smpl" loop stores it): the pad's loop 1000..5000
// now plays 4001 frames a pass instead of 4000, and a memory voice reads the
// loop's start after its end, so every value after the first wrap moved.
//
// To regenerate after an intended change in the rendering rules, run
//   VORLA_PRINT_GOLDEN=1 build/tests/vorla_core_tests --gtest_filter='GoldenRender.*'
// and paste the printed table over kGolden below.

namespace
{
struct GoldenPoint
{
    int frame;
    float left, right;
};

struct GoldenWindow
{
    int start;
    double energy; // sum of squares of both channels over 2048 frames
};

constexpr int kFrames = 24576;
constexpr int kBlock = 256;

Rendered renderGoldenInstrument()
{
    auto instrument = makeInstrument(true, 8);
    InstrumentParams& p = instrument->params;
    p.voiceMode = kMonophony;
    p.glideTime = 40.0f;
    p.lfoType = 1;
    p.lfoRate = 6.0f;
    p.filterType = kFilterLowPass;
    p.filterCutoff = 0.25f;
    p.reverbAmount = 0.3f;
    p.resampleQuality = 1;
    instrument->updateInstrument();

    std::vector<float> left(6000), right(6000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        left[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 220.0 * t) + 0.1 * std::sin(2 * M_PI * 660.0 * t));
        right[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * t + 0.5) +
                                      0.2 * ((static_cast<int>(i) % 200) / 100.0 - 1.0));
    }
    SampleSetup pad;
    pad.rootKey = 57;
    pad.keyHigh = 83;
    pad.loopMode = kLoopUntilEnd;
    pad.attackMs = 10.0f;
    pad.decayMs = 50.0f;
    pad.sustainDb = -6.0f;
    pad.releaseMs = 80.0f;
    pad.staticVelocity = false;
    MSample* padSample = addSample(*instrument, *instrument->groups.front(), left, pad, &right);
    padSample->params.loopStart = 1000;
    padSample->params.loopEnd = 5000;
    padSample->params.pan = -0.3f;

    MGroup* hits = instrument->addGroup("Hits");
    instrument->activateGroup(hits);
    hits->params.outputChannel = 0;
    hits->params.gain = -3.0f;
    SampleSetup hit;
    hit.keyLow = 84;
    hit.loopMode = kOneShot;
    hit.releaseMs = 0.0f;
    addSample(*instrument, *hits, sine(3000, 1000.0, 44100.0, 0.6f), hit);

    struct Timed
    {
        int frame;
        uint8_t type, d1, d2;
    };
    const Timed events[] = {
        { 100, 0x90, 57, 100 },  { 3000, 0xB0, 1, 80 },   { 5000, 0x90, 64, 90 },  { 7000, 0xE0, 0, 80 },
        { 9000, 0x90, 90, 127 }, { 11000, 0xE0, 0, 64 },  { 12000, 0xB0, 74, 90 }, { 14000, 0x80, 64, 0 },
        { 14500, 0xB0, 1, 0 },   { 16000, 0x90, 60, 40 }, { 20000, 0x80, 60, 0 },
    };
    Rendered result;
    result.channels.assign(2, std::vector<float>(kFrames));
    for (int start = 0; start < kFrames; start += kBlock)
    {
        for (const Timed& e : events)
            if (e.frame >= start && e.frame < start + kBlock)
                instrument->pushEventAt(e.type, 0, e.d1, e.d2, static_cast<uint32_t>(e.frame - start));
        float* out[2] = { result.channels[0].data() + start, result.channels[1].data() + start };
        instrument->render(out, 2, kBlock);
    }
    return result;
}

const GoldenPoint kGolden[] = {
#include "GoldenRenderPoints.inc"
};
const GoldenWindow kGoldenWindows[] = {
#include "GoldenRenderWindows.inc"
};

double windowEnergy(const Rendered& r, int start)
{
    double sum = 0.0;
    for (int i = start; i < start + 2048; ++i)
        sum += static_cast<double>(r.left()[static_cast<size_t>(i)]) * r.left()[static_cast<size_t>(i)] +
               static_cast<double>(r.right()[static_cast<size_t>(i)]) * r.right()[static_cast<size_t>(i)];
    return sum;
}
} // namespace

TEST(GoldenRender, VariedInstrumentMatchesTheRecordedRender)
{
    const Rendered out = renderGoldenInstrument();

    if (std::getenv("VORLA_PRINT_GOLDEN") != nullptr)
    {
        std::printf("--- GoldenRenderPoints.inc ---\n");
        for (int f = 50; f < kFrames; f += 733)
            std::printf("{ %d, %.9ef, %.9ef },\n", f, out.left()[static_cast<size_t>(f)],
                        out.right()[static_cast<size_t>(f)]);
        std::printf("--- GoldenRenderWindows.inc ---\n");
        for (int s = 0; s + 2048 <= kFrames; s += 2048)
            std::printf("{ %d, %.12g },\n", s, windowEnergy(out, s));
    }

    // Reasoned checks that hold whatever the table says: silence before the
    // first note, sound while notes play, and a decaying reverb tail.
    EXPECT_EQ(peak(out.left(), 0, 100), 0.0f);
    EXPECT_GT(peak(out.left(), 1000, 4000), 0.05f);
    EXPECT_LT(peak(out.left(), 23000), peak(out.left(), 16000, 20000));

    for (const GoldenPoint& g : kGolden)
    {
        EXPECT_NEAR(out.left()[static_cast<size_t>(g.frame)], g.left, 2e-6f) << "frame " << g.frame;
        EXPECT_NEAR(out.right()[static_cast<size_t>(g.frame)], g.right, 2e-6f) << "frame " << g.frame;
    }
    for (const GoldenWindow& w : kGoldenWindows)
        EXPECT_NEAR(windowEnergy(out, w.start), w.energy, w.energy * 1e-5 + 1e-9) << "window " << w.start;
}
