#include "engine/FourFrameKernel.h"
#include "engine/MemoryFrameReader.h"
#include "engine/VoiceRenderLoop.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace engine_test;

// A note whose gains have reached their targets is rendered several frames
// at a time (its envelope levels and steps, moved by attack, decay, release,
// bend and vibrato, computed first); a note whose gains still move takes the
// general frame-by-frame loop. Both must give the values of the
// frame-by-frame rules, bit for bit.

namespace
{
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#if defined(__SSE2__)
template <int Quality> void checkStereoKernelAgainstScalar()
{
    std::mt19937 random(1234 + Quality);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    for (int round = 0; round < 20000; ++round)
    {
        float y[8];
        for (float& v : y)
            v = static_cast<float>(sample(random)) * (1.0f / 32768.0f);
        // Fractions near 0, 0.5 and 1 as well as anywhere between.
        const float special[] = { 1e-7f, 0.5f, 0.49999997f, 0.99999994f };
        const float x = round < 4 ? special[round] : fraction(random);
        const __m128 v = interpolateStereo<Quality>(_mm_loadu_ps(y), _mm_loadu_ps(y + 4), x);
        float lanes[4];
        _mm_storeu_ps(lanes, v);
        const float left = interpolate<Quality, float>(x, y[0], y[2], y[4], y[6]);
        const float right = interpolate<Quality, float>(x, y[1], y[3], y[5], y[7]);
        ASSERT_TRUE(sameBits(lanes[0], left)) << "quality " << Quality << " x " << x;
        ASSERT_TRUE(sameBits(lanes[1], right)) << "quality " << Quality << " x " << x;
    }
}

TEST(SettledVoiceRender, StereoKernelEqualsScalarInterpolators)
{
    checkStereoKernelAgainstScalar<0>();
    checkStereoKernelAgainstScalar<1>();
    checkStereoKernelAgainstScalar<2>();
}
#endif

struct Case
{
    int quality;
    bool sixteenBit;
    bool stereo;
    int loopMode;
    bool vibrato = false; // the pitch LFO moves every voice's step on every frame
};

// Held notes that settle (attack, decay to sustain), a bend that moves and
// stops, a release, and a one-shot that runs off its end.
Rendered renderScene(const Case& c, bool settledLoops)
{
    auto instrument = makeInstrument(c.sixteenBit, 8);
    InstrumentParams& p = instrument->params;
    p.resampleQuality = c.quality;
    p.volume = -3.0f;
    if (c.vibrato)
    {
        p.lfoDestination = 1;
        p.lfoDepth = 0.5f;
        p.lfoRate = 5.0f;
    }
    instrument->updateInstrument();

    const auto left = sine(30000, 331.0, 44100.0, 0.6f);
    const auto right = sine(30000, 523.0, 44100.0, 0.4f);
    SampleSetup setup;
    setup.loopMode = c.loopMode;
    setup.attackMs = 2.0f;
    setup.decayMs = 3.0f;
    setup.sustainDb = -6.0f;
    setup.releaseMs = 20.0f;
    setup.staticVelocity = false;
    MSample* s = addSample(*instrument, *instrument->groups.front(), left, setup, c.stereo ? &right : nullptr);
    s->params.loopStart = 1000;
    s->params.loopEnd = 9000;
    s->params.pan = 0.25f;
    s->params.fineTune = 13.0f;
    instrument->updateCoefficients(*s);

    noteOn(*instrument, 60, 100);
    noteOn(*instrument, 67, 70, 0, 100);
    instrument->pushEventAt(0xE0, 0, 0, 80, 5000); // bend up, then steady
    noteOff(*instrument, 60, 0, 20000);
    noteOn(*instrument, 55, 127, 0, 26000);
    voice_detail::allowSettledLoops(settledLoops);
    Rendered result = render(*instrument, 40000, 2, 256);
    voice_detail::allowSettledLoops(true);
    return result;
}

TEST(SettledVoiceRender, SettledLoopGivesTheValuesOfTheGeneralLoop)
{
    const Case cases[] = {
        { 0, true, true, kLoopUntilEnd },
        { 1, true, true, kLoopUntilEnd },
        { 2, true, true, kLoopUntilEnd },
        { 0, false, true, kLoopUntilEnd },
        { 1, false, true, kLoopUntilEnd },
        { 2, false, true, kLoopUntilEnd },
        { 2, true, false, kLoopUntilEnd },
        { 1, false, false, kLoopUntilEnd },
        { 2, true, true, kOneShot },
        { 0, false, true, kOneShot },
        { 2, true, true, kLoopUntilEnd, true },
        { 0, false, true, kLoopUntilEnd, true },
        { 1, true, false, kLoopUntilEnd, true },
        { 2, false, true, kOneShot, true },
    };
    for (const Case& c : cases)
    {
        const Rendered settled = renderScene(c, true);
        const Rendered general = renderScene(c, false);
        ASSERT_GT(peak(settled.left(), 10000, 20000), 0.05f);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < settled.channels[ch].size(); ++i)
                ASSERT_TRUE(sameBits(settled.channels[ch][i], general.channels[ch][i]))
                    << "quality " << c.quality << (c.sixteenBit ? " int16" : " float")
                    << (c.stereo ? " stereo" : " mono") << " loop mode " << c.loopMode << (c.vibrato ? " vibrato" : "")
                    << " channel " << ch << " frame " << i;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// On processors with AVX2 settled stereo notes take the four-frame loop;
// the two-frame SSE loop (every other x86-64) must give the same output.
TEST(SettledVoiceRender, FourFrameLoopGivesTheValuesOfTheTwoFrameLoop)
{
    if (!four_frames::available())
        GTEST_SKIP() << "no AVX2 on this processor";
    const Case cases[] = {
        { 0, true, true, kLoopUntilEnd }, { 1, false, true, kLoopUntilEnd },      { 2, true, true, kLoopUntilEnd },
        { 2, false, true, kOneShot },     { 2, true, true, kLoopUntilEnd, true },
    };
    for (const Case& c : cases)
    {
        const Rendered wide = renderScene(c, true);
        four_frames::allow(false);
        const Rendered narrow = renderScene(c, true);
        four_frames::allow(true);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < wide.channels[ch].size(); ++i)
                ASSERT_TRUE(sameBits(wide.channels[ch][i], narrow.channels[ch][i]))
                    << "quality " << c.quality << " channel " << ch << " frame " << i;
    }
}
#endif
} // namespace
