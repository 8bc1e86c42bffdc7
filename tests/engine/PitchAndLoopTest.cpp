#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
struct PitchCase
{
    const char* name;
    int key;
    // In cents: 50 raises the pitch by a factor of 2^(50 / 1200).
    float fineTune;
    // When true the key no longer changes the pitch, while fineTune still does.
    bool staticPitch;
    int sourceRate;
    double expectedHz;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const PitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pitch : public ::testing::TestWithParam<PitchCase>
{
};
} // namespace

// A 441 Hz sine recorded at root key 60 is played back and its frequency is
// measured from the rendered output.
TEST_P(Pitch, RenderedFrequencyFollowsKeyTuningAndRates)
{
    const PitchCase& c = GetParam();
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.rate = c.sourceRate;
    // Frame count and rate are the same number, so the sample lasts one second and holds 441 whole
    // periods at either source rate. The loop therefore joins in phase and does not disturb the
    // measured frequency.
    MSample* s = addSample(*instrument, group, sine(c.sourceRate, 441.0, c.sourceRate), setup);
    s->params.fineTune = c.fineTune;
    s->params.staticPitch = c.staticPitch ? 1 : 0;

    noteOn(*instrument, c.key);
    const Rendered out = render(*instrument, 22050);
    // The tolerance is 0.2 percent, about 3.5 cents, or 0.88 Hz at 441 Hz.
    EXPECT_NEAR(measureFrequency(out.left(), 100), c.expectedHz, c.expectedHz * 0.002) << c.name;
}

// StaticPitchKeepsFineTune plays key 40, yet only the -100 cents count, giving about 416.2 Hz. In
// SourceRate22050 the sample must be stepped through at half the speed of the 44100 Hz root case
// to keep its 441 Hz.
INSTANTIATE_TEST_SUITE_P(Cases, Pitch,
                         ::testing::Values(PitchCase { "Root", 60, 0.0f, false, 44100, 441.0 },
                                           PitchCase { "OctaveUp", 72, 0.0f, false, 44100, 882.0 },
                                           PitchCase { "OctaveDown", 48, 0.0f, false, 44100, 220.5 },
                                           PitchCase { "FineTune50Cents", 60, 50.0f, false, 44100,
                                                       441.0 * std::pow(2.0, 50 / 1200.0) },
                                           PitchCase { "StaticPitchIgnoresKey", 72, 0.0f, true, 44100, 441.0 },
                                           PitchCase { "StaticPitchKeepsFineTune", 40, -100.0f, true, 44100,
                                                       441.0 * std::pow(2.0, -1 / 12.0) },
                                           PitchCase { "SourceRate22050", 60, 0.0f, false, 22050, 441.0 }),
                         [](const auto& info) { return info.param.name; });

TEST(Loop, LoopUntilEndWrapsBackIntoTheLoop)
{
    auto instrument = makeInstrument();
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1000.0f;
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    MSample* s = addSample(*instrument, *instrument->groups.front(), ramp, setup);
    s->params.loopStart = 100;
    s->params.loopEnd = 200;
    instrument->params.resampleQuality = 0;

    noteOn(*instrument, 60);
    const Rendered out = render(*instrument, 5000);
    // Step 1 with attack 0 and unit gains: the output is the sample itself;
    // the loop end is played, and the frame after 200 is 100 again.
    for (size_t t = 0; t <= 200; ++t)
        ASSERT_FLOAT_EQ(out.left()[t], static_cast<float>(t) / 1000.0f) << t;
    // Both loop ends are played, so one pass is 200 - 100 + 1 = 101 frames. Frame 201 plays
    // position 100, frame 301 plays 200, and frame 302 is back at 100.
    for (size_t t = 201; t < 5000; ++t)
        ASSERT_FLOAT_EQ(out.left()[t], static_cast<float>(100 + (t - 201) % 101) / 1000.0f) << t;
    // After dozens of passes the voice is still alive, because nothing has released the note.
    EXPECT_EQ(playingVoices(*instrument).size(), 1u);
}

TEST(Loop, WithoutLoopTheVoiceStopsAtSampleEnd)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    MSample* s = addSample(*instrument, *instrument->groups.front(), constant(1000, 0.5f), setup);
    s->params.sampleStart = 100;
    s->params.sampleEnd = 400;

    noteOn(*instrument, 60);
    const Rendered out = render(*instrument, 1000);
    // Positions 100..399 are mixed; reaching 400 stops the voice in that frame.
    EXPECT_FLOAT_EQ(out.left()[0], 0.5f);
    // Output frame n plays position 100 + n, so index 298 is position 398, the last one heard.
    EXPECT_FLOAT_EQ(out.left()[298], 0.5f);
    EXPECT_FLOAT_EQ(out.left()[299], 0.0f);
    EXPECT_TRUE(playingVoices(*instrument).empty());
}

TEST(Loop, OneShotIgnoresNoteOffAndPlaysToTheEnd)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.loopMode = kOneShot;
    addSample(*instrument, *instrument->groups.front(), constant(3000, 0.5f), setup);

    noteOn(*instrument, 60);
    controller(*instrument, 64, 127);
    noteOff(*instrument, 60, 0, 10);
    // More frames than the sample has, so the end of the voice falls inside the output.
    const Rendered out = render(*instrument, 4000);
    // The note off was sent before rendering began, yet the voice still sounds here.
    EXPECT_FLOAT_EQ(out.left()[2000], 0.5f);
    // The frame that reaches sampleEnd stops the voice and is not mixed.
    EXPECT_FLOAT_EQ(out.left()[2997], 0.5f);
    EXPECT_FLOAT_EQ(out.left()[2998], 0.0f);
}

TEST(Interpolation, FractionZeroReadsTheFrameAndOthersInterpolate)
{
    struct Case
    {
        int quality;
        float expectedAtHalf; // between frames 1.0 and 2.0 of the ramp 0,1,2,3,...
    };
    // The ramp is a straight line, so all three qualities should land on its midpoint, though they
    // weigh the neighbouring frames differently.
    for (const Case c : { Case { 0, 1.5f }, Case { 1, 1.5f }, Case { 2, 1.5f } })
    {
        auto instrument = makeInstrument();
        instrument->params.resampleQuality = c.quality;
        std::vector<float> ramp(64);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<float>(i) / 64.0f;
        addSample(*instrument, *instrument->groups.front(), ramp, {});
        noteOn(*instrument, 60);
        apply(*instrument);
        MVoice& v = *playingVoices(*instrument).front();
        float l, r;
        v.readInterpolated(1.0, l, r);
        // Exact equality shows that a whole position reads the frame directly. The quality 2
        // formula, as written out in the next test, would give about 1.003 / 64 at fraction 0.
        EXPECT_FLOAT_EQ(l, 1.0f / 64.0f);
        v.readInterpolated(1.5, l, r);
        // Quality 2 needs the tolerance: its weights give 3 * (0.45868972 + 0.04131402) =
        // 1.5000112 before the division by 64.
        EXPECT_NEAR(l, c.expectedAtHalf / 64.0f, 1e-6) << c.quality;
        EXPECT_FLOAT_EQ(r, l); // mono
        // Beyond the last frame reads are clamped to it.
        v.readInterpolated(1000.25, l, r);
        EXPECT_NEAR(l, 63.0f / 64.0f, 1e-5);
    }
}

TEST(Interpolation, HermiteAndOptimalFollowTheirFormulas)
{
    auto instrument = makeInstrument();
    std::vector<float> data = { 0.1f, -0.3f, 0.7f, 0.2f, -0.5f, 0.0f };
    addSample(*instrument, *instrument->groups.front(), data, {});
    noteOn(*instrument, 60);
    apply(*instrument);
    MVoice& v = *playingVoices(*instrument).front();
    const float x = 0.25f, ym1 = -0.3f, y0 = 0.7f, y1 = 0.2f, y2 = -0.5f;

    instrument->params.resampleQuality = 1;
    // The interpolator is chosen when a voice starts.
    engineState(*instrument).voices.front()->stop();
    noteOn(*instrument, 60);
    apply(*instrument);
    MVoice& hermite = *playingVoices(*instrument).front();
    float l, r;
    hermite.readInterpolated(2.25, l, r);
    const float c1 = (y1 - ym1) / 2.0f, c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2,
                c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    EXPECT_NEAR(l, ((c3 * x + c2) * x + c1) * x + y0, 1e-6);

    v.stop();
    hermite.stop();
    instrument->params.resampleQuality = 2;
    noteOn(*instrument, 60);
    apply(*instrument);
    MVoice& optimal = *playingVoices(*instrument).front();
    optimal.readInterpolated(2.25, l, r);
    const float z = x - 0.5f, e1 = y1 + y0, o1 = y1 - y0, e2 = y2 + ym1, o2 = y2 - ym1;
    const float d0 = e1 * 0.45868972f + e2 * 0.04131402f, d1 = o1 * 0.48068026f + o2 * 0.17577925f,
                d2 = e1 * -0.246185f + e2 * 0.24614027f, d3 = o1 * -0.36030924f + o2 * 0.10174986f;
    EXPECT_NEAR(l, ((d3 * z + d2) * z + d1) * z + d0, 1e-6);
}

TEST(Interpolation, SixteenBitStereoIsScaledAndSplit)
{
    auto instrument = makeInstrument(true);
    const std::vector<float> left = constant(100, 0.25f);
    const std::vector<float> right = constant(100, -0.5f);
    addSample(*instrument, *instrument->groups.front(), left, {}, &right);
    noteOn(*instrument, 60);
    const Rendered out = render(*instrument, 50);
    // 0.25 and -0.5 are exact in 16 bits, as 8192 and -16384, so no rounding shows. Their
    // different sizes and signs would reveal swapped or mixed channels.
    EXPECT_FLOAT_EQ(out.left()[10], 8192.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out.right()[10], -16384.0f / 32768.0f);
}

TEST(Voice, OneFrameRendersOneFrameOfTheVoice)
{
    auto instrument = makeInstrument();
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100.0f;
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(*instrument, *instrument->groups.front(), ramp, setup);
    noteOn(*instrument, 60);
    apply(*instrument); // frame 0 read position 0
    MVoice& v = *playingVoices(*instrument).front();
    // The next frame plays position 1 of the ramp, which is 0.01, and the mono sample reaches both
    // sides at full level.
    const Rendered one = render(*instrument, 1);
    EXPECT_FLOAT_EQ(one.left()[0], 0.01f);
    EXPECT_FLOAT_EQ(one.right()[0], 0.01f);
    // The position has already moved on: it names the next frame to read, not the one just played.
    EXPECT_DOUBLE_EQ(v.playPosition(), 2.0);
    v.stop();
    // Stopping is immediate, with no release tail in the very next frame.
    EXPECT_EQ(render(*instrument, 1).left()[0], 0.0f);
}
