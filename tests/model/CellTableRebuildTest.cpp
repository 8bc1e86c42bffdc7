// A group's key-by-velocity table is rebuilt once per change of its samples,
// not once per sample: loading a file or adding a batch of samples rebuilds
// it once, so load time grows with the samples, not with their square. A
// group without samples holds no table at all.
#include "engine/MGroupEngineState.h"
#include "model/DocumentEdit.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

namespace
{
class CellTableRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument.params.activeDiskStreaming = instrument.params.diskStreaming = 0;
        audio = dir.write("a.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(100, 1000)).bytes());
    }

    // Sample i plays key i at every velocity.
    std::unique_ptr<MSample> sampleForKey(int key)
    {
        auto sample = std::make_unique<MSample>(&instrument, audio);
        EXPECT_TRUE(sample->loaded);
        sample->params.keyLow = sample->params.keyHigh = key;
        sample->params.velocityLow = 0;
        sample->params.velocityHigh = 127;
        return sample;
    }

    static void expectOneSamplePerKey(const MGroup& group, int keys)
    {
        for (int key = 0; key < keys; ++key)
        {
            const auto cell = engineState(group).cellTable.cell(key, 64);
            ASSERT_EQ(cell.size(), 1u) << key;
            EXPECT_EQ(cell[0], group.samples[static_cast<size_t>(key)].get());
        }
        EXPECT_TRUE(engineState(group).cellTable.cell(keys, 64).empty());
    }

    TempFolder dir;
    MInstrument instrument;
    std::string audio;
};
} // namespace

TEST_F(CellTableRebuild, LoadingAGroupOfManySamplesRebuildsItsTableOnce)
{
    for (const int count : { 1, 40, 120 })
    {
        SCOPED_TRACE(count);
        MInstrument source;
        source.params.diskStreaming = 0;
        for (int key = 0; key < count; ++key)
        {
            auto sample = std::make_unique<MSample>(&source, audio);
            sample->params.keyLow = sample->params.keyHigh = key;
            sample->params.velocityHigh = 127;
            source.addSample(source.groups.front().get(), std::move(sample));
        }
        source.addGroup("Second");
        ASSERT_TRUE(writeVXN(source, dir.stored("p.vx2"), false));

        MInstrument read;
        ASSERT_TRUE(readVXN(read, dir.stored("p.vx2")));
        ASSERT_EQ(read.groups.size(), 2u);
        const MGroup& group = *read.groups.front();
        ASSERT_EQ(group.samples.size(), static_cast<size_t>(count));
        EXPECT_EQ(engineState(group).cellTable.rebuildCount(), 1u);
        expectOneSamplePerKey(group, count);
    }
}

TEST_F(CellTableRebuild, ABatchOfAddsRebuildsOnceAndEachAddOnItsOwnAsBefore)
{
    MGroup& group = *instrument.groups.front();
    std::vector<std::unique_ptr<MSample>> batch;
    for (int key = 0; key < 50; ++key)
        batch.push_back(sampleForKey(key));
    auto edit = makeAddSamplesEdit(group, std::move(batch));
    {
        // As the editor applies every document edit.
        MInstrument::StructureEdit structure(instrument);
        edit->apply(instrument);
    }
    EXPECT_EQ(engineState(group).cellTable.rebuildCount(), 1u);
    expectOneSamplePerKey(group, 50);

    // Outside a batch an add is seen at once.
    instrument.addSample(&group, sampleForKey(50));
    EXPECT_EQ(engineState(group).cellTable.rebuildCount(), 2u);
    expectOneSamplePerKey(group, 51);
}

TEST_F(CellTableRebuild, GroupsWithoutSamplesHoldNoTable)
{
    MInstrument source;
    for (int g = 0; g < 300; ++g)
        source.addGroup("Empty " + std::to_string(g));
    ASSERT_TRUE(writeVXN(source, dir.stored("empty.vx2"), false));
    ASSERT_TRUE(readVXN(instrument, dir.stored("empty.vx2")));
    ASSERT_EQ(instrument.groups.size(), 301u);
    size_t bytes = 0;
    for (const auto& group : instrument.groups)
        bytes += engineState(*group).cellTable.bytesHeld();
    EXPECT_EQ(bytes, 0u);

    // A table appears with the first sample and goes with the last.
    MGroup& group = *instrument.groups.back();
    EXPECT_TRUE(engineState(group).cellTable.cell(5, 64).empty());
    instrument.addSample(&group, sampleForKey(5));
    EXPECT_EQ(engineState(group).cellTable.cell(5, 64).size(), 1u);
    EXPECT_GT(engineState(group).cellTable.bytesHeld(), 0u);
    instrument.removeSample(&group, group.samples.front().get());
    EXPECT_TRUE(engineState(group).cellTable.cell(5, 64).empty());
    EXPECT_EQ(engineState(group).cellTable.bytesHeld(), 0u);
}
