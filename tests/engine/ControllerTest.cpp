#include "engine/ConversionTables.h"
#include "engine/MInstrumentEngineState.h"
#include "params/description/ParameterDescription.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine_test;

namespace
{
// The sample is a looped constant of 0.5, so the output of a held note shows the gain directly, as
// 0.5 times it.
std::unique_ptr<MInstrument> sounding()
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(*instrument, *instrument->groups.front(), constant(1000, 0.5f), setup);
    return instrument;
}
} // namespace

TEST(PitchBend, RawValuesGiveTheirRatios)
{
    struct Case
    {
        int raw;
        float expected;
    };
    const Case cases[] = {
        { 8192, 1.0f },
        { 0, static_cast<float>(std::pow(2.0, -200 / 1200.0)) },
        { 16383, static_cast<float>(std::pow(2.0, 199 / 1200.0)) }, // just under 2 semitones
        { 4096, static_cast<float>(std::pow(2.0, -100 / 1200.0)) },
    };
    for (const Case& c : cases)
    {
        auto instrument = makeInstrument();
        instrument->pushEventAt(0xE0, 0, static_cast<uint8_t>(c.raw & 0x7F), static_cast<uint8_t>(c.raw >> 7), 0);
        apply(*instrument);
        EXPECT_FLOAT_EQ(engineState(*instrument).engine->bendTarget, c.expected) << c.raw;
    }
}

TEST(PitchBend, RatioMovesByOneHundredthPerFrameAndRaisesThePitch)
{
    auto instrument = makeInstrument();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(*instrument, *instrument->groups.front(), sine(44100, 441.0), setup);
    controller(*instrument, 6, 12); // range one octave
    instrument->pushEventAt(0xE0, 0, 0x7F, 0x7F, 0);
    noteOn(*instrument, 60);
    apply(*instrument);
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->bendCurrent, 1.01f);
    render(*instrument, 200);
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->bendCurrent, engineState(*instrument).engine->bendTarget);
    const Rendered out = render(*instrument, 22050);
    EXPECT_NEAR(measureFrequency(out.left(), 0), 441.0 * semitonesToRatio(12.0f * 16383.0f / 8192.0f - 12.0f), 1.0);
    controller(*instrument, 6, 0); // ignored
    apply(*instrument);
    EXPECT_EQ(engineState(*instrument).engine->bendRange, 12);
}

TEST(Controllers, VolumePanAndExpression)
{
    auto instrument = sounding();
    controller(*instrument, 7, 0);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.volume, -60.0f);
    EXPECT_NEAR(engineState(*instrument).engine->masterGainTarget, 0.001f, 1e-6f);
    controller(*instrument, 7, 127);
    controller(*instrument, 10, 0);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.pan, -1.0f);
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->masterPanRight, 0.0f);
    controller(*instrument, 8, 96);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.pan, 0.5f);
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->masterPanLeft, 0.5f);

    controller(*instrument, 11, 0);
    apply(*instrument);
    EXPECT_NEAR(engineState(*instrument).engine->masterGainTarget, std::pow(10.0, -30.0 / 20.0), 1e-6);
    // Any instrument edit sets the target back from the volume.
    instrument->updateInstrument();
    EXPECT_FLOAT_EQ(engineState(*instrument).engine->masterGainTarget, 1.0f);
    EXPECT_TRUE(instrument->takeInstrumentUpdatedFlag());
}

TEST(Controllers, MasterGainIsSmoothedInTheOutput)
{
    auto instrument = sounding();
    noteOn(*instrument, 60);
    // The note must already sound at full gain, so that the fall starts from 1 in the next render.
    render(*instrument, 10);
    controller(*instrument, 7, 0);
    const Rendered out = render(*instrument, 200);
    // The gain falls by 0.01 per frame from 1 toward 0.001.
    EXPECT_NEAR(out.left()[0], 0.5f * 0.99f, 1e-5f);
    // The fiftieth step: 1 - 50 * 0.01 = 0.5.
    EXPECT_NEAR(out.left()[49], 0.5f * 0.5f, 1e-4f);
    // The way from 1 to 0.001 takes 100 steps, so by now the gain rests on its target.
    EXPECT_NEAR(out.left()[150], 0.5f * 0.001f, 1e-6f);
}

TEST(Controllers, EnvelopeFactorsUpdateEveryGroup)
{
    struct Case
    {
        int number, value;
        float GroupParams::*field;
        float expected;
    };
    // The factor is the value divided by 63.5, so 127 doubles a setting and 0 removes it. The
    // integer division 635 / 10 gives 63, the closest value below a factor of 1.
    const Case cases[] = {
        { 72, 127, &GroupParams::releaseFactor, 2.0f },
        { 73, 0, &GroupParams::attackFactor, 0.0f },
        { 75, 635 / 10, &GroupParams::decayFactor, 63.0f / 63.5f },
        { 76, 127, &GroupParams::sustainFactor, 2.0f },
    };
    for (const Case& c : cases)
    {
        auto instrument = sounding();
        // The second group holds the sample whose coefficients are checked, so a change applied to
        // the first group alone would fail.
        MGroup* second = instrument->addGroup("Second");
        SampleSetup setup;
        setup.attackMs = 100.0f;
        MSample* s = addSample(*instrument, *second, constant(10, 0.1f), setup);
        controller(*instrument, c.number, c.value);
        apply(*instrument);
        for (auto& g : instrument->groups)
        {
            EXPECT_FLOAT_EQ(g->params.*c.field, c.expected) << c.number;
        }
        if (c.number == 73)
        {
            EXPECT_FLOAT_EQ(s->coefficients.attackCoefficient, 1.0f); // attack time now 0
        }
        if (c.number == 72)
        {
            const double ms = 2.0 * 100.0;
            // At 44.1 frames per millisecond, 100 ms doubled to 200 ms is 8820 frames, and the
            // coefficient is 1 - exp(-1/8820), about 0.000113.
            EXPECT_FLOAT_EQ(s->coefficients.releaseCoefficient, static_cast<float>(1.0 - std::exp(-1.0 / (ms * 44.1))));
        }
    }
}

TEST(Controllers, CutoffReverbAndModWheel)
{
    auto instrument = sounding();
    controller(*instrument, 74, 64);
    controller(*instrument, 91, 127);
    controller(*instrument, 1, 127);
    apply(*instrument);
    // The fifth power gives fine control at the low end: the middle value 64 yields only about
    // 0.0325.
    EXPECT_NEAR(instrument->params.filterCutoff, std::pow(64.0 / 127.0, 5.0), 1e-6);
    EXPECT_FLOAT_EQ(instrument->params.reverbAmount, 1.0f);
    EXPECT_FLOAT_EQ(instrument->params.lfoDepth, 1.0f);
    // Aftertouch sets the depth only when it is the source.
    instrument->pushEventAt(0xA0, 0, 60, 0, 0);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.lfoDepth, 1.0f);
    instrument->params.lfoSource = 2;
    // The pressure is again 0, but with source 2 it now replaces the 1.0 left by the mod wheel.
    instrument->pushEventAt(0xA0, 0, 61, 0, 0);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.lfoDepth, 0.0f);
    // Velocity as the source takes the curve value of each note.
    instrument->params.lfoSource = 3;
    // The depth is 0 from the aftertouch, so the 1.0 can only come from this note's velocity.
    noteOn(*instrument, 60, 127);
    apply(*instrument);
    EXPECT_FLOAT_EQ(instrument->params.lfoDepth, 1.0f);
}

TEST(Controllers, AllSoundOffKillsEveryVoice)
{
    for (const int number : { 120, 123 })
    {
        auto instrument = sounding();
        noteOn(*instrument, 60);
        noteOn(*instrument, 64);
        apply(*instrument);
        controller(*instrument, number, 0);
        apply(*instrument);
        for (MVoice* v : playingVoices(*instrument))
            EXPECT_TRUE(v->isFastRelease());
        // The voices are faded out and not cut, so they need some frames before none is playing.
        render(*instrument, 50);
        EXPECT_TRUE(playingVoices(*instrument).empty());
    }
}

TEST(Controllers, ResetClearsMostControllersFromTheNextBlock)
{
    auto instrument = sounding();
    controller(*instrument, 1, 90);
    controller(*instrument, 7, 90);
    controller(*instrument, 64, 127);
    controller(*instrument, 20, 5);
    apply(*instrument);
    controller(*instrument, 121, 0);
    apply(*instrument);
    EXPECT_EQ(engineState(*instrument).engine->controllerValues[20], 5);
    apply(*instrument); // the reset's own events
    EXPECT_EQ(engineState(*instrument).engine->controllerValues[1], 0);
    EXPECT_EQ(engineState(*instrument).engine->controllerValues[20], 0);
    EXPECT_EQ(engineState(*instrument).engine->controllerValues[7], 90);
    EXPECT_FALSE(engineState(*instrument).engine->sustainPedal);
}

// Controllers change fields through the path every writer takes: the derived
// values follow, and the editor is told of every change that has effects.
TEST(Controllers, EveryFieldAControllerDrivesChangesThroughTheSharedPath)
{
    struct Case
    {
        int number, value;
        const ParameterField& field;
    };
    const Case cases[] = {
        { 1, 100, parameterField(&InstrumentParams::lfoDepth) },
        { 7, 20, parameterField(&InstrumentParams::volume) },
        { 10, 20, parameterField(&InstrumentParams::pan) },
        { 72, 20, parameterField(&GroupParams::releaseFactor) },
        { 73, 20, parameterField(&GroupParams::attackFactor) },
        { 74, 20, parameterField(&InstrumentParams::filterCutoff) },
        { 75, 20, parameterField(&GroupParams::decayFactor) },
        { 76, 20, parameterField(&GroupParams::sustainFactor) },
        { 91, 20, parameterField(&InstrumentParams::reverbAmount) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        auto instrument = sounding();
        SampleSetup setup;
        setup.attackMs = 50.0f;
        MSample* sample = addSample(*instrument, *instrument->groups.front(), constant(10, 0.1f), setup);
        instrument->takeInstrumentUpdatedFlag();
        const void* block = c.field.block == ParameterBlock::group
                                ? static_cast<const void*>(&instrument->groups.front()->params)
                                : static_cast<const void*>(&instrument->params);
        const double before = readParameter(block, c.field);

        controller(*instrument, c.number, c.value);
        apply(*instrument);

        EXPECT_NE(readParameter(block, c.field), before);
        // The editor refreshes its panels after a change with effects.
        EXPECT_EQ(instrument->takeInstrumentUpdatedFlag(), c.field.effects != ParameterEffect::none);
        const SampleCoefficients held = sample->coefficients;
        const float masterGain = engineState(*instrument).engine->masterGainTarget;
        instrument->updateCoefficients(*sample);
        engineState(*instrument).engine->deriveInstrumentValues();
        EXPECT_EQ(std::memcmp(&held, &sample->coefficients, sizeof held), 0) << "coefficients are current";
        EXPECT_EQ(masterGain, engineState(*instrument).engine->masterGainTarget);
    }
}
