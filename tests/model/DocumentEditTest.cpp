// Recorded edits are taken back exactly and made again exactly: parameter
// blocks byte for byte, structure with the same objects in the same places.
#include "engine/MGroupEngineState.h"
#include "model/DocumentEdit.h"
#include "params/description/ParameterDescription.h"
#include "selection/CSelection.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace engine_test;

namespace
{
class DocumentEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument = makeInstrument();
        instrument->newInstrument();
        first = instrument->groups.front().get();
        for (int i = 0; i < 4; ++i)
            samples.push_back(addSample(*instrument, *first, constant(1000, 0.25f),
                                        SampleSetup { .keyLow = i * 10, .keyHigh = i * 10 + 9 }));
        selection.showDocument(*instrument);
    }

    // What the history does around every edit.
    void apply(DocumentEdit& edit)
    {
        edit.attachSelection(selection);
        MInstrument::StructureEdit lock(*instrument);
        edit.apply(*instrument);
    }
    void revert(DocumentEdit& edit)
    {
        MInstrument::StructureEdit lock(*instrument);
        edit.revert(*instrument);
    }

    // Raw pointers in group order, so one comparison covers both which samples are there and where
    // they stand.
    std::vector<MSample*> groupSamples(const MGroup& group) const
    {
        std::vector<MSample*> result;
        for (const auto& s : group.samples)
            result.push_back(s.get());
        return result;
    }

    std::vector<MGroup*> groupOrder() const
    {
        std::vector<MGroup*> result;
        for (const auto& g : instrument->groups)
            result.push_back(g.get());
        return result;
    }

    std::unique_ptr<MInstrument> instrument;
    MGroup* first = nullptr;
    std::vector<MSample*> samples;
    CSelection selection; // the editor's, as the history attaches it
};

// The first sample the group's cells hold at a key (velocity 64), or null.
MSample* cellAt(const MGroup& group, int key)
{
    const auto cell = engineState(group).cellTable.cell(key, 64);
    return cell.empty() ? nullptr : cell.front();
}

bool cellHolds(const MGroup& group, int key, const MSample* sample)
{
    const auto cell = engineState(group).cellTable.cell(key, 64);
    return std::find(cell.begin(), cell.end(), sample) != cell.end();
}

// Compares raw memory, reserved bytes and padding included, so it suits only plain parameter
// blocks without pointers to owned data.
template <typename Block>
bool sameBytes(const Block& a, const Block& b)
{
    return std::memcmp(&a, &b, sizeof(Block)) == 0;
}
} // namespace

TEST_F(DocumentEditTest, ParameterBlocksComeBackByteForByte)
{
    // This sample covers keys 10-19. Lowering keyLow to 3 makes it overlap samples[0], so key 3
    // tells whether the cells were rebuilt.
    MSample& sample = *samples[1];
    const SampleParams sampleBefore = sample.params;
    SampleParams sampleAfter = sampleBefore;
    sampleAfter.keyLow = 3;
    sampleAfter.gain = -6.0f;
    sampleAfter.reserved[100] = 0x5A; // every byte, not only the named fields

    const GroupParams groupBefore = first->params;
    GroupParams groupAfter = groupBefore;
    groupAfter.attackFactor = 2.0f;

    const InstrumentParams instrumentBefore = instrument->params;
    InstrumentParams instrumentAfter = instrumentBefore;
    instrumentAfter.volume = -12.0f;

    // Making an edit changes nothing yet; it only records both blocks and the effects to run after
    // either one is written.
    auto sampleEdit = makeSampleParamsEdit(sample, sampleBefore, sampleAfter,
                                           ParameterEffect::mapping | ParameterEffect::coefficients);
    auto groupEdit = makeGroupParamsEdit(*first, groupBefore, groupAfter, ParameterEffect::coefficients);
    auto instrumentEdit = makeInstrumentParamsEdit(*instrument, instrumentBefore, instrumentAfter, ParameterEffect::coefficients);

    for (int round = 0; round < 2; ++round) // the second round is a redo
    {
        apply(*sampleEdit);
        apply(*groupEdit);
        apply(*instrumentEdit);
        EXPECT_TRUE(sameBytes(sample.params, sampleAfter));
        EXPECT_TRUE(sameBytes(first->params, groupAfter));
        EXPECT_TRUE(sameBytes(instrument->params, instrumentAfter));
        EXPECT_TRUE(cellHolds(*first, 3, &sample)) << "the mapping effect rebuilt the cells";

        // Taken back in the opposite order to the applies, as a history would do it.
        revert(*instrumentEdit);
        revert(*groupEdit);
        revert(*sampleEdit);
        EXPECT_TRUE(sameBytes(sample.params, sampleBefore));
        EXPECT_TRUE(sameBytes(first->params, groupBefore));
        EXPECT_TRUE(sameBytes(instrument->params, instrumentBefore));
        // Undo has to run the mapping effect as well. With only the block restored, the cells
        // would still offer this sample at key 3.
        EXPECT_FALSE(cellHolds(*first, 3, &sample));
    }
}

TEST_F(DocumentEditTest, RegionEffectKeepsTheClampedPositions)
{
    MSample& sample = *samples[0];
    const SampleParams before = sample.params;
    SampleParams wanted = before;
    wanted.sampleEnd = 50000; // beyond the 1000 frames
    wanted.loopMode = kLoopUntilEnd;

    auto edit = makeSampleParamsEdit(sample, before, wanted, ParameterEffect::region);
    apply(*edit);
    // The region effect clamps after the block is written: 1000 frames make 999 the last valid
    // position, so the model ends up differing from the block the edit was given.
    EXPECT_EQ(sample.params.sampleEnd, 999u);
    EXPECT_EQ(sample.params.loopMode, kLoopUntilEnd);

    revert(*edit);
    EXPECT_TRUE(sameBytes(sample.params, before));
    // The redo has to end at 999 again and not bring back the 50000 that was asked for.
    apply(*edit);
    EXPECT_EQ(sample.params.sampleEnd, 999u);
}

TEST_F(DocumentEditTest, StepsOfADragBecomeOne)
{
    MSample& sample = *samples[2];
    const SampleParams start = sample.params;
    // Starts with equal before and after blocks. Each absorbed step moves the after block on,
    // while the before block stays at the start of the drag.
    auto drag = makeSampleParamsEdit(sample, start, start, ParameterEffect::mapping);
    for (int key = 21; key <= 25; ++key)
    {
        const SampleParams before = sample.params;
        SampleParams after = before;
        after.keyLow = key;
        auto step = makeSampleParamsEdit(sample, before, after, ParameterEffect::mapping);
        // The step itself changes the model; the drag edit only takes it in. That is why drag can
        // be reverted below without ever having been applied.
        apply(*step);
        ASSERT_TRUE(drag->absorb(*step));
    }
    auto otherSample = makeSampleParamsEdit(*samples[3], samples[3]->params, samples[3]->params, 0);
    EXPECT_FALSE(drag->absorb(*otherSample)) << "another target is another step";

    // One revert goes from keyLow 25 straight back to 20, past the four values in between.
    revert(*drag);
    EXPECT_TRUE(sameBytes(sample.params, start));
    apply(*drag);
    EXPECT_EQ(sample.params.keyLow, 25);
}

TEST_F(DocumentEditTest, RemovedSamplesReturnToTheirPlacesWithTheirSelection)
{
    selection.setSamplesOf(*first, { samples[3], samples[1] });
    const auto order = groupSamples(*first);

    auto edit = makeRemoveSamplesEdit(*first, { samples[3], samples[1] });
    ASSERT_NE(edit, nullptr);
    apply(*edit);
    EXPECT_EQ(groupSamples(*first), (std::vector<MSample*> { samples[0], samples[2] }));
    EXPECT_TRUE(selection.samplesOf(*first).empty());
    EXPECT_EQ(cellAt(*first, 15), nullptr);

    revert(*edit);
    EXPECT_EQ(groupSamples(*first), order);
    EXPECT_EQ(selection.samplesOf(*first), (std::vector<MSample*> { samples[3], samples[1] }));
    EXPECT_EQ(cellAt(*first, 15), samples[1]);
    EXPECT_EQ(samples[1]->group, first);

    apply(*edit);
    EXPECT_EQ(first->samples.size(), 2u);
    EXPECT_EQ(makeRemoveSamplesEdit(*first, { samples[1] }), nullptr) << "not in the group any more";
}

TEST_F(DocumentEditTest, AddedSamplesLeaveAndComeBackAsTheSameObjects)
{
    std::vector<std::unique_ptr<MSample>> adding;
    adding.push_back(makeSample(*instrument, constant(100, 0.5f), SampleSetup { .keyLow = 100, .keyHigh = 110 }));
    adding.push_back(makeSample(*instrument, constant(100, 0.5f), SampleSetup { .keyLow = 111, .keyHigh = 120 }));
    MSample* a = adding[0].get();
    MSample* b = adding[1].get();
    selection.setSamplesOf(*first, { samples[0] });

    auto edit = makeAddSamplesEdit(*first, std::move(adding));
    apply(*edit);
    EXPECT_EQ(first->samples.size(), 6u);
    EXPECT_EQ(selection.samplesOf(*first), std::vector<MSample*> { b });
    EXPECT_EQ(cellAt(*first, 105), a);

    revert(*edit);
    EXPECT_EQ(groupSamples(*first), samples);
    EXPECT_EQ(selection.samplesOf(*first), std::vector<MSample*> { samples[0] });
    EXPECT_EQ(cellAt(*first, 105), nullptr);

    apply(*edit);
    EXPECT_EQ(first->samples[4].get(), a);
    EXPECT_EQ(first->samples[5].get(), b);
}

TEST_F(DocumentEditTest, ReplacedSampleTakesTheOldPlace)
{
    auto replacement = makeSample(*instrument, constant(500, 0.1f), SampleSetup { .keyLow = 10, .keyHigh = 19 });
    MSample* incoming = replacement.get();
    selection.setSamplesOf(*first, { samples[1] });

    auto edit = makeReplaceSampleEdit(*samples[1], std::move(replacement));
    apply(*edit);
    EXPECT_EQ(first->samples[1].get(), incoming);
    EXPECT_EQ(selection.samplesOf(*first), std::vector<MSample*> { incoming });
    EXPECT_EQ(cellAt(*first, 12), incoming);

    revert(*edit);
    EXPECT_EQ(groupSamples(*first), samples);
    EXPECT_EQ(selection.samplesOf(*first), std::vector<MSample*> { samples[1] });
}

TEST_F(DocumentEditTest, GroupsComeBackWithTheirPlaceActivityAndCurrentGroup)
{
    MGroup* second = instrument->addGroup("second");
    MGroup* third = instrument->addGroup("third");
    instrument->activateGroup(third);
    instrument->activateGroup(second);
    selection.setCurrentGroup(second);
    const auto order = groupOrder();
    const auto active = instrument->activeGroups;

    auto remove = makeRemoveGroupEdit(*instrument, *second);
    ASSERT_NE(remove, nullptr);
    apply(*remove);
    EXPECT_EQ(groupOrder(), (std::vector<MGroup*> { first, third }));
    EXPECT_FALSE(instrument->isActive(second));
    EXPECT_EQ(selection.currentGroup(), first);

    revert(*remove);
    EXPECT_EQ(groupOrder(), order);
    EXPECT_EQ(instrument->activeGroups, active) << "the activation order too";
    EXPECT_EQ(selection.currentGroup(), second);

    auto move = makeMoveGroupEdit(0, 2);
    apply(*move);
    EXPECT_EQ(groupOrder(), (std::vector<MGroup*> { second, third, first }));
    revert(*move);
    EXPECT_EQ(groupOrder(), order);

    auto added = std::make_unique<MGroup>();
    MGroup* fourth = added.get();
    auto add = makeAddGroupEdit(std::move(added));
    apply(*add);
    EXPECT_EQ(instrument->groups.back().get(), fourth);
    EXPECT_EQ(selection.currentGroup(), fourth);
    revert(*add);
    EXPECT_EQ(groupOrder(), order);
    EXPECT_EQ(selection.currentGroup(), second);
}

TEST_F(DocumentEditTest, RemovingTheShownGroupLeavesAValidSelectionThatUndoBringsBack)
{
    selection.setSamplesOf(*first, { samples[2] });
    MGroup* second = instrument->addGroup("second");
    MSample* inSecond = addSample(*instrument, *second, constant(100, 0.5f), {});
    selection.setCurrentGroup(second);
    selection.setSamplesOf(*second, { inSecond });

    auto remove = makeRemoveGroupEdit(*instrument, *second);
    apply(*remove);
    EXPECT_EQ(selection.currentGroup(), first);
    EXPECT_TRUE(selection.samplesOf(*second).empty()) << "nothing outside the instrument stays selected";
    EXPECT_EQ(selection.samplesOf(*first), std::vector<MSample*> { samples[2] });
    const auto changes = selection.changeCount();
    selection.keepValid(*instrument);
    EXPECT_EQ(selection.changeCount(), changes) << "already valid";

    revert(*remove);
    EXPECT_EQ(selection.currentGroup(), second);
    EXPECT_EQ(selection.samplesOf(*second), std::vector<MSample*> { inSecond });
}

TEST_F(DocumentEditTest, WithoutASelectionStructureEditsChangeTheInstrumentOnly)
{
    const CSelection untouched = selection;
    auto remove = makeRemoveSamplesEdit(*first, { samples[0] });
    MInstrument::StructureEdit lock(*instrument);
    remove->apply(*instrument); // as the command-line tool applies it
    EXPECT_EQ(first->samples.size(), 3u);
    remove->revert(*instrument);
    EXPECT_EQ(first->samples.size(), 4u);
    EXPECT_EQ(selection.changeCount(), untouched.changeCount());
}

TEST_F(DocumentEditTest, TheLastGroupIsNeverRemoved)
{
    // The instrument holds one group here, and the maker refuses to empty it.
    EXPECT_EQ(makeRemoveGroupEdit(*instrument, *first), nullptr);
    MGroup stranger;
    // A second group lifts the last-group rule, which leaves only one reason to refuse: stranger
    // is not in this instrument.
    instrument->addGroup("other");
    EXPECT_EQ(makeRemoveGroupEdit(*instrument, stranger), nullptr);
}

TEST_F(DocumentEditTest, NamesAndThePlayerLookSwapBack)
{
    // A group's name needs the group as target, while a field of the instrument takes null. The
    // last check shows that a group name without a target gives no edit.
    auto rename = makeNameEdit(NameField::groupName, first, first->name, "Strings");
    auto vendor = makeNameEdit(NameField::instrumentVendor, nullptr, instrument->vendor, "Someone");
    const PlayerLook lookBefore = PlayerLook::of(*instrument);
    PlayerLook lookAfter = lookBefore;
    lookAfter.layoutText = "<panel/>";
    lookAfter.backgroundImage = { 1, 2, 3 };
    auto look = makePlayerLookEdit(lookBefore, lookAfter);
    // Copied before the edits run, since apply overwrites the strings in the model.
    const std::string oldGroupName = first->name;
    const std::string oldVendor = instrument->vendor;

    apply(*rename);
    apply(*vendor);
    apply(*look);
    EXPECT_EQ(first->name, "Strings");
    EXPECT_EQ(instrument->vendor, "Someone");
    EXPECT_EQ(PlayerLook::of(*instrument), lookAfter);

    revert(*look);
    revert(*vendor);
    revert(*rename);
    EXPECT_EQ(first->name, oldGroupName);
    EXPECT_EQ(instrument->vendor, oldVendor);
    EXPECT_EQ(PlayerLook::of(*instrument), lookBefore);
    EXPECT_EQ(makeNameEdit(NameField::groupName, nullptr, "", "x"), nullptr);
}

TEST_F(DocumentEditTest, SelectingAGroupByHandIsUndoneIntoItsPlaceInTheActiveList)
{
    MGroup* second = instrument->addGroup("second");
    MGroup* third = instrument->addGroup("third");
    instrument->activateGroup(second);
    instrument->activateGroup(third);
    const auto active = instrument->activeGroups;
    ASSERT_EQ(active, (std::vector<MGroup*> { first, second, third }));

    // An edit that would change nothing is not made at all, so the history gets no empty step.
    EXPECT_EQ(makeGroupActiveEdit(*instrument, *second, true), nullptr) << "already selected";
    auto deselect = makeGroupActiveEdit(*instrument, *second, false);
    ASSERT_NE(deselect, nullptr);
    apply(*deselect);
    EXPECT_EQ(instrument->activeGroups, (std::vector<MGroup*> { first, third }));
    EXPECT_EQ(second->params.active, 0) << "the stored flag follows";
    revert(*deselect);
    EXPECT_EQ(instrument->activeGroups, active) << "back in the middle, not at the end";
    EXPECT_EQ(second->params.active, 1);
    apply(*deselect);
    EXPECT_EQ(instrument->activeGroups, (std::vector<MGroup*> { first, third })) << "redo";

    auto select = makeGroupActiveEdit(*instrument, *second, true);
    ASSERT_NE(select, nullptr);
    apply(*select);
    // Selecting appends to the active list, unlike the revert of a deselect above, which puts the
    // group back between the other two.
    EXPECT_EQ(instrument->activeGroups, (std::vector<MGroup*> { first, third, second }));
    revert(*select);
    EXPECT_FALSE(instrument->isActive(second));
    EXPECT_EQ(second->params.active, 0);
}

TEST_F(DocumentEditTest, StoringTheLayoutSetsTextAndThemeAsOneStepAndOnlyWhenTheyDiffer)
{
    instrument->layoutText = "<player/>";
    instrument->params.themeColour = 0xff000000u;
    // Text and colour both match what is stored, so there is no step to record; a difference in
    // either one is enough for an edit.
    EXPECT_EQ(makeLayoutStoreEdit(*instrument, "<player/>", 0xff000000u), nullptr) << "stored already";

    const InstrumentParams paramsBefore = instrument->params;
    auto store = makeLayoutStoreEdit(*instrument, "<player width=\"1\"/>", 0xff204060u);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(store->scope() & EditScope::playerLook, 0u);
    apply(*store);
    EXPECT_EQ(instrument->layoutText, "<player width=\"1\"/>");
    EXPECT_EQ(instrument->params.themeColour, 0xff204060u);
    revert(*store);
    EXPECT_EQ(instrument->layoutText, "<player/>");
    // The colour lives in the instrument's parameter block, so the whole block is compared to show
    // that nothing beside it stayed changed.
    EXPECT_TRUE(sameBytes(instrument->params, paramsBefore));

    // A theme colour alone is a change too.
    EXPECT_NE(makeLayoutStoreEdit(*instrument, "<player/>", 0xff111111u), nullptr);
}

// The editor's block edits apply their effects through the path every writer
// takes: after an edit, an undo and a redo the derived values are current.
TEST_F(DocumentEditTest, BlockEditsLeaveTheDerivedValuesCurrent)
{
    // Keeps a copy of the held coefficients, computes them afresh and compares the bytes; equal
    // bytes mean the edit had left nothing stale. The check overwrites the coefficients as it
    // goes, so the plain gain comparisons below come before it.
    const auto coefficientsAreCurrent = [&]
    {
        for (MSample* sample : samples)
        {
            const SampleCoefficients held = sample->coefficients;
            instrument->updateCoefficients(*sample);
            if (std::memcmp(&held, &sample->coefficients, sizeof held) != 0)
                return false;
        }
        return true;
    };
    GroupParams after = first->params;
    after.gain = -12.0f;
    after.releaseFactor = 0.5f;
    const float gainBefore = samples[0]->coefficients.gain;
    // The effects come from the descriptions of the two changed fields, joined with |, so the edit
    // runs what either field asks for.
    auto edit = makeGroupParamsEdit(*first, first->params, after,
                                    parameterField(&GroupParams::gain).effects |
                                        parameterField(&GroupParams::releaseFactor).effects);
    apply(*edit);
    EXPECT_NE(samples[0]->coefficients.gain, gainBefore);
    EXPECT_TRUE(coefficientsAreCurrent());
    revert(*edit);
    // Exact float equality is fair here: the restored block gives the same inputs and so the same
    // result.
    EXPECT_EQ(samples[0]->coefficients.gain, gainBefore);
    EXPECT_TRUE(coefficientsAreCurrent());
}
