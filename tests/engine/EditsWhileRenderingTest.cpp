// Zones moved, resized, deleted, put back and replaced while another thread
// renders notes, the way the editor's history makes every edit: inside a
// structure edit. Run by the sanitizer stages to prove the hand-over.
#include "engine/MInstrumentEngineState.h"
#include "model/DocumentEdit.h"
#include "params/description/ParameterEffect.h"
#include "support/EngineTestKit.h"
#include "support/RenderingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace engine_test;

namespace
{
bool anyVoicePlays(MInstrument& instrument, const MSample* sample)
{
    MInstrument::StructureEdit lock(instrument);
    for (auto& voice : engineState(instrument).voices)
        if (voice->isPlaying() && voice->sample() == sample)
            return true;
    return false;
}

// The lock spans a single edit and ends on return, which leaves room for rendering between two
// steps.
void applyLocked(MInstrument& instrument, DocumentEdit& edit)
{
    MInstrument::StructureEdit lock(instrument);
    edit.apply(instrument);
}

void revertLocked(MInstrument& instrument, DocumentEdit& edit)
{
    MInstrument::StructureEdit lock(instrument);
    edit.revert(instrument);
}
} // namespace

TEST(EditsWhileRendering, NeverCrashReadOutsideOrLeaveAVoiceOnARemovedSample)
{
    auto instrument = makeInstrument(false, 16);
    MGroup& group = *instrument->groups.front();
    for (int i = 0; i < 8; ++i)
    {
        SampleSetup setup;
        setup.keyLow = i * 16;
        setup.keyHigh = i * 16 + 15;
        setup.loopMode = (i % 2) == 0 ? kLoopUntilEnd : kNoLoop;
        addSample(*instrument, group, sine(2000 + static_cast<size_t>(i) * 100, 220.0), setup);
    }

    RenderingThread audio(*instrument);

    std::mt19937 random(7);
    std::vector<std::unique_ptr<DocumentEdit>> history; // keeps what removals took out
    for (int step = 0; step < 400; ++step)
    {
        instrument->pushEvent(0x90, 0, static_cast<uint8_t>(random() % 128), 100);
        if (group.samples.empty())
        {
            revertLocked(*instrument, *history.back());
            history.pop_back();
            continue;
        }
        MSample& sample = *group.samples[random() % group.samples.size()];
        switch (random() % 4)
        {
        case 0: // a zone moved or resized
        case 1:
        {
            SampleParams after = sample.params;
            after.keyLow = static_cast<int32_t>(random() % 100);
            after.keyHigh = after.keyLow + static_cast<int32_t>(random() % 28);
            after.sampleStart = random() % 3000; // clamped to the sample
            history.push_back(makeSampleParamsEdit(sample, sample.params, after,
                                                   ParameterEffect::mapping | ParameterEffect::region));
            applyLocked(*instrument, *history.back());
            break;
        }
        case 2: // deleted
        {
            MSample* removed = &sample;
            history.push_back(makeRemoveSamplesEdit(group, { removed }));
            applyLocked(*instrument, *history.back());
            EXPECT_FALSE(anyVoicePlays(*instrument, removed));
            EXPECT_EQ(removed->group, &group) << "kept whole for an undo";
            break;
        }
        default: // the last edit undone, as the history would
            if (!history.empty())
            {
                revertLocked(*instrument, *history.back());
                history.pop_back();
            }
            break;
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(audio.stop());
    for (const auto& s : group.samples)
        EXPECT_LE(s->params.sampleStart, s->frameCount() - 1);
}
