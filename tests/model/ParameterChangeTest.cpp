// The one path every writer changes parameter fields through: the value is
// held to the field's range and the field's effects take place, on an editing
// thread under a structure edit, on the audio thread without waiting.
#include "engine/MEngine.h"
#include "engine/MGroupEngineState.h"
#include "engine/MInstrumentEngineState.h"
#include "model/ParameterChange.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

using namespace engine_test;

namespace
{
class ParameterChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument = makeInstrument();
        group = instrument->groups.empty() ? instrument->addGroup("g") : instrument->groups.front().get();
        instrument->activateGroup(group);
        // The first sample gets keys 0 to 59 and the second keys 60 to 119, so neither reaches
        // into the other's cells.
        for (int i = 0; i < 2; ++i)
            samples.push_back(addSample(*instrument, *group, constant(1000, 0.25f),
                                        SampleSetup { .keyLow = i * 60, .keyHigh = i * 60 + 59 }));
    }

    // True when every derived value is what the stored fields give now: the
    // effects of the last change have taken place.
    bool derivedValuesAreCurrent()
    {
        std::vector<SampleCoefficients> held;
        for (auto* sample : samples)
            held.push_back(sample->coefficients);
        const float gain = engineState(*instrument).engine->masterGainTarget;
        const float left = engineState(*instrument).engine->masterPanLeft;
        const float right = engineState(*instrument).engine->masterPanRight;

        instrument->updateGroupCoefficients(*group);
        engineState(*instrument).engine->deriveInstrumentValues();
        bool same = gain == engineState(*instrument).engine->masterGainTarget &&
                    left == engineState(*instrument).engine->masterPanLeft &&
                    right == engineState(*instrument).engine->masterPanRight;
        for (size_t i = 0; i < samples.size(); ++i)
            same = same && std::memcmp(&held[i], &samples[i]->coefficients, sizeof(SampleCoefficients)) == 0;
        return same;
    }

    // Returns the block that the field's descriptor belongs to. The pointer is untyped, so it must
    // be used only with fields of that same block kind; with another descriptor the wrong bytes
    // would be read.
    void* blockOf(const ParameterField& field, MSample& sample)
    {
        switch (field.block)
        {
        case ParameterBlock::instrument: return &instrument->params;
        case ParameterBlock::group: return &group->params;
        case ParameterBlock::sample: break;
        }
        return &sample.params;
    }

    // Picks the overload by the field's block; the sample matters only for sample fields. The
    // thread argument is left at its default, unlike in the audio thread test below.
    void change(const ParameterField& field, MSample& sample, double value)
    {
        switch (field.block)
        {
        case ParameterBlock::instrument: changeParameter(*instrument, field, value); break;
        case ParameterBlock::group: changeParameter(*instrument, *group, field, value); break;
        case ParameterBlock::sample: changeParameter(*instrument, sample, field, value); break;
        }
    }

    std::unique_ptr<MInstrument> instrument;
    MGroup* group = nullptr;
    std::vector<MSample*> samples;
};
} // namespace

TEST_F(ParameterChangeTest, EveryFieldChangesWithItsDescribedEffects)
{
    for (const auto& field : parameterFields())
    {
        if (field.setByLoading || std::string_view(field.name) == "active")
            continue; // set by loading, and by the group's activation
        SCOPED_TRACE(std::string(parameterBlockName(field.block)) + "." + field.name);
        MSample& sample = *samples.front();
        void* block = blockOf(field, sample);
        const double maximum = field.lastFrameMaximum ? static_cast<double>(sample.frameCount() - 1) : field.maximum;
        // The end of the range the field is not at (an end position moves to the start).
        const double value = readParameter(block, field) == maximum ? field.minimum : maximum;
        const uint64_t rebuilds = engineState(*group).cellTable.rebuildCount();

        change(field, sample, value);

        if (field.lastFrameMaximum)
        {
            SampleParams clamped = sample.params;
            MSample::clampRegion(clamped, sample.frameCount());
            EXPECT_EQ(std::memcmp(&clamped, &sample.params, sizeof clamped), 0) << "positions kept in order";
        }
        else
        {
            // As the field's type stores it.
            std::vector<char> stored(parameterBlockSize(field.block));
            writeParameter(stored.data(), field, value);
            EXPECT_EQ(readParameter(block, field), readParameter(stored.data(), field));
        }
        if ((field.effects & ParameterEffect::coefficients) != 0)
        {
            EXPECT_TRUE(derivedValuesAreCurrent());
        }
        if ((field.effects & ParameterEffect::mapping) != 0)
        {
            EXPECT_GT(engineState(*group).cellTable.rebuildCount(), rebuilds) << "the cells follow";
        }
        else
        {
            EXPECT_EQ(engineState(*group).cellTable.rebuildCount(), rebuilds);
        }
    }
}

TEST_F(ParameterChangeTest, ValuesAreHeldToTheFieldsRange)
{
    // Each row asks for a value outside the field's range and names the end it is held to: 3
    // voices become 8, and key 200 becomes 127.
    struct Case
    {
        const ParameterField& field;
        double value;
        double stored;
    };
    const uint64_t lastFrame = samples.front()->frameCount() - 1;
    const Case cases[] = {
        { parameterField(&InstrumentParams::volume), 100.0, 12.0 },
        { parameterField(&InstrumentParams::volume), -1000.0, -144.0 },
        { parameterField(&InstrumentParams::maxVoices), 3.0, 8.0 },
        { parameterField(&GroupParams::gain), -31.0, -30.0 },
        { parameterField(&GroupParams::keyHigh), 200.0, 127.0 },
        { parameterField(&SampleParams::fineTune), 150.0, 100.0 },
        { parameterField(&SampleParams::sampleEnd), 1e9, static_cast<double>(lastFrame) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field.name);
        change(c.field, *samples.front(), c.value);
        EXPECT_EQ(readParameter(blockOf(c.field, *samples.front()), c.field), c.stored);
    }
}

TEST_F(ParameterChangeTest, BlockWritersApplyTheUnionOfTheirFieldsEffects)
{
    MSample& sample = *samples.back();
    sample.params.gain = -12.0f;
    sample.params.keyLow = 0;
    const uint64_t rebuilds = engineState(*group).cellTable.rebuildCount();
    {
        MInstrument::StructureEdit lock(*instrument);
        applyParameterEffects(*instrument, sample,
                              parameterField(&SampleParams::gain).effects |
                                  parameterField(&SampleParams::keyLow).effects);
    }
    EXPECT_TRUE(derivedValuesAreCurrent());
    EXPECT_GT(engineState(*group).cellTable.rebuildCount(), rebuilds);
    const auto cell = engineState(*group).cellTable.cell(10, 64);
    EXPECT_NE(std::find(cell.begin(), cell.end(), &sample), cell.end()) << "the sample now starts at key 0";
}

TEST_F(ParameterChangeTest, OnTheAudioThreadAChangeNeverWaitsAndTellsTheEditor)
{
    ASSERT_TRUE(derivedValuesAreCurrent());
    // Clears what the set-up may have left, so that the flag seen at the end comes from the
    // changes made here.
    instrument->takeInstrumentUpdatedFlag();

    // Another thread holds the instrument still, as an editor's edit does.
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    bool release = false;
    std::thread editor(
        [&]
        {
            // The edit is taken before holding is set, so the main thread goes on only once it is
            // in force. Waiting on the condition gives up the mutex but not the edit, which lasts
            // until release is set.
            MInstrument::StructureEdit edit(*instrument);
            std::unique_lock lock(mutex);
            holding = true;
            released.notify_all();
            released.wait(lock, [&] { return release; });
        });
    {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return holding; });
    }

    // Runs on a thread of its own with a time limit. Called directly, a change that waited for the
    // edit would hang the test, because this thread is the one that has to release the editor.
    auto changed = std::async(std::launch::async,
                              [&]
                              {
                                  changeParameter(*instrument, parameterField(&InstrumentParams::volume), -6.0,
                                                  ChangeThread::audio);
                                  changeParameter(*instrument, *group, parameterField(&GroupParams::attackFactor),
                                                  0.5, ChangeThread::audio);
                              });
    // Only noted here and checked after the join: returning early would destroy a joinable
    // std::thread, which ends the program.
    const bool finished = changed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the editor cannot miss it between testing its condition and
        // going to sleep.
        release = true;
    }
    released.notify_all();
    editor.join();
    // Both threads must be done before the fields are read, even when the time limit has passed.
    changed.wait();

    EXPECT_TRUE(finished) << "the audio thread waited for the editor";
    EXPECT_FLOAT_EQ(instrument->params.volume, -6.0f);
    EXPECT_FLOAT_EQ(group->params.attackFactor, 0.5f);
    EXPECT_TRUE(derivedValuesAreCurrent());
    EXPECT_TRUE(instrument->takeInstrumentUpdatedFlag()) << "the editor learns of it on its timer";
}
