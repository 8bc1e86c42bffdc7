/*
 * Measures envelopes by starting a note, stepping the engine one frame at a time and logging the
 * level, then comparing frame counts and levels with the exponential formulas at 44.1 frames per
 * millisecond. The later tests check what feeds the voice's gain: the coefficients combined from
 * sample and group, and the velocity curves. Events only take effect when the engine next runs, so
 * the helpers' own frames matter to the counts. Sample and voice pointers belong to the
 * instrument, which has to outlive them.
 */
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine_test;

namespace
{
// Renders frame by frame and returns the envelope level after each frame.
std::vector<float> levels(MInstrument& instrument, MVoice& voice, int frames)
{
    // A stopped voice is logged as -1, a value no envelope level takes, so framesUntilStopped can
    // tell a stop from a level that has merely fallen to zero.
    std::vector<float> result;
    for (int i = 0; i < frames; ++i)
    {
        apply(instrument);
        result.push_back(voice.isPlaying() ? voice.envelopeLevel() : -1.0f);
    }
    return result;
}

// Returns a count of frames, not an index: a threshold met at v[0] gives 1. The result is -1 when
// it is never met.
int firstFrameAtOrAbove(const std::vector<float>& v, float threshold)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] >= threshold)
            return static_cast<int>(i) + 1;
    return -1;
}

// An instrument holding key 60 on a sample of frames frames at 0.5, the
// note's event applied.
struct HeldNote
{
    // Owns the sample and the voice below. Moving HeldNote moves only this pointer, so both stay
    // valid.
    std::unique_ptr<MInstrument> instrument;
    MSample* sample = nullptr;
    MVoice* voice = nullptr;
};

HeldNote holdNote(const SampleSetup& setup, int frames = 1000)
{
    HeldNote note;
    note.instrument = makeInstrument();
    note.sample = addSample(*note.instrument, *note.instrument->groups.front(), constant(frames, 0.5f), setup);
    noteOn(*note.instrument, 60);
    // This runs the engine for one frame, so the first entry of a later levels() call is the
    // note's second frame.
    apply(*note.instrument);
    const std::vector<MVoice*> voices = playingVoices(*note.instrument);
    if (voices.empty())
        throw std::runtime_error("the note did not start"); // reported as the test's failure
    note.voice = voices.front();
    return note;
}

int framesUntilStopped(const std::vector<float>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] < 0.0f)
            return static_cast<int>(i) + 1;
    return -1;
}
} // namespace

TEST(Envelope, AttackLastsAboutItsTime)
{
    // Three lengths show that the time scales. The tolerance is one percent plus two frames: for
    // 10 ms, 441 frames give or take about 6.
    for (const float ms : { 10.0f, 100.0f, 500.0f })
    {
        SampleSetup setup;
        setup.loopMode = kLoopUntilEnd;
        setup.attackMs = ms;
        HeldNote note = holdNote(setup);
        MVoice& voice = *note.voice;
        const auto l = levels(*note.instrument, voice, static_cast<int>(ms * 44.1f * 2));
        // The extra 1 counts the frame already rendered inside holdNote.
        const int frames = firstFrameAtOrAbove(l, 1.0f) + 1;
        EXPECT_NEAR(frames, ms * 44.1f, ms * 44.1f * 0.01 + 2) << ms;
        EXPECT_FALSE(voice.isInAttack());
    }
}

TEST(Envelope, ReleaseLastsAboutItsTimeAndStopsTheVoice)
{
    for (const float ms : { 20.0f, 100.0f, 1000.0f })
    {
        SampleSetup setup;
        setup.loopMode = kLoopUntilEnd;
        setup.releaseMs = ms;
        HeldNote note = holdNote(setup);
        // Only queued here. It is applied in the first frame that levels() renders, so the release
        // is counted from its beginning.
        noteOff(*note.instrument, 60);
        const auto l = levels(*note.instrument, *note.voice, static_cast<int>(ms * 44.1f * 2));
        EXPECT_NEAR(framesUntilStopped(l), ms * 44.1f, ms * 44.1f * 0.01 + 2) << ms;
    }
}

TEST(Envelope, DecayApproachesTheSustainLevel)
{
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.decayMs = 50.0f;
    setup.sustainDb = -12.0f;
    HeldNote note = holdNote(setup);
    const auto l = levels(*note.instrument, *note.voice, 44100 / 2);
    // -12 dB is a level of about 0.251. The expected level after one time constant is then 0.251 +
    // 0.749 / e, about 0.527.
    const float sustain = std::pow(10.0f, -12.0f / 20.0f);
    // After one time constant the decay has covered 1 - 1/e of the way.
    EXPECT_NEAR(l[2204], sustain + (1.0f - sustain) / std::exp(1.0f), 0.01f);
    // Half a second is ten time constants, which leaves about 0.00003 of the way to go.
    EXPECT_NEAR(l.back(), sustain, 1e-4f);
}

TEST(Envelope, EdgeTimes)
{
    struct Case
    {
        const char* name;
        int loopMode;
        float releaseMs, sustainDb;
        bool kill;
        int expectedStopFrames; // frames after the note-off or kill until stopped
    };
    // 44 frames are one millisecond. The last row has a release of 1000 ms, so stopping after 44
    // frames shows that a kill ignores the release time; the first shows that a one-shot with no
    // release skips even the short fade.
    const Case cases[] = {
        { "OneShotReleaseZeroStopsAtOnceWhenKilled", kOneShot, 0.0f, 0.0f, true, 1 },
        { "OtherReleaseZeroFadesOverOneMillisecond", kNoLoop, 0.0f, 0.0f, false, 44 },
        { "KillFadesInAbout44Frames", kNoLoop, 1000.0f, 0.0f, true, 44 },
    };
    for (const Case& c : cases)
    {
        SampleSetup setup;
        setup.loopMode = c.loopMode;
        setup.releaseMs = c.releaseMs;
        // These modes do not loop, so the sample has to be far longer than the 200 frames watched;
        // otherwise its end could stop the voice.
        HeldNote note = holdNote(setup, 44100);
        if (c.kill)
            controller(*note.instrument, 120, 0);
        else
            noteOff(*note.instrument, 60);
        const auto l = levels(*note.instrument, *note.voice, 200);
        EXPECT_NEAR(framesUntilStopped(l), c.expectedStopFrames, 1) << c.name;
    }
}

TEST(Envelope, AttackZeroJumpsToFullLevelAndLowSustainWithoutDecayTakesOneMillisecond)
{
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.sustainDb = -20.0f;
    HeldNote note = holdNote(setup);
    // A coefficient of 1 covers the whole distance in one frame, so the level is already full
    // after holdNote's single frame.
    EXPECT_FLOAT_EQ(note.sample->coefficients.attackCoefficient, 1.0f);
    EXPECT_NEAR(note.sample->coefficients.decayCoefficient, 1.0f - std::exp(-1.0f / 44.1f), 1e-6);
    EXPECT_FLOAT_EQ(note.voice->envelopeLevel(), 1.0f);
    const auto l = levels(*note.instrument, *note.voice, 300);
    // Index 44 is the 45th frame of decay, close to the time constant of 44.1 frames, so about 0.9
    // / e is left above the sustain level of 0.1.
    EXPECT_NEAR(l[44], 0.1f + 0.9f / std::exp(1.0f), 0.02f);
    // 300 frames are 6.8 time constants and leave just under 0.001. Rendering fewer would fail
    // this check.
    EXPECT_NEAR(l.back(), 0.1f, 1e-3f);
}

// Times multiply by the group's factors, gains add in decibels and pans add: 100 x 2 = 200 ms, 200
// x 0.5 = 100 ms, -6 + 3 = -3 dB and 0.5 + 0.25 = 0.75. A pan to the right leaves the right side
// at 1 and lowers the left to 1 - 0.75 = 0.25.
TEST(Coefficients, GroupFactorsGainAndPanCombine)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    SampleSetup setup;
    setup.attackMs = 100.0f;
    setup.releaseMs = 200.0f;
    MSample* s = addSample(*instrument, group, constant(100, 0.5f), setup);
    s->params.gain = -6.0f;
    s->params.pan = 0.5f;
    group.params.attackFactor = 2.0f;
    group.params.releaseFactor = 0.5f;
    group.params.gain = 3.0f;
    group.params.pan = 0.25f;
    // The coefficients are stored results, so this call has to follow every change to the
    // parameters before they are checked.
    instrument->updateGroupCoefficients(group);
    const auto c = [](double ms) { return static_cast<float>(1.0 - std::exp(-1.0 / (ms * 44.1))); };
    EXPECT_FLOAT_EQ(s->coefficients.attackCoefficient, c(200.0));
    EXPECT_FLOAT_EQ(s->coefficients.releaseCoefficient, c(100.0));
    EXPECT_NEAR(s->coefficients.gain, std::pow(10.0, -3.0 / 20.0), 1e-6);
    EXPECT_FLOAT_EQ(s->coefficients.rightGain, 1.0f);
    EXPECT_FLOAT_EQ(s->coefficients.leftGain, 0.25f);

    // The sum is now -36 dB, which counts as silence: the gain is exactly 0, not the 0.016 the
    // formula would give. The pan of -2 + 0.25 is held to -1, fully left.
    group.params.gain = -30.0f;
    s->params.pan = -2.0f;
    instrument->updateGroupCoefficients(group);
    EXPECT_FLOAT_EQ(s->coefficients.gain, 0.0f);
    EXPECT_FLOAT_EQ(s->coefficients.leftGain, 1.0f);
    EXPECT_FLOAT_EQ(s->coefficients.rightGain, 0.0f);
}

TEST(VelocityGain, CurvesAndAmplitudeRange)
{
    struct Case
    {
        int curve, rangeLow, rangeHigh, velocity;
        double expectedDb;
    };
    // Each curve turns the velocity into a fraction of the range's width, added to its low end.
    // Curve 2 is linear: velocity 1 gives -48 + 48 / 127, about -47.6 dB. Curve 1 follows a
    // quarter circle over (velocity + 1) / 128: velocity 64 gives a fraction of about 0.14 and so
    // -41.4 dB.
    const Case cases[] = {
        { 0, -48, 0, 127, 0.0 },
        { 0, -48, 0, 1, -48.0 + 7.0 / 300.0 * 48.0 },
        { 1, -48, 0, 64, -48.0 + (1.0 - std::sqrt(1.0 - (65.0 / 128.0) * (65.0 / 128.0))) * 48.0 },
        { 2, -48, 0, 1, -48.0 + 48.0 / 127.0 },
        // The width is |high + low|: -48..-10 reaches +10 dB at full velocity.
        { 2, -48, -10, 127, 10.0 },
    };
    for (const Case& c : cases)
    {
        auto instrument = makeInstrument();
        instrument->params.velocityCurve = c.curve;
        instrument->params.ampRangeLow = c.rangeLow;
        instrument->params.ampRangeHigh = c.rangeHigh;
        SampleSetup setup;
        // With static velocity the gain would stay at 1 and no curve would show.
        setup.staticVelocity = false;
        setup.loopMode = kLoopUntilEnd;
        // The quiet sample leaves headroom: +10 dB raises 0.05 to about 0.16. The limiter is
        // switched off as well, so the output divided by 0.05 is the gain alone.
        addSample(*instrument, *instrument->groups.front(), constant(1000, 0.05f), setup);
        instrument->params.outputLimiting = 0;
        noteOn(*instrument, 60, c.velocity);
        const Rendered out = render(*instrument, 200);
        const double expected = std::pow(10.0, c.expectedDb / 20.0);
        // The rendered level after the gains have settled.
        EXPECT_NEAR(out.left()[150] / 0.05, expected, expected * 0.003 + 1e-6)
            << c.curve << " " << c.rangeLow << " " << c.rangeHigh << " " << c.velocity;
    }
}

TEST(VelocityGain, StaticVelocityPlaysAtUnitGain)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.staticVelocity = true;
    addSample(*instrument, *instrument->groups.front(), constant(1000, 0.5f), setup);
    // Velocity 1 would be close to silent on a curve, so a gain of exactly 1 shows that the
    // velocity was ignored.
    noteOn(*instrument, 60, 1);
    apply(*instrument);
    EXPECT_FLOAT_EQ(playingVoices(*instrument).front()->velocityGainValue(), 1.0f);
}
