/*
 * Checks how the settings of a group and of one sample merge into the values a note plays with.
 * Times are multiplied by the group's factors, while sustain, gain and pan are added; sustain and
 * pan are then limited.
 */
#include "model/GroupCombination.h"
#include "model/MGroup.h"

#include <gtest/gtest.h>

TEST(GroupCombination, FactorsMultiplyAndSustainIsCappedAtZeroDb)
{
    MGroup group;
    group.params.attackFactor = 2.0f;
    group.params.decayFactor = 0.5f;
    group.params.releaseFactor = 0.0f;
    group.params.sustainFactor = 1.5f; // +15 dB
    SampleParams s {};
    s.attackTime = 100.0f;
    s.decayTime = 200.0f;
    s.releaseTime = 300.0f;
    s.sustainLevel = -20.0f;

    CombinedSampleValues v = combineWithGroup(group.params, s);
    EXPECT_FLOAT_EQ(v.attackMs, 200.0f);
    EXPECT_FLOAT_EQ(v.decayMs, 100.0f);
    EXPECT_FLOAT_EQ(v.releaseMs, 0.0f);
    // -20 dB plus the factor's 15 dB stays below the 0 dB cap.
    EXPECT_FLOAT_EQ(v.sustainDb, -5.0f);

    s.sustainLevel = -10.0f; // -10 + 15 would be +5 dB
    EXPECT_FLOAT_EQ(combineWithGroup(group.params, s).sustainDb, 0.0f);
}

TEST(GroupCombination, GainAddsAndGroupAtMinus30IsSilent)
{
    MGroup group;
    SampleParams s {};
    s.gain = 6.0f;
    group.params.gain = -3.0f;
    CombinedSampleValues v = combineWithGroup(group.params, s);
    EXPECT_FLOAT_EQ(v.gainDb, 3.0f);
    EXPECT_FALSE(v.silent);

    // The sum would be -24 dB, yet the result is silent: the group's own gain decides, and -29.9
    // already sounds.
    group.params.gain = -30.0f;
    EXPECT_TRUE(combineWithGroup(group.params, s).silent);
    group.params.gain = -29.9f;
    EXPECT_FALSE(combineWithGroup(group.params, s).silent);
}

TEST(GroupCombination, PanIsClampedAfterAdding)
{
    MGroup group;
    SampleParams s {};
    group.params.pan = 0.7f;
    s.pan = 0.6f;
    EXPECT_FLOAT_EQ(combineWithGroup(group.params, s).pan, 1.0f);
    group.params.pan = -0.7f;
    s.pan = -0.6f;
    EXPECT_FLOAT_EQ(combineWithGroup(group.params, s).pan, -1.0f);
    // -0.7 + 0.2 lies within -1 to 1 and passes unchanged.
    s.pan = 0.2f;
    EXPECT_FLOAT_EQ(combineWithGroup(group.params, s).pan, -0.5f);
}
