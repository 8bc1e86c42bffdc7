#include "support/EngineTestKit.h"
#include "support/PlayingEngine.h"

#include "engine/MVoice.h"
#include "model/DocumentEdit.h"
#include "params/description/ParameterEffect.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine_test;

namespace
{
// What the editor's history does with an edit: applies or reverts it inside
// a structure edit, so the audio thread renders before or after it.
void applyAsTheEditorDoes(MInstrument& instrument, DocumentEdit& edit, bool undo = false)
{
    MInstrument::StructureEdit guard(instrument);
    if (undo)
        edit.revert(instrument);
    else
        edit.apply(instrument);
}

// Under a structure edit, so the audio thread is between blocks: every
// sounding voice plays a sample of the instrument inside its frames.
void expectVoicesOnLiveSamples(MInstrument& instrument, const MSample* removed)
{
    MInstrument::StructureEdit guard(instrument);
    for (const auto& voice : instrument.voices)
    {
        if (!voice->isPlaying())
            continue;
        const MSample* sample = voice->sample();
        ASSERT_NE(sample, nullptr);
        EXPECT_NE(sample, removed) << "a voice plays a removed sample";
        EXPECT_NE(voice->pendingNoteSample(), removed);
        bool found = false;
        for (const auto& group : instrument.groups)
            found = found || group->contains(sample);
        EXPECT_TRUE(found) << "a voice plays a sample no group holds";
        EXPECT_LE(voice->playPosition(), (double)sample->frameCount());
    }
}
} // namespace

// The map and the table move, resize and delete zones (and undo those edits)
// while the audio thread plays notes on them. Under the sanitizers any read
// outside a sample's data or of a freed sample fails the test.
TEST(ZoneEditsWhileRendering, MovedResizedAndDeletedZonesNeverLeaveAVoiceOnARemovedSample)
{
    auto instrument = makeInstrument(true, 16);
    instrument->engine->clock = &MEngine::systemClock;
    MGroup& group = *instrument->groups.front();
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 5.0f;
    setup.keyLow = 0;
    setup.keyHigh = 63;
    addSample(*instrument, group, sine(3000, 441.0), setup);

    PlayingEngine playing(*instrument, 10, 119, 60, 120);

    for (int round = 0; round < 200; ++round)
    {
        SampleSetup s = setup;
        s.keyLow = round % 60;
        s.keyHigh = s.keyLow + 30;
        MSample* zone = addSample(*instrument, group, sine(400 + (size_t)round * 7, 300.0), s);

        // A drag: the zone moves and resizes a few times, then is taken back.
        const SampleParams pressed = zone->params;
        std::vector<std::unique_ptr<DocumentEdit>> steps;
        for (int step = 1; step <= 4; ++step)
        {
            SampleParams after = zone->params;
            after.keyLow = std::min(127, pressed.keyLow + step * 5);
            after.keyHigh = std::min(127, pressed.keyHigh + step * 9);
            after.velocityLow = step * 10;
            steps.push_back(makeSampleParamsEdit(*zone, zone->params, after, ParameterEffect::mapping));
            applyAsTheEditorDoes(*instrument, *steps.back());
            std::this_thread::yield();
        }
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            applyAsTheEditorDoes(*instrument, **it, true);
        EXPECT_EQ(std::memcmp(&zone->params, &pressed, sizeof pressed), 0) << "undo restores the block exactly";

        // A delete, undone and done again: the sample stays alive in the edit
        // while it is out of the group, and no voice keeps playing it.
        auto remove = makeRemoveSamplesEdit(group, { zone });
        applyAsTheEditorDoes(*instrument, *remove);
        expectVoicesOnLiveSamples(*instrument, zone);
        std::this_thread::yield();
        applyAsTheEditorDoes(*instrument, *remove, true);
        ASSERT_TRUE(group.contains(zone));
        std::this_thread::yield();
        applyAsTheEditorDoes(*instrument, *remove);
        expectVoicesOnLiveSamples(*instrument, zone);
        remove.reset(); // the history forgets it: the sample is freed
    }
    playing.stop();
    EXPECT_GT(playing.renderedBlocks(), 0);
    EXPECT_EQ(group.samples.size(), 1u);
}
