/*
 * Asks mappingSlot where file i of n lands when a key or velocity range is shared out, and
 * compares the ends of each slot, and in places its root key, with values worked out by hand.
 */
#include "model/SampleMapping.h"

#include <gtest/gtest.h>

TEST(SampleMapping, FourFilesOverKeys36To96LeaveTheTopKeyUnmapped)
{
    const SampleMappingRequest r { 36, 96, 0, 127, true, false };
    // Keys 36 to 96 are 61 keys, and 61 / 4 gives 15 whole keys each: file 1 starts at 36 + 15 =
    // 51 and ends at 65, with its root 7 keys up at 58.
    const int lows[] = { 36, 51, 66, 81 }, highs[] = { 50, 65, 80, 95 }, roots[] = { 43, 58, 73, 88 };
    for (int i = 0; i < 4; ++i)
    {
        const SampleMappingSlot s = mappingSlot(r, i, 4);
        EXPECT_EQ(s.keyLow, lows[i]);
        EXPECT_EQ(s.keyHigh, highs[i]);
        EXPECT_EQ(s.rootKey, roots[i]);
        EXPECT_EQ(s.velocityLow, 0);
        EXPECT_EQ(s.velocityHigh, 127);
    }
}

TEST(SampleMapping, ThreeFilesOverAllVelocitiesGiveTheLastTheTop)
{
    const SampleMappingRequest r { 0, 127, 0, 127, false, true };
    // 128 / 3 gives 42 steps each, so the last file would end at 125; it is stretched to 127
    // instead.
    const int lows[] = { 0, 42, 84 }, highs[] = { 41, 83, 127 };
    for (int i = 0; i < 3; ++i)
    {
        const SampleMappingSlot s = mappingSlot(r, i, 3);
        EXPECT_EQ(s.velocityLow, lows[i]);
        EXPECT_EQ(s.velocityHigh, highs[i]);
        EXPECT_EQ(s.keyLow, 0);
        EXPECT_EQ(s.keyHigh, 127);
    }
}

TEST(SampleMapping, MoreFilesThanKeysCollapseToSingleKeys)
{
    // Files dropped at key 60: width (int)(1 / 2) = 0, so every file gets key 60.
    const SampleMappingRequest dropped { 60, 60, 0, 127, true, false };
    for (int i = 0; i < 2; ++i)
    {
        const SampleMappingSlot s = mappingSlot(dropped, i, 2);
        EXPECT_EQ(s.keyLow, 60);
        EXPECT_EQ(s.keyHigh, 60);
    }
    // 200 files over 0..127: width 0, every file on key 0.
    const SampleMappingRequest many { 0, 127, 0, 127, true, false };
    EXPECT_EQ(mappingSlot(many, 199, 200).keyLow, 0);
    EXPECT_EQ(mappingSlot(many, 199, 200).keyHigh, 0);
}

TEST(SampleMapping, OneFileIgnoresSpreadingAndHighEndsAreRaised)
{
    // Both high ends lie below their low ends, so normalised lifts 50 to 70 and 10 to 90.
    const SampleMappingRequest r = normalised({ 70, 50, 90, 10, true, true });
    EXPECT_EQ(r.keyHigh, 70);
    EXPECT_EQ(r.velocityHigh, 90);
    const SampleMappingSlot s = mappingSlot(r, 0, 1);
    EXPECT_EQ(s.keyLow, 70);
    EXPECT_EQ(s.keyHigh, 70);
    EXPECT_EQ(s.velocityLow, 90);
    EXPECT_EQ(s.velocityHigh, 90);
    EXPECT_EQ(s.rootKey, 70);
}
