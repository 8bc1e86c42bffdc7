#include "engine/ConversionTables.h"
#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
std::unique_ptr<MInstrument> loopedInstrument(int voices = 32)
{
    auto instrument = makeInstrument(false, voices);
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 1000.0f;
    addSample(*instrument, *instrument->groups.front(), sine(44100, 441.0), setup);
    return instrument;
}

// Starts notes 10 ms apart, each in its own block.
void playInTurn(MInstrument& instrument, std::initializer_list<int> keys)
{
    for (const int key : keys)
    {
        noteOn(instrument, key);
        apply(instrument);
        TestClock::now += 10;
    }
}
} // namespace

TEST(Monophony, NewNoteFadesEveryVoiceAndGlidesFromThePreviousNote)
{
    auto instrument = loopedInstrument();
    instrument->params.voiceMode = kMonophony;
    instrument->params.glideTime = 100.0f;
    noteOn(*instrument, 60);
    apply(*instrument);
    noteOn(*instrument, 72);
    apply(*instrument);
    auto& v = engineState(*instrument).voices;
    EXPECT_TRUE(v[0]->isFastRelease());
    ASSERT_TRUE(v[1]->isPlaying());
    EXPECT_FALSE(v[1]->isReleasing());
    // Starts an octave down (the previous note) and slides to its own pitch.
    EXPECT_NEAR(v[1]->glideRatio(), 0.5f, 0.01f);
    render(*instrument, 4500);
    EXPECT_FLOAT_EQ(v[1]->glideRatio(), 1.0f);
    EXPECT_FALSE(v[0]->isPlaying());
    const Rendered out = render(*instrument, 8820);
    EXPECT_NEAR(measureFrequency(out.left(), 0), 882.0, 2.0);
}

TEST(Legato, NewNoteRetunesTheSoundingVoice)
{
    for (const float glideMs : { 0.0f, 50.0f })
    {
        auto instrument = loopedInstrument();
        instrument->params.voiceMode = kLegato;
        instrument->params.glideTime = glideMs;
        noteOn(*instrument, 60);
        render(*instrument, 100);
        MVoice& voice = *engineState(*instrument).voices.front();
        const double positionBefore = voice.playPosition();
        noteOn(*instrument, 67);
        apply(*instrument);
        EXPECT_EQ(playingVoices(*instrument).size(), 1u);
        EXPECT_EQ(voice.note(), 67);
        EXPECT_NEAR(voice.playPosition(), positionBefore + voice.playbackStep(), 0.02);
        EXPECT_FLOAT_EQ(voice.glideTargetRatio(), semitonesToRatio(7.0f));
        if (glideMs == 0.0f)
            EXPECT_FLOAT_EQ(voice.glideRatio(), semitonesToRatio(7.0f));
        else
            EXPECT_LT(voice.glideRatio(), 1.01f);
        render(*instrument, 44100 / 10);
        EXPECT_FLOAT_EQ(voice.glideRatio(), semitonesToRatio(7.0f)) << glideMs;

        // The old key's note-off finds no voice; the new key's releases it.
        noteOff(*instrument, 60);
        apply(*instrument);
        EXPECT_FALSE(voice.isReleasing());
        noteOff(*instrument, 67);
        apply(*instrument);
        EXPECT_TRUE(voice.isReleasing());
    }
}

TEST(Stealing, AFullPoolStealsTheOldestVoiceAndStartsTheNoteAfterTheFade)
{
    auto instrument = loopedInstrument(2);
    playInTurn(*instrument, { 60, 62, 64 });
    MVoice& oldest = *engineState(*instrument).voices[0];
    EXPECT_TRUE(oldest.isStealPending());
    EXPECT_TRUE(oldest.hasPendingNote());
    EXPECT_EQ(oldest.note(), 60);
    // The stolen note fades with the fast release, then the waiting one starts.
    render(*instrument, 60);
    EXPECT_TRUE(oldest.isPlaying());
    EXPECT_FALSE(oldest.isStealPending());
    EXPECT_EQ(oldest.note(), 64);
    EXPECT_FALSE(oldest.isReleasing());
}

TEST(Stealing, NoteOffForAWaitingNoteCancelsIt)
{
    auto instrument = loopedInstrument(2);
    playInTurn(*instrument, { 60, 62 });
    noteOn(*instrument, 64);
    noteOff(*instrument, 64);
    apply(*instrument);
    MVoice& oldest = *engineState(*instrument).voices[0];
    EXPECT_FALSE(oldest.hasPendingNote());
    EXPECT_TRUE(oldest.isReleasing());
    // Without a waiting note it finishes its own release (1000 ms) and is free.
    render(*instrument, 46000);
    EXPECT_FALSE(oldest.isPlaying());
    EXPECT_EQ(playingVoices(*instrument).size(), 1u);
}

TEST(Stealing, StealingAVoiceThatAlreadyWaitsStartsItsNoteAtOnce)
{
    auto instrument = loopedInstrument(1);
    playInTurn(*instrument, { 60, 62 });
    MVoice& voice = *engineState(*instrument).voices[0];
    ASSERT_TRUE(voice.hasPendingNote());
    noteOn(*instrument, 65, 100, 3);
    apply(*instrument);
    // 62 started at once, then 65 was applied to the playing voice: the key
    // and channel tag change, the sample and position stay.
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_FALSE(voice.isStealPending());
    EXPECT_EQ(voice.note(), 65);
    EXPECT_LT(voice.playPosition(), 10.0);
}
