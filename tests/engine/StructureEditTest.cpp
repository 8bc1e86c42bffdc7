#include "engine/MGroupEngineState.h"
#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include "model/SharedWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine_test;

namespace
{
// One voice, a looped sample on keys 0-59 and one on keys 60-127: key 40
// plays, then key 70 steals the only voice and waits for it to fade.
struct NoteWaitingForTheVoice : ::testing::Test
{
    // Must stay declared before group, which is bound to this instrument's first group during
    // construction.
    std::unique_ptr<MInstrument> instrument = makeInstrument(false, 1);
    MGroup& group = *instrument->groups.front();
    MSample* low = nullptr;
    MSample* high = nullptr;

    void SetUp() override
    {
        SampleSetup lowSetup;
        lowSetup.keyHigh = 59;
        lowSetup.loopMode = kLoopUntilEnd;
        // The copy keeps the loop, so neither note can run out by itself, and the key ranges do
        // not overlap, so each key finds just one sample.
        SampleSetup highSetup = lowSetup;
        highSetup.keyLow = 60;
        highSetup.keyHigh = 127;
        low = addSample(*instrument, group, constant(1000, 0.1f), lowSetup);
        high = addSample(*instrument, group, constant(1000, 0.1f), highSetup);

        noteOn(*instrument, 40);
        apply(*instrument);
        // The clock moves on between the notes so that the second one is the later of the two.
        TestClock::now += 10;
        noteOn(*instrument, 70);
        apply(*instrument);
        // The removal tests depend on this state: low is sounding while high is known to the voice
        // only through its waiting note.
        ASSERT_EQ(voice().pendingNoteSample(), high);
    }

    MVoice& voice() { return *engineState(*instrument).voices.front(); }
};
} // namespace

TEST_F(NoteWaitingForTheVoice, RemovingItsSampleStopsEveryVoiceAndNeverStartsTheNote)
{
    instrument->removeSample(&group, high);
    EXPECT_FALSE(voice().isPlaying());
    EXPECT_FALSE(voice().hasPendingNote());
    EXPECT_EQ(group.samples.size(), 1u);
    EXPECT_TRUE(engineState(group).cellTable.cell(70, 100).empty());
    render(*instrument, 256);
    EXPECT_TRUE(playingVoices(*instrument).empty());
}

TEST_F(NoteWaitingForTheVoice, RemovingTheSampleItStealsFromStillStartsIt)
{
    instrument->removeSample(&group, low);
    // No block is rendered in between: the removal itself ends the old note and lets the waiting
    // one begin.
    EXPECT_TRUE(voice().isPlaying());
    EXPECT_EQ(voice().sample(), high);
}

TEST(RemoveSample, IgnoresForeignSamples)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    MSample* a = addSample(*instrument, group, constant(10, 0.1f), {});
    MSample* b = addSample(*instrument, group, constant(10, 0.1f), {});
    MSample foreign(instrument.get());
    instrument->removeSample(&group, &foreign); // not in the group: nothing happens
    EXPECT_EQ(group.samples.size(), 2u);
    instrument->removeSample(&group, b);
    ASSERT_EQ(group.samples.size(), 1u);
    EXPECT_EQ(group.samples.front().get(), a);
}

TEST(RemoveGroup, DropsWaitingNotesOfItsSamples)
{
    auto instrument = makeInstrument(false, 1);
    MGroup& first = *instrument->groups.front();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    addSample(*instrument, first, constant(1000, 0.1f), setup);
    MGroup* second = instrument->addGroup("Second");
    second->params.keyLow = 80;
    addSample(*instrument, *second, constant(1000, 0.1f), setup);
    first.params.keyHigh = 79;
    instrument->activateGroup(second);
    noteOn(*instrument, 40);
    apply(*instrument);
    TestClock::now += 10;
    noteOn(*instrument, 90);
    apply(*instrument);
    ASSERT_TRUE(engineState(*instrument).voices.front()->hasPendingNote());
    EXPECT_TRUE(instrument->removeGroup(second));
    EXPECT_FALSE(engineState(*instrument).voices.front()->isPlaying());
    render(*instrument, 128);
    EXPECT_TRUE(playingVoices(*instrument).empty());
}

// The editor adds and removes samples and groups while the audio thread
// renders and MIDI arrives from a third thread. Run under the address and
// undefined-behaviour sanitizers, any read of a freed sample fails the test.
TEST(StructureEdit, EditsWhileRenderingAndReceivingMidi)
{
    auto instrument = makeInstrument(true, 16);
    engineState(*instrument).engine->clock = &MEngine::systemClock;
    MGroup& group = *instrument->groups.front();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 5.0f;
    addSample(*instrument, group, sine(2000, 441.0), setup);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
        {
            std::vector<float> left(128), right(128);
            float* out[2] = { left.data(), right.data() };
            while (running.load())
            {
                instrument->render(out, 2, 128);
                blocks.fetch_add(1);
            }
        });
    std::thread midi(
        [&]
        {
            int key = 30;
            while (running.load())
            {
                instrument->pushEvent(0x90, 0, static_cast<uint8_t>(key), 100);
                instrument->pushEvent(0x80, 0, static_cast<uint8_t>((key + 90) % 100), 0);
                key = key >= 100 ? 30 : key + 1;
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 300; ++round)
    {
        SampleSetup s = setup;
        s.keyLow = round % 100;
        s.keyHigh = s.keyLow + 20;
        MSample* added = addSample(*instrument, group, sine(500 + round, 300.0), s);
        MGroup* extra = instrument->addGroup("Extra");
        // The group already takes part in the selection: one word, as a panel writes it.
        storeShared(extra->params.selectionMode, static_cast<int32_t>(kAlwaysSelected));
        // The editor's active toggle reads the list the audio thread changes.
        if (instrument->isActive(&group))
            instrument->deactivateGroup(&group);
        else
            instrument->activateGroup(&group);
        addSample(*instrument, *extra, sine(700, 200.0), setup);
        std::this_thread::yield();
        instrument->removeSample(&group, added);
        instrument->removeGroup(extra);
        if (round % 50 == 0)
            instrument->createVoices();
    }
    running.store(false);
    audio.join();
    midi.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(instrument->groups.size(), 1u);
    EXPECT_EQ(group.samples.size(), 1u);
}
