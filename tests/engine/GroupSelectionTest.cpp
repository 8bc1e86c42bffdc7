#include "engine/MInstrumentEngineState.h"
#include "selection/CSelection.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// Counts the group notifications and answers the other callbacks with harmless defaults, such as
// an empty path for a missing sample.
struct CountingDelegate : VXNDelegate
{
    int activeChanges = 0;
    bool loadProgress(float, const char*, const char*) override { return true; }
    bool saveProgress(float, const char*, const char*) override { return true; }
    void activeGroupsChanged() override { ++activeChanges; }
    void locateSample(const char*, char result[512]) override { result[0] = 0; }
    void instrumentUpdated() override {}
};

struct Fixture
{
    // Comes with one group already in it, so group(0) exists before addGroup is called and added
    // groups start at index 1.
    std::unique_ptr<MInstrument> instrument = makeInstrument();
    MGroup* group(size_t i) { return instrument->groups[i].get(); }

    // The new group gets a looping sample, so its voices keep sounding until they are released.
    // The group is not activated here; that is left to the selection or to the test.
    MGroup* addGroup(int selectionMode)
    {
        MGroup* g = instrument->addGroup("G");
        g->params.selectionMode = selectionMode;
        SampleSetup setup;
        setup.loopMode = kLoopUntilEnd;
        addSample(*instrument, *g, constant(1000, 0.1f), setup);
        return g;
    }

    // Asks for a sounding voice, which is stricter than isActive: an active group plays nothing
    // until a note starts it.
    bool playsGroup(const MGroup* g)
    {
        for (MVoice* v : playingVoices(*instrument))
            if (v->sample()->group == g)
                return true;
        return false;
    }
};
} // namespace

TEST(GroupSelection, KeySwitchWithVelocityZeroSwitchesLikeANoteOn)
{
    Fixture f;
    f.instrument->deactivateGroup(f.group(0));
    MGroup* a = f.addGroup(kSelectByKeySwitch);
    a->params.selectKey = 24;
    MGroup* b = f.addGroup(kSelectByKeySwitch);
    b->params.selectKey = 25;
    f.instrument->activateGroup(a);

    // As a note this would be a note-off, yet the key switch looks only at the key.
    noteOn(*f.instrument, 25, 0); // running-status note-off
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(a));
    EXPECT_TRUE(f.instrument->isActive(b));
    // The stored parameter follows the active list, so both have to change together.
    EXPECT_EQ(a->params.active, 0);
    EXPECT_EQ(b->params.active, 1);
}

// Groups are visited in order. The key switch clears the list when it is reached, which drops the
// groups before it; an always-selected group after it is visited later and joins again within the
// same event.
TEST(GroupSelection, KeySwitchEmptiesTheListAndLaterAlwaysGroupsReturnAtOnce)
{
    Fixture f;
    MGroup* before = f.group(0); // always selected, before the key switch
    MGroup* keySwitch = f.addGroup(kSelectByKeySwitch);
    keySwitch->params.selectKey = 30;
    MGroup* after = f.addGroup(kAlwaysSelected);
    MGroup* manual = f.addGroup(kManualSelect);
    f.instrument->activateGroup(manual);
    controller(*f.instrument, 5, 0); // any event runs the selection
    apply(*f.instrument);
    ASSERT_TRUE(f.instrument->isActive(after));

    noteOn(*f.instrument, 30);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(before));
    EXPECT_TRUE(f.instrument->isActive(keySwitch));
    EXPECT_TRUE(f.instrument->isActive(after));
    EXPECT_FALSE(f.instrument->isActive(manual));

    // The next event carries no key switch, so the earlier group is selected again. The manual
    // group stays out, because only an explicit activation brings it back.
    controller(*f.instrument, 5, 0);
    apply(*f.instrument);
    EXPECT_TRUE(f.instrument->isActive(before));
    EXPECT_FALSE(f.instrument->isActive(manual));
}

TEST(GroupSelection, ControllerSelectsFromTheNextEventOn)
{
    Fixture f;
    // Keeps the instrument's first group out of the selection, so the results concern only the
    // group added here.
    f.group(0)->params.disabled = 1;
    MGroup* g = f.addGroup(kSelectByController);
    g->params.selectController = 1;
    g->params.selectControllerLow = 64;
    g->params.selectControllerHigh = 127;

    noteOn(*f.instrument, 60);
    apply(*f.instrument);
    EXPECT_FALSE(f.playsGroup(g));
    controller(*f.instrument, 1, 100);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(g)); // the value is stored after selection
    // This event sees the stored value 100, which lies within 64 to 127, and its own note already
    // plays in the group.
    noteOn(*f.instrument, 62);
    apply(*f.instrument);
    EXPECT_TRUE(f.instrument->isActive(g));
    EXPECT_TRUE(f.playsGroup(g));
}

TEST(GroupSelection, ProgramChangeSelectsFromTheNextEventOn)
{
    Fixture f;
    f.group(0)->params.disabled = 1;
    MGroup* g = f.addGroup(kSelectByProgram);
    g->params.selectProgram = 5;
    f.instrument->pushEventAt(0xC0, 0, 5, 0, 0);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(g));
    noteOn(*f.instrument, 60);
    apply(*f.instrument);
    EXPECT_TRUE(f.playsGroup(g));
    // Both events are handled in one step: the first stores program 6 and the second runs the
    // selection that drops the group.
    f.instrument->pushEventAt(0xC0, 0, 6, 0, 0);
    noteOn(*f.instrument, 61);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(g));
}

TEST(GroupSelection, MidiChannelGroupFollowsTheChannelOfAnyEvent)
{
    Fixture f;
    MGroup* g = f.addGroup(kSelectByChannel);
    // Channels count from 0 here, while a voice's tag is one higher: channel 0 gives the tag 1
    // checked below.
    g->params.selectChannel = 0;
    noteOn(*f.instrument, 60, 100, 0);
    apply(*f.instrument);
    EXPECT_TRUE(f.playsGroup(g));
    // Voices of a channel group carry the channel: a note-off on another
    // channel does not release them.
    noteOff(*f.instrument, 60, 1);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(g));
    for (MVoice* v : playingVoices(*f.instrument))
        if (v->sample()->group == g)
        {
            EXPECT_EQ(v->channelTag(), 1);
            EXPECT_FALSE(v->isReleasing());
        }
    f.instrument->pushEventAt(0xB0, 1, 5, 0, 0); // any event type on channel 2
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(g));
}

TEST(GroupSelection, DisabledGroupsAreNeverSelected)
{
    Fixture f;
    f.group(0)->params.disabled = 1;
    noteOn(*f.instrument, 60);
    apply(*f.instrument);
    EXPECT_FALSE(f.instrument->isActive(f.group(0)));
}

TEST(GroupSelection, AudioThreadRaisesAFlagInsteadOfCallingTheDelegate)
{
    Fixture f;
    CountingDelegate delegate;
    f.instrument->setDelegate(&delegate);
    MGroup* g = f.addGroup(kSelectByProgram);
    g->params.selectProgram = 3;
    // Clears whatever the setup may have raised, so the flag read later comes from the rendered
    // events alone.
    f.instrument->takeActiveGroupsChangedFlag();
    f.instrument->pushEventAt(0xC0, 0, 3, 0, 0);
    // Needed because the program change takes effect only with the event after it.
    noteOn(*f.instrument, 60);
    render(*f.instrument, 64);
    EXPECT_EQ(delegate.activeChanges, 0);
    EXPECT_TRUE(f.instrument->takeActiveGroupsChangedFlag());
    // Taking the flag also clears it, so one change is reported once.
    EXPECT_FALSE(f.instrument->takeActiveGroupsChangedFlag());
    // The delegate is declared after the fixture and destroyed before it, so the instrument must
    // let go of it first.
    f.instrument->setDelegate(nullptr);
}

TEST(GroupSelection, NoteVelocityIsRecordedOnlyWithAnActiveGroup)
{
    Fixture f;
    f.instrument->deactivateGroup(f.group(0));
    f.group(0)->params.selectionMode = kManualSelect;
    noteOn(*f.instrument, 60, 33);
    apply(*f.instrument);
    EXPECT_EQ(engineState(*f.instrument).engine->noteVelocity[60], 127);
    f.instrument->activateGroup(f.group(0));
    noteOn(*f.instrument, 60, 33);
    apply(*f.instrument);
    EXPECT_EQ(engineState(*f.instrument).engine->noteVelocity[60], 33);
}

TEST(ReleaseTrigger, NoteOffPlaysWithVelocityDecayedByTheHeldTime)
{
    Fixture f;
    MGroup* rt = f.addGroup(kAlwaysSelected);
    rt->params.releaseTrigger = 1;
    rt->params.releaseTriggerDecay = 1000.0f;
    // Without this the voice would play at unit gain and the decayed velocity could not be seen.
    rt->samples.front()->params.staticVelocity = 0;
    f.instrument->params.velocityCurve = 2; // weak: linear

    noteOn(*f.instrument, 60, 100);
    apply(*f.instrument);
    EXPECT_FALSE(f.playsGroup(rt)); // nothing at the note-on
    // The held time is read from this clock in milliseconds, so it has to advance between the
    // note-on and the note-off.
    TestClock::now += 250.0;
    noteOff(*f.instrument, 60);
    apply(*f.instrument);
    MVoice* released = nullptr;
    for (MVoice* v : playingVoices(*f.instrument))
        if (v->sample()->group == rt)
            released = v;
    ASSERT_NE(released, nullptr);
    // 100 x (1 - 250 / 1000) = 75; -48 dB + 75/127 x 48 dB.
    EXPECT_NEAR(released->velocityGainValue(), std::pow(10.0f, (-48.0f + 75.0f / 127.0f * 48.0f) / 20.0f), 1e-3f);
    // A release-trigger voice ignores note-offs.
    noteOff(*f.instrument, 60);
    apply(*f.instrument);
    EXPECT_FALSE(released->isReleasing());
}

TEST(ReleaseTrigger, AfterTheDecayTheVelocityIsZeroAndTheZeroCellPlays)
{
    Fixture f;
    MGroup* rt = f.addGroup(kAlwaysSelected);
    rt->params.releaseTrigger = 1;
    rt->params.releaseTriggerDecay = 100.0f;
    rt->samples.front()->params.staticVelocity = 0;
    noteOn(*f.instrument, 60, 100);
    apply(*f.instrument);
    // Held for 500 ms against a decay of 100 ms, the formula would give a negative velocity; it
    // stops at 0. The default curve has the fraction 0.01 there, so the voice plays at -47.5 dB
    // instead of at zero gain.
    TestClock::now += 500.0;
    noteOff(*f.instrument, 60);
    apply(*f.instrument);
    bool found = false;
    for (MVoice* v : playingVoices(*f.instrument))
        if (v->sample()->group == rt)
        {
            found = true;
            EXPECT_NEAR(v->velocityGainValue(), std::pow(10.0f, (-48.0f + 0.01f * 48.0f) / 20.0f), 1e-4f);
        }
    EXPECT_TRUE(found);
}

TEST(ReleaseTrigger, NothingPlaysForNoteOffsUnderThePedal)
{
    Fixture f;
    MGroup* rt = f.addGroup(kAlwaysSelected);
    rt->params.releaseTrigger = 1;
    // All three events are handled in order in one step, so the pedal is already down when the
    // note-off arrives. Lifting it afterwards ends the note but does not make up for the skipped
    // trigger.
    noteOn(*f.instrument, 60, 100);
    controller(*f.instrument, 64, 127);
    noteOff(*f.instrument, 60);
    apply(*f.instrument);
    controller(*f.instrument, 64, 0);
    apply(*f.instrument);
    EXPECT_FALSE(f.playsGroup(rt));
}

TEST(SustainPedal, HoldsNotesUntilThePedalIsLifted)
{
    Fixture f;
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    // The loop matters: the voice must still be sounding when the pedal is lifted, so that only
    // the release can change its state.
    addSample(*f.instrument, *f.group(0), constant(1000, 0.1f), setup);
    noteOn(*f.instrument, 60);
    controller(*f.instrument, 64, 100);
    noteOff(*f.instrument, 60);
    apply(*f.instrument);
    MVoice& v = *playingVoices(*f.instrument).front();
    EXPECT_FALSE(v.isReleasing());
    EXPECT_TRUE(v.isHeldBySustain());
    // 63 is the highest value that counts as pedal up.
    controller(*f.instrument, 64, 63);
    apply(*f.instrument);
    EXPECT_TRUE(v.isReleasing());
}

TEST(GroupOperations, MoveGroupAndCurrentGroupIndex)
{
    Fixture f;
    MGroup* a = f.group(0);
    MGroup* b = f.addGroup(kAlwaysSelected);
    MGroup* c = f.addGroup(kAlwaysSelected);
    f.instrument->moveGroup(2, 0);
    EXPECT_EQ(f.group(0), c);
    EXPECT_EQ(f.group(1), a);
    EXPECT_EQ(f.group(2), b);
    f.instrument->moveGroup(0, 3); // invalid: nothing moves
    EXPECT_EQ(f.group(0), c);
    // The editor's current group goes by place in the moved groups.
    CSelection selection;
    selection.setCurrentGroupIndex(*f.instrument, 2);
    EXPECT_EQ(selection.currentGroup(), b);
    EXPECT_EQ(selection.currentGroupIndex(*f.instrument), 2);
    selection.setCurrentGroupIndex(*f.instrument, 7);
    EXPECT_EQ(selection.currentGroup(), nullptr);
    EXPECT_EQ(selection.currentGroupIndex(*f.instrument), -1);
}
