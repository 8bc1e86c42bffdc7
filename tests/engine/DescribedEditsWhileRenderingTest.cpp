// Every described field of the three blocks changed, as the panel rows change
// them (whole-block edits with the field's effects, inside a structure edit),
// while another thread renders notes. Run by the sanitizer stages.
#include "model/DocumentEdit.h"
#include "params/description/ParameterDescription.h"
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
// A value of the field within its range; positions within the sample.
double randomValue(const ParameterField& field, uint64_t lastFrame, std::mt19937& random)
{
    const double maximum = field.lastFrameMaximum ? static_cast<double>(lastFrame) : field.maximum;
    const double value = field.minimum + (maximum - field.minimum) * (random() % 1001) / 1000.0;
    return field.isInteger() ? std::round(value) : value;
}
} // namespace

TEST(DescribedEditsWhileRendering, EveryFieldChangesWithItsEffectsWhileNotesPlay)
{
    auto instrument = makeInstrument(false, 16);
    MGroup& group = *instrument->groups.front();
    for (int i = 0; i < 4; ++i)
    {
        SampleSetup setup;
        setup.keyLow = i * 32;
        setup.keyHigh = i * 32 + 31;
        setup.loopMode = kLoopUntilEnd;
        addSample(*instrument, group, sine(3000, 220.0), setup);
    }

    RenderingThread audio(*instrument);

    std::mt19937 random(11);
    std::vector<std::unique_ptr<DocumentEdit>> history;
    for (int round = 0; round < 10; ++round)
        for (const auto& field : parameterFields())
        {
            // The active words are set by loading only, a group's status by activation.
            if (field.setByLoading || std::string_view(field.name) == "active")
                continue;
            instrument->pushEvent(0x90, 0, static_cast<uint8_t>(random() % 128), 100);
            MSample& sample = *group.samples[random() % group.samples.size()];
            const double value = randomValue(field, sample.frameCount() - 1, random);
            MInstrument::StructureEdit lock(*instrument);
            switch (field.block)
            {
            case ParameterBlock::instrument:
            {
                InstrumentParams after = instrument->params;
                writeParameter(&after, field, value);
                history.push_back(makeInstrumentParamsEdit(*instrument, instrument->params, after, field.effects));
                break;
            }
            case ParameterBlock::group:
            {
                GroupParams after = group.params;
                writeParameter(&after, field, value);
                history.push_back(makeGroupParamsEdit(group, group.params, after, field.effects));
                break;
            }
            case ParameterBlock::sample:
            {
                SampleParams after = sample.params;
                writeParameter(&after, field, value);
                history.push_back(makeSampleParamsEdit(sample, sample.params, after, field.effects));
                break;
            }
            }
            history.back()->apply(*instrument);
        }
    // And everything undone again, newest first.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
    {
        MInstrument::StructureEdit lock(*instrument);
        (*it)->revert(*instrument);
    }
    EXPECT_TRUE(audio.stop());
    for (const auto& s : group.samples)
    {
        EXPECT_LT(s->params.sampleStart, s->params.sampleEnd);
        EXPECT_LE(s->params.sampleEnd, s->frameCount() - 1);
        EXPECT_LE(s->params.loopEnd, s->params.sampleEnd);
    }
}
