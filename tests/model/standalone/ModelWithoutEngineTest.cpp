// Linked with the model target alone: the document, its edits and its files
// work in a program without the engine.

#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
std::vector<int16_t> stereoRamp(size_t frames)
{
    std::vector<int16_t> v(2 * frames);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(i * 3);
    return v;
}

struct ModelWithoutEngine : ::testing::Test
{
    TempFolder folder;
    MInstrument instrument;

    void SetUp() override { instrument.params.activeDiskStreaming = instrument.params.diskStreaming = 0; }

    MSample* addSample(MGroup* group, const std::string& name, size_t frames)
    {
        const std::string path = folder.write(name, WavBuilder().pcm16(2).data16(stereoRamp(frames)).bytes());
        auto sample = std::make_unique<MSample>(&instrument, path);
        EXPECT_TRUE(sample->loaded) << path;
        MSample* added = sample.get();
        instrument.addSample(group, std::move(sample));
        return added;
    }
};
} // namespace

TEST_F(ModelWithoutEngine, InstrumentsAndGroupsHaveNoPlayState)
{
    EXPECT_EQ(instrument.playState(), nullptr);
    ASSERT_EQ(instrument.groups.size(), 1u);
    EXPECT_EQ(instrument.groups.front()->playState(), nullptr);
    EXPECT_EQ(instrument.addGroup("Second")->playState(), nullptr);
    EXPECT_EQ(instrument.activeGroups.size(), 1u) << "a new instrument has its default group active";
}

TEST_F(ModelWithoutEngine, StructuralEditsNeedNoEngine)
{
    MGroup* first = instrument.groups.front().get();
    MSample* a = addSample(first, "a.wav", 100);
    MSample* b = addSample(first, "b.wav", 200);
    MGroup* second = instrument.addGroup("Second");

    std::unique_ptr<MSample> taken = instrument.detachSample(first, a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(first->samples.size(), 1u);
    instrument.insertSample(first, std::move(taken), 1);
    ASSERT_EQ(first->samples.size(), 2u);
    EXPECT_EQ(first->samples[0].get(), b);
    EXPECT_EQ(first->samples[1].get(), a);

    instrument.moveGroup(1, 0);
    EXPECT_EQ(instrument.groups.front().get(), second);
    std::unique_ptr<MGroup> group = instrument.detachGroup(first);
    ASSERT_EQ(group.get(), first);
    EXPECT_FALSE(instrument.isActive(first));
    EXPECT_EQ(instrument.detachGroup(second), nullptr) << "the last group stays";
    instrument.insertGroup(std::move(group), 1);
    EXPECT_EQ(instrument.groups.size(), 2u);
    instrument.removeSample(first, b);
    EXPECT_EQ(first->samples.size(), 1u);
}

TEST_F(ModelWithoutEngine, ProjectFileRoundTripIsExact)
{
    instrument.name = "Without engine";
    instrument.params.volume = -6.0f;
    MGroup* group = instrument.addGroup("Keys");
    instrument.activateGroup(group);
    group->params.overlapMode = 1;
    MSample* sample = addSample(group, "proj/s.wav", 500);
    sample->params.keyLow = 40;
    sample->params.keyHigh = 52;
    sample->params.loopStart = 10;

    std::filesystem::create_directories(folder.native("proj"));
    const std::string first = folder.stored("proj/first.vx2");
    ASSERT_TRUE(writeVXN(instrument, first, false));

    MInstrument read;
    ASSERT_TRUE(readVXN(read, first));
    EXPECT_EQ(read.name, "Without engine");
    EXPECT_EQ(std::memcmp(&read.params, &instrument.params, sizeof(InstrumentParams)), 0);
    ASSERT_EQ(read.groups.size(), 2u);
    const MGroup& keys = *read.groups[1];
    EXPECT_EQ(keys.name, "Keys");
    EXPECT_EQ(std::memcmp(&keys.params, &group->params, sizeof(GroupParams)), 0);
    ASSERT_EQ(keys.samples.size(), 1u);
    EXPECT_EQ(std::memcmp(&keys.samples[0]->params, &sample->params, sizeof(SampleParams)), 0);
    EXPECT_EQ(keys.samples[0]->data16, sample->data16) << "the sample audio is read without the engine";

    const std::string second = folder.stored("proj/second.vx2");
    ASSERT_TRUE(writeVXN(read, second, false));
    EXPECT_EQ(TempFolder::read(folder.native("proj/first.vx2")), TempFolder::read(folder.native("proj/second.vx2")));
}
