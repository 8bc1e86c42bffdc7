#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace engine_test;

namespace
{
// Loops the sample, which holds only 4410 frames, so that a held note keeps sounding through
// longer renders. Returns the group it was given.
MGroup* groupWithSample(MInstrument& instrument, MGroup* group, int outputChannel, float value)
{
    group->params.outputChannel = outputChannel;
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(instrument, *group, sine(4410, 441.0, 44100.0, value), setup);
    return group;
}

// Compares with exact zero, with no tolerance: even a faint leak into a channel counts as sound.
bool silent(const std::vector<float>& v)
{
    return peak(v) == 0.0f;
}
} // namespace

TEST(Routing, GroupOutputGoesToItsPairWhenTheDeviceHasIt)
{
    struct Case
    {
        int outputChannel, channels, expectedBase;
    };
    // Output n means channels 2n and 2n + 1. Output 3 needs channels 6 and 7, so it gets them on
    // an 8-channel device but falls back to the first pair on a 6-channel one.
    for (const Case c : { Case { 3, 8, 6 }, Case { 3, 6, 0 }, Case { 1, 4, 2 }, Case { 0, 2, 0 } })
    {
        auto instrument = makeInstrument();
        groupWithSample(*instrument, instrument->groups.front().get(), c.outputChannel, 0.5f);
        noteOn(*instrument, 60);
        const Rendered out = render(*instrument, 256, c.channels);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            const bool expected = ch == c.expectedBase || ch == c.expectedBase + 1;
            EXPECT_EQ(!silent(out.channels[static_cast<size_t>(ch)]), expected)
                << c.outputChannel << "/" << c.channels << " ch " << ch;
        }
    }
}

TEST(Effects, FilterAndReverbOnlyOnTheFirstPair)
{
    const auto renderWith = [](bool effects)
    {
        auto instrument = makeInstrument();
        groupWithSample(*instrument, instrument->groups.front().get(), 0, 0.3f);
        groupWithSample(*instrument, instrument->addGroup("Second"), 1, 0.3f);
        instrument->activateGroup(instrument->groups[1].get());
        if (effects)
        {
            instrument->params.filterType = kFilterLowPass;
            instrument->params.filterCutoff = 0.01f;
            instrument->params.reverbAmount = 0.5f;
            instrument->updateInstrument();
        }
        noteOn(*instrument, 60);
        return render(*instrument, 8192, 4);
    };
    const Rendered plain = renderWith(false);
    const Rendered processed = renderWith(true);
    // Compared sample for sample: the second pair must be untouched by the effects, not merely
    // close.
    EXPECT_EQ(plain.channels[2], processed.channels[2]);
    EXPECT_EQ(plain.channels[3], processed.channels[3]);
    // The peaks are taken from frame 4000 on, so that the settled tone decides and not its onset.
    EXPECT_NE(plain.channels[0], processed.channels[0]);
    // A 220 Hz low-pass takes most of a 441 Hz tone away.
    EXPECT_LT(peak(processed.left(), 4000), peak(plain.left(), 4000));
}

TEST(Effects, ReverbTailOutlastsTheNote)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.releaseMs = 1.0f;
    // The sample does not loop and plays at its own speed, so it is over after 2000 frames.
    // Whatever is heard from frame 5000 on can only be the reverb.
    addSample(*instrument, *instrument->groups.front(), sine(2000, 441.0), setup);
    instrument->params.reverbAmount = 1.0f;
    instrument->updateInstrument();
    noteOn(*instrument, 60);
    const Rendered out = render(*instrument, 20000);
    EXPECT_GT(peak(out.left(), 5000, 20000), 0.001f);
    EXPECT_GT(peak(out.right(), 5000, 20000), 0.001f);
}

TEST(Limiter, ClampsEveryPairWhenOnAndNotWhenOff)
{
    for (const bool limiting : { true, false })
    {
        auto instrument = makeInstrument();
        // Output 1 puts the tone on channels 2 and 3, which shows that the limiter covers more
        // than the first pair.
        groupWithSample(*instrument, instrument->groups.front().get(), 1, 0.9f);
        instrument->groups.front()->params.gain = 12.0f;
        instrument->updateGroupCoefficients(*instrument->groups.front());
        instrument->params.outputLimiting = limiting ? 1 : 0;
        noteOn(*instrument, 60);
        const Rendered out = render(*instrument, 1000, 4);
        // Limited, the peak sits exactly at full scale. Unlimited, the same tone exceeds 3.0, so
        // the gain really did overdrive the output.
        if (limiting)
            EXPECT_FLOAT_EQ(peak(out.channels[2]), 1.0f);
        else
            EXPECT_GT(peak(out.channels[2]), 3.0f);
    }
}

TEST(Busy, RendersSilenceAndKeepsEventsQueued)
{
    auto instrument = makeInstrument();
    groupWithSample(*instrument, instrument->groups.front().get(), 0, 0.5f);
    instrument->setBusy(true);
    noteOn(*instrument, 60);
    EXPECT_TRUE(silent(render(*instrument, 512).left()));
    EXPECT_TRUE(playingVoices(*instrument).empty());
    instrument->setBusy(false);
    // No second noteOn is sent: the sound here comes from the note queued while the instrument was
    // busy.
    EXPECT_FALSE(silent(render(*instrument, 512).left()));
}

TEST(Busy, StructureEditInProgressRendersSilence)
{
    auto instrument = makeInstrument();
    groupWithSample(*instrument, instrument->groups.front().get(), 0, 0.5f);
    noteOn(*instrument, 60);
    // Filled with 1.0 so that silence afterwards proves the render wrote zeros and did not just
    // return early.
    std::vector<float> left(256, 1.0f), right(256, 1.0f);
    float* out[2] = { left.data(), right.data() };
    {
        MInstrument::StructureEdit edit(*instrument);
        std::thread audio([&] { instrument->render(out, 2, 256); });
        // The edit is still held here, so a render that waited for it to end would never let this
        // join return.
        audio.join();
    }
    EXPECT_TRUE(silent(left));
    EXPECT_FALSE(silent(render(*instrument, 256).left())); // the note was kept
}

TEST(EventTiming, EventsTakeEffectAtTheirFrame)
{
    auto instrument = makeInstrument();
    groupWithSample(*instrument, instrument->groups.front().get(), 0, 0.5f);
    noteOn(*instrument, 60, 100, 0, 100);
    const Rendered out = render(*instrument, 256);
    // The note is due at frame 100, but its first frame is still zero. Frames 0 to 100 are
    // therefore silent, and 101 is the first to sound.
    EXPECT_TRUE(silent(std::vector<float>(out.left().begin(), out.left().begin() + 101)));
    EXPECT_NE(out.left()[101], 0.0f);
    // An offset beyond the block is applied at its last frame.
    noteOn(*instrument, 72, 100, 0, 100000);
    render(*instrument, 64);
    // Were the late event dropped or left in the queue, only the first note's voice would be
    // found.
    EXPECT_EQ(playingVoices(*instrument).size(), 2u);
}

TEST(EventTiming, PushEventOffsetIsTheTimeSinceTheBlockStarted)
{
    auto instrument = makeInstrument();
    apply(*instrument); // block starts at the test clock's now
    TestClock::now += 2.0;
    instrument->pushEvent(0x90, 0, 60, 100);
    EngineEvent e;
    ASSERT_TRUE(engineState(*instrument).engine->inputQueue.pop(e));
    EXPECT_EQ(e.frameOffset, 88u); // 2 ms at 44.1 kHz
    EXPECT_EQ(e.status, 0x90);
}

// Rendering in one block or frame by frame gives the same samples: the
// block loop follows the frame-by-frame rules.
TEST(BlockRendering, MatchesFrameByFrameRendering)
{
    const auto renderIn = [](int blockSize)
    {
        auto instrument = makeInstrument(true);
        instrument->params.lfoDepth = 0.3f;
        instrument->params.lfoRate = 5.0f;
        instrument->params.glideTime = 30.0f;
        instrument->params.voiceMode = kMonophony;
        instrument->updateInstrument();
        SampleSetup setup;
        setup.loopMode = kLoopUntilEnd;
        setup.attackMs = 5.0f;
        setup.releaseMs = 20.0f;
        std::vector<float> right = sine(3000, 300.0);
        addSample(*instrument, *instrument->groups.front(), sine(3000, 441.0), setup, &right);
        struct Timed
        {
            int frame;
            uint8_t type, d1, d2;
        };
        // The frames are chosen to strain the block loop: a note and a controller one frame apart,
        // then two events on the same frame. The note at 1500 arrives while 60 is still held, so
        // the monophonic glide is running across block borders too.
        const Timed events[] = { { 3, 0x90, 60, 100 },  { 700, 0xE0, 0, 100 }, { 1500, 0x90, 67, 80 },
                                 { 1501, 0xB0, 7, 90 }, { 2600, 0x80, 67, 0 }, { 2600, 0xB0, 10, 20 } };
        const int total = 4096;
        Rendered result;
        result.channels.assign(2, std::vector<float>(total));
        for (int start = 0; start < total; start += blockSize)
        {
            const int frames = std::min(blockSize, total - start);
            // An event is pushed only into the block that contains it, with its offset counted
            // from that block's start. Frame 700 becomes offset 60 in the 64-frame block starting
            // at 640, and offset 0 in the 7-frame block starting at 700.
            for (const Timed& e : events)
                if (e.frame >= start && e.frame < start + frames)
                    instrument->pushEventAt(e.type, 0, e.d1, e.d2, static_cast<uint32_t>(e.frame - start));
            float* out[2] = { result.channels[0].data() + start, result.channels[1].data() + start };
            instrument->render(out, 2, frames);
        }
        return result;
    };
    const Rendered whole = renderIn(4096);
    // Without this, two silent renders would compare equal and the test would prove nothing.
    EXPECT_FALSE(silent(whole.left()));
    for (const int blockSize : { 1, 7, 64, 1024 })
    {
        const Rendered blocks = renderIn(blockSize);
        EXPECT_EQ(blocks.left(), whole.left()) << blockSize;
        EXPECT_EQ(blocks.right(), whole.right()) << blockSize;
    }
}

TEST(Lfo, ExpressionWithDepthZeroHoldsHalfGain)
{
    auto instrument = makeInstrument();
    groupWithSample(*instrument, instrument->groups.front().get(), 0, 0.5f);
    instrument->params.lfoDestination = 2;
    instrument->params.lfoDepth = 0.0f;
    instrument->updateInstrument();
    render(*instrument, 10);
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->masterGainCurrent, 0.5f);
    instrument->params.lfoDepth = 1.0f;
    instrument->params.lfoType = 3; // square: swings between 0 and 1
    instrument->updateInstrument();
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 44100 / 3; ++i)
    {
        apply(*instrument);
        low = std::min(low, engineState(*instrument).engine->masterGainCurrent);
        high = std::max(high, engineState(*instrument).engine->masterGainCurrent);
    }
    EXPECT_FLOAT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 1.0f);
}

// The LFO swings the master pan gains; the instrument's pan keeps the value
// the user set, so turning the LFO off brings that pan back and a save
// stores it.
TEST(Lfo, PanDestinationSwingsTheMasterPanAndKeepsThePanParameter)
{
    auto instrument = makeInstrument();
    instrument->params.lfoDestination = 3;
    instrument->params.lfoDepth = 0.5f;
    instrument->params.pan = 0.9f;
    instrument->updateInstrument();
    float lowLeft = 1.0f, lowRight = 1.0f;
    for (int i = 0; i < 44100 / 3; ++i)
    {
        apply(*instrument);
        lowLeft = std::min(lowLeft, engineState(*instrument).engine->masterPanLeft);
        lowRight = std::min(lowRight, engineState(*instrument).engine->masterPanRight);
        ASSERT_EQ(instrument->params.pan, 0.9f);
    }
    // Pan -0.5 .. 0.5: each side drops to half at the other extreme.
    EXPECT_NEAR(lowLeft, 0.5f, 1e-3f);
    EXPECT_NEAR(lowRight, 0.5f, 1e-3f);

    instrument->params.lfoDestination = 0;
    instrument->updateInstrument();
    apply(*instrument);
    float left = 0.0f, right = 0.0f;
    panGains(0.9f, left, right);
    EXPECT_EQ(engineState(*instrument).engine->masterPanLeft, left);
    EXPECT_EQ(engineState(*instrument).engine->masterPanRight, right);
}

TEST(Lfo, PitchVibratoFollowsTheModWheel)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(*instrument, *instrument->groups.front(), sine(44100, 441.0), setup);
    noteOn(*instrument, 60);
    controller(*instrument, 1, 127);
    // The note must be applied first: until then no voice is playing and front() below would have
    // nothing to return.
    apply(*instrument);
    MVoice& v = *playingVoices(*instrument).front();
    double low = 10.0, high = 0.0;
    for (int i = 0; i < 44100 / 3; ++i)
    {
        apply(*instrument);
        low = std::min(low, v.playbackStep());
        high = std::max(high, v.playbackStep());
    }
    // With the wheel at 127 the vibrato spans one semitone each way, so the step runs between
    // about 0.944 and 1.059.
    EXPECT_NEAR(high, std::pow(2.0, 1.0 / 12.0), 1e-3);
    EXPECT_NEAR(low, std::pow(2.0, -1.0 / 12.0), 1e-3);
}

namespace
{
// Tests each value by itself, because NaN compares false with any number and could slip through a
// peak check.
int nonFiniteCount(const Rendered& out)
{
    int n = 0;
    for (const auto& channel : out.channels)
        for (const float v : channel)
            n += std::isfinite(v) ? 0 : 1;
    return n;
}
} // namespace

// A value that is not finite upstream (which no reader lets in, but a
// coefficient may still compute one) never reaches the output, with the
// limiter on or off; once it is mended the filter and reverb sound again
// instead of holding it in their state.
TEST(FiniteOutput, NonFiniteValuesUpstreamNeverReachTheOutput)
{
    using Change = void (*)(MInstrument&, MSample&);
    struct Case
    {
        const char* name;
        Change spoil;
        Change mend; // null: the voice keeps it; only the output is checked
    };
    // Cases that call updateInstrument spoil a parameter whose derived values must be recomputed.
    // The others write a value that the render reads directly.
    const Case cases[] = {
        { "sample gain NaN", [](MInstrument&, MSample& s) { s.coefficients.gain = NAN; }, nullptr },
        { "sample gain infinite", [](MInstrument&, MSample& s) { s.coefficients.gain = INFINITY; }, nullptr },
        { "volume NaN",
          [](MInstrument& i, MSample&)
          {
              i.params.volume = NAN;
              i.updateInstrument();
          },
          nullptr },
        { "reverb amount infinite", [](MInstrument& i, MSample&) { i.params.reverbAmount = INFINITY; },
          [](MInstrument& i, MSample&) { i.params.reverbAmount = 0.5f; } },
        { "filter cutoff NaN",
          [](MInstrument& i, MSample&)
          {
              i.params.filterType = kFilterLowPass;
              i.params.filterCutoff = NAN;
              i.updateInstrument();
          },
          [](MInstrument& i, MSample&)
          {
              i.params.filterCutoff = 0.5f;
              i.updateInstrument();
          } },
    };
    for (const Case& c : cases)
        for (const int limiting : { 1, 0 })
        {
            SCOPED_TRACE(std::string(c.name) + (limiting != 0 ? ", limiting" : ", not limiting"));
            auto instrument = makeInstrument();
            instrument->params.outputLimiting = limiting;
            SampleSetup setup;
            setup.loopMode = kLoopUntilEnd;
            MSample* sample =
                addSample(*instrument, *instrument->groups.front(), sine(4410, 441.0, 44100.0, 0.3f), setup);
            noteOn(*instrument, 60);
            // Rendered before spoiling so that the voice is already sounding and the bad value
            // strikes in mid-note.
            render(*instrument, 512);
            c.spoil(*instrument, *sample);
            EXPECT_EQ(nonFiniteCount(render(*instrument, 2048, 4)), 0);
            if (c.mend == nullptr)
                continue;
            c.mend(*instrument, *sample);
            const Rendered mended = render(*instrument, 4096);
            EXPECT_EQ(nonFiniteCount(mended), 0);
            // The first 2048 frames are left out to give the filter and reverb time to recover. A
            // state still holding NaN would never produce a peak here.
            EXPECT_GT(peak(mended.left(), 2048), 0.05f) << "silent after the value was mended";
        }
}
