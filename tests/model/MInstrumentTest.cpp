#include "model/DefaultLayout.h"
#include "model/MInstrument.h"

#include <gtest/gtest.h>

namespace
{
// The progress calls answer true and locateSample() answers with an empty string, so the delegate
// never stops an operation by itself and only the counters carry information.
struct CountingDelegate : VXNDelegate
{
    int activeChanges = 0;
    int updates = 0;
    bool loadProgress(float, const char*, const char*) override { return true; }
    bool saveProgress(float, const char*, const char*) override { return true; }
    void activeGroupsChanged() override { ++activeChanges; }
    void locateSample(const char*, char result[512]) override { result[0] = 0; }
    void instrumentUpdated() override { ++updates; }
};
} // namespace

TEST(MInstrument, ConstructsWithOneActiveDefaultGroup)
{
    MInstrument instrument;
    ASSERT_EQ(instrument.groups.size(), 1u);
    MGroup* group = instrument.groups.front().get();
    EXPECT_EQ(group->name, "Default Group");
    ASSERT_EQ(instrument.activeGroups.size(), 1u);
    EXPECT_EQ(instrument.activeGroups.front(), group);
    EXPECT_EQ(group->params.active, 1);
    EXPECT_EQ(group->params.keyLow, 0);
    EXPECT_EQ(group->params.keyHigh, 127);
    EXPECT_EQ(group->params.velocityLow, 0);
    EXPECT_EQ(group->params.velocityHigh, 127);
    EXPECT_EQ(group->params.selectController, 1);
    EXPECT_FLOAT_EQ(group->params.attackFactor, 1.0f);
    EXPECT_FLOAT_EQ(group->params.releaseFactor, 1.0f);
}

TEST(MInstrument, ConstructionDefaults)
{
    MInstrument instrument;
    const InstrumentParams& p = instrument.params;
    EXPECT_EQ(p.activeBufferSize, 44100);
    EXPECT_EQ(p.bufferSize, 44100);
    EXPECT_EQ(p.activePrecision, 1);
    EXPECT_EQ(p.precision, 1);
    EXPECT_EQ(p.activeDiskStreaming, 1);
    EXPECT_EQ(p.diskStreaming, 1);
    EXPECT_EQ(p.activeMaxVoices, 32);
    EXPECT_EQ(p.maxVoices, 32);
    EXPECT_EQ(p.resampleQuality, 2);
    EXPECT_EQ(p.velocityCurve, 0);
    EXPECT_EQ(p.voiceMode, 0);
    EXPECT_FLOAT_EQ(p.lfoRate, 3.0f);
    EXPECT_EQ(p.lfoDestination, 1);
    EXPECT_EQ(p.lfoSource, 1);
    EXPECT_EQ(p.ampRangeLow, -48);
    EXPECT_EQ(p.ampRangeHigh, 0);
    EXPECT_EQ(p.outputLimiting, 1);
    EXPECT_EQ(p.themeColour, 0u);
    EXPECT_EQ(instrument.name, "Untitled");
    EXPECT_EQ(instrument.vendor, "Tessaly");
    EXPECT_TRUE(instrument.backgroundImage.empty());
    EXPECT_EQ(instrument.layoutText, kDefaultLayoutText);
}

TEST(MInstrument, NewInstrumentKeepsFieldsTheDefaultsDoNotName)
{
    MInstrument instrument;
    // Values that differ from the constructor's let a kept field be told from a reset one:
    // maxVoices stays at 64 instead of going to 32, while lfoRate goes from 9 back to 3.
    instrument.params.filterType = kFilterLowPass;
    instrument.params.velocityCurve = 2;
    instrument.params.reverbAmount = 0.4f;
    instrument.params.maxVoices = 64;
    instrument.params.volume = -6.0f;
    instrument.params.lfoRate = 9.0f;
    instrument.name = "Piano";
    instrument.backgroundFileName = "bg.png";
    instrument.backgroundImage = { 1, 2, 3 };
    instrument.addGroup("Second");

    instrument.newInstrument();

    EXPECT_EQ(instrument.params.filterType, kFilterLowPass);
    EXPECT_EQ(instrument.params.velocityCurve, 2);
    EXPECT_FLOAT_EQ(instrument.params.reverbAmount, 0.4f);
    EXPECT_EQ(instrument.params.maxVoices, 64);
    EXPECT_FLOAT_EQ(instrument.params.volume, 0.0f);
    EXPECT_FLOAT_EQ(instrument.params.lfoRate, 3.0f);
    EXPECT_EQ(instrument.name, "Untitled");
    EXPECT_TRUE(instrument.backgroundFileName.empty());
    EXPECT_TRUE(instrument.backgroundImage.empty());
    // The added group is gone and a single default group is left, so group pointers taken before
    // newInstrument() must not be relied on after it.
    ASSERT_EQ(instrument.groups.size(), 1u);
    EXPECT_EQ(instrument.groups.front()->name, "Default Group");
}

TEST(MInstrument, AddGroupIsAppendedButNotActive)
{
    MInstrument instrument;
    MGroup* group = instrument.addGroup("Strings");
    EXPECT_FALSE(instrument.isActive(group));
    EXPECT_EQ(group->params.active, 0);
    EXPECT_EQ(instrument.groups.back().get(), group);
}

TEST(MInstrument, RemovingTheOnlyGroupIsRefused)
{
    MInstrument instrument;
    MGroup* only = instrument.groups.front().get();
    EXPECT_FALSE(instrument.removeGroup(only));
    ASSERT_EQ(instrument.groups.size(), 1u);
    EXPECT_EQ(instrument.groups.front().get(), only);
    EXPECT_TRUE(instrument.isActive(only));
}

TEST(MInstrument, RemovingAnActiveGroupDeactivatesIt)
{
    MInstrument instrument;
    CountingDelegate delegate;
    instrument.setDelegate(&delegate);
    MGroup* first = instrument.groups.front().get();
    MGroup* second = instrument.addGroup("Second");
    instrument.activateGroup(second);
    ASSERT_EQ(delegate.activeChanges, 1);

    EXPECT_TRUE(instrument.removeGroup(second));
    EXPECT_EQ(instrument.groups.front().get(), first);
    EXPECT_EQ(instrument.activeGroups.size(), 1u);
    EXPECT_EQ(delegate.activeChanges, 2);
    EXPECT_EQ(instrument.groups.size(), 1u);
}

TEST(MInstrument, RemovingAForeignGroupIsRefused)
{
    MInstrument instrument;
    instrument.addGroup("Second");
    // This group lives on the stack and was never handed to the instrument, so removal has to look
    // it up by address, find nothing and leave the list as it is.
    MGroup stranger;
    EXPECT_FALSE(instrument.removeGroup(&stranger));
    EXPECT_EQ(instrument.groups.size(), 2u);
}

TEST(MInstrument, ActivationIgnoresNoneAndRepeats)
{
    MInstrument instrument;
    CountingDelegate delegate;
    instrument.setDelegate(&delegate);
    MGroup* group = instrument.groups.front().get();

    instrument.activateGroup(nullptr);
    instrument.activateGroup(group); // already active
    EXPECT_EQ(delegate.activeChanges, 0);
    EXPECT_EQ(instrument.activeGroups.size(), 1u);

    // Three calls give one notification: the first empties the active list, the second finds the
    // group already out of it, and the third names no group. An instrument may therefore have
    // groups and yet no active one.
    instrument.deactivateGroup(group);
    instrument.deactivateGroup(group);
    instrument.deactivateGroup(nullptr);
    EXPECT_EQ(delegate.activeChanges, 1);
    EXPECT_TRUE(instrument.activeGroups.empty());
    EXPECT_EQ(group->params.active, 0);
}

TEST(MInstrument, ActiveGroupsKeepActivationOrder)
{
    MInstrument instrument;
    MGroup* a = instrument.groups.front().get();
    MGroup* b = instrument.addGroup("b");
    MGroup* c = instrument.addGroup("c");
    // Activated in the opposite order to that of adding, so activation order (a, c, b) differs
    // from list order (a, b, c).
    instrument.activateGroup(c);
    instrument.activateGroup(b);
    ASSERT_EQ(instrument.activeGroups.size(), 3u);
    EXPECT_EQ(instrument.activeGroups[0], a);
    EXPECT_EQ(instrument.activeGroups[1], c);
    EXPECT_EQ(instrument.activeGroups[2], b);
}

TEST(MInstrument, AddSampleSetsTheGroupReference)
{
    MInstrument instrument;
    MGroup* group = instrument.groups.front().get();
    auto sample = std::make_unique<MSample>(&instrument);
    MSample* raw = sample.get();
    instrument.addSample(group, std::move(sample));
    EXPECT_EQ(raw->group, group);
    EXPECT_EQ(raw->instrument, &instrument);
    EXPECT_TRUE(group->contains(raw));
}
