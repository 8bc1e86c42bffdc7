#include "engine/MGroupEngineState.h"
#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine_test;

namespace
{
std::vector<const MSample*> playedSamples(MInstrument& instrument)
{
    std::vector<const MSample*> result;
    for (MVoice* v : playingVoices(instrument))
        result.push_back(v->sample());
    return result;
}

// Plays one short note and returns the sample it started.
const MSample* strike(MInstrument& instrument, int key)
{
    for (auto& v : engineState(instrument).voices)
        v->stop();
    noteOn(instrument, key);
    apply(instrument);
    const auto played = playedSamples(instrument);
    return played.size() == 1 ? played.front() : nullptr;
}
} // namespace

TEST(CellTable, HoldsTheSamplesOfEachKeyAndVelocityInListOrder)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    SampleSetup a;
    a.keyLow = 10;
    a.keyHigh = 20;
    a.velocityLow = 0;
    a.velocityHigh = 63;
    SampleSetup b;
    b.keyLow = 15;
    b.keyHigh = 15;
    MSample* sa = addSample(*instrument, group, constant(10, 0.1f), a);
    MSample* sb = addSample(*instrument, group, constant(10, 0.1f), b);
    EXPECT_TRUE(engineState(group).cellTable.cell(9, 10).empty());
    ASSERT_EQ(engineState(group).cellTable.cell(10, 63).size(), 1u);
    EXPECT_EQ(engineState(group).cellTable.cell(10, 63)[0], sa);
    ASSERT_EQ(engineState(group).cellTable.cell(15, 10).size(), 2u);
    EXPECT_EQ(engineState(group).cellTable.cell(15, 10)[0], sa);
    EXPECT_EQ(engineState(group).cellTable.cell(15, 10)[1], sb);
    ASSERT_EQ(engineState(group).cellTable.cell(15, 64).size(), 1u);
    EXPECT_EQ(engineState(group).cellTable.cell(15, 64)[0], sb);
    // Out of the table: empty, never an index past it.
    EXPECT_TRUE(engineState(group).cellTable.cell(128, 10).empty());
    EXPECT_TRUE(engineState(group).cellTable.cell(15, 200).empty());
    EXPECT_TRUE(engineState(group).cellTable.cell(-1, 10).empty());
}

TEST(CellTable, RangesReadFromADamagedFileAreLimitedToTheTable)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.keyHigh = 500;
    group.params.velocityHigh = 900;
    SampleSetup setup;
    setup.keyLow = -40;
    setup.keyHigh = 300;
    setup.velocityHigh = 1000;
    addSample(*instrument, group, constant(10, 0.1f), setup);
    EXPECT_EQ(engineState(group).cellTable.cell(0, 0).size(), 1u);
    EXPECT_EQ(engineState(group).cellTable.cell(127, 127).size(), 1u);
    // Keys and velocities above 127 reach the lookup but play nothing.
    noteOn(*instrument, 200, 100);
    noteOn(*instrument, 60, 200);
    apply(*instrument);
    EXPECT_TRUE(playingVoices(*instrument).empty());
}

TEST(OverlapModes, StackTriggerStartsEverySampleOfTheCell)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    for (int i = 0; i < 3; ++i)
        addSample(*instrument, group, constant(1000, 0.1f), {});
    noteOn(*instrument, 60);
    apply(*instrument);
    const auto played = playedSamples(*instrument);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], group.samples[0].get());
    EXPECT_EQ(played[1], group.samples[1].get());
    EXPECT_EQ(played[2], group.samples[2].get());
    EXPECT_EQ(engineState(group).stackIndex, 0);
    // The three voices sum in the output.
    EXPECT_NEAR(render(*instrument, 10).left()[5], 0.3f, 1e-6f);
}

TEST(OverlapModes, RoundRobinCounterIsSharedByEveryCell)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.overlapMode = kRoundRobin;
    SampleSetup setup;
    setup.keyLow = 60;
    setup.keyHigh = 61;
    MSample* a = addSample(*instrument, group, constant(1000, 0.1f), setup);
    MSample* b = addSample(*instrument, group, constant(1000, 0.1f), setup);
    // The counter starts at 0, so the first note picks index 1.
    EXPECT_EQ(strike(*instrument, 60), b);
    // The counter goes 1, 0, 1, 0, 1 whichever key is struck. With a counter for each cell, this
    // first strike of key 61 would pick b again.
    EXPECT_EQ(strike(*instrument, 61), a);
    EXPECT_EQ(strike(*instrument, 60), b);
    EXPECT_EQ(strike(*instrument, 60), a);
    EXPECT_EQ(strike(*instrument, 61), b);
}

TEST(OverlapModes, RandomRobinNeverRepeatsAndPlaysALoneSample)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.overlapMode = kRandomRobin;
    SampleSetup single;
    single.keyLow = single.keyHigh = 40;
    MSample* lone = addSample(*instrument, group, constant(1000, 0.1f), single);
    SampleSetup three;
    three.keyLow = three.keyHigh = 60;
    for (int i = 0; i < 3; ++i)
        addSample(*instrument, group, constant(1000, 0.1f), three);

    const MSample* previous = strike(*instrument, 60);
    std::set<const MSample*> seen { previous };
    // Fifty strikes give the third sample ample chance to turn up. Only an immediate repeat is
    // ruled out, not a return after another sample.
    for (int i = 0; i < 50; ++i)
    {
        const MSample* now = strike(*instrument, 60);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, previous);
        seen.insert(now);
        previous = now;
    }
    EXPECT_EQ(seen.size(), 3u);
    // With one candidate the no-repeat rule has to give way, or the second strike would be silent.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strike(*instrument, 40), lone);
}

TEST(OverlapModes, TotalRandomReachesEverySample)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.overlapMode = kTotalRandom;
    for (int i = 0; i < 4; ++i)
        addSample(*instrument, group, constant(1000, 0.1f), {});
    std::set<const MSample*> seen;
    // If the four picks are equally likely, the chance of missing one in 100 strikes is about 4 x
    // 0.75^100, roughly one in 10^12.
    for (int i = 0; i < 100; ++i)
        seen.insert(strike(*instrument, 60));
    EXPECT_EQ(seen.size(), 4u);
}

TEST(OverlapModes, GroupRangesLimitTheNotes)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    group.params.keyLow = 50;
    group.params.keyHigh = 70;
    group.params.velocityLow = 20;
    addSample(*instrument, group, constant(1000, 0.1f), {});
    // Keys 49 and 71 lie just outside the group's 50 to 70, though the sample itself would accept
    // them.
    EXPECT_EQ(strike(*instrument, 49), nullptr);
    EXPECT_EQ(strike(*instrument, 71), nullptr);
    // Sent directly because strike takes no velocity; 19 is one below the group's lower limit.
    noteOn(*instrument, 60, 19);
    apply(*instrument);
    EXPECT_TRUE(playingVoices(*instrument).empty());
    EXPECT_NE(strike(*instrument, 60), nullptr);
}

TEST(Choke, ASampleCutsItsOwnPreviousVoiceAndItsCluster)
{
    auto instrument = makeInstrument();
    MGroup& group = *instrument->groups.front();
    SampleSetup hat;
    hat.keyLow = hat.keyHigh = 42;
    hat.loopMode = kLoopUntilEnd;
    SampleSetup open = hat;
    open.keyLow = open.keyHigh = 46;
    SampleSetup free = hat;
    free.keyLow = free.keyHigh = 50;
    MSample* closed = addSample(*instrument, group, constant(1000, 0.1f), hat);
    MSample* opened = addSample(*instrument, group, constant(1000, 0.1f), open);
    addSample(*instrument, group, constant(1000, 0.1f), free);
    closed->params.chokeCluster = 3;
    opened->params.chokeCluster = 3;

    noteOn(*instrument, 50);
    noteOn(*instrument, 46);
    apply(*instrument);
    noteOn(*instrument, 42);
    apply(*instrument);
    auto& v = engineState(*instrument).voices;
    EXPECT_FALSE(v[0]->isFastRelease()); // no cluster: untouched
    EXPECT_TRUE(v[1]->isFastRelease());  // same cluster: choked
    EXPECT_FALSE(v[2]->isReleasing());   // the new note
    noteOn(*instrument, 42);
    apply(*instrument);
    EXPECT_TRUE(v[2]->isFastRelease()); // re-struck sample cuts itself
    EXPECT_TRUE(v[3]->isPlaying());
}
