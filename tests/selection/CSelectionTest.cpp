// The editor's selection: what each operation leaves, and how it stays valid
// while groups and samples come and go outside the edits.
#include "selection/CSelection.h"
#include "support/TwoGroupInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine_test;

namespace
{
class CSelectionTest : public ::testing::Test, protected TwoGroupInstrument
{
protected:
    void SetUp() override { selection.setCurrentGroup(first); }

    CSelection selection;
};

using Samples = std::vector<MSample*>;
} // namespace

TEST_F(CSelectionTest, OperationsOnTheShownGroupsSamples)
{
    struct Case
    {
        const char* what;
        Samples before;
        std::function<void()> operation;
        Samples after;
    };
    const Case cases[] = {
        { "select one replaces the rest", { a, c }, [&] { selection.selectOnly(b); }, { b } },
        { "toggle appends what is not selected", { a }, [&] { selection.toggle(c); }, { a, c } },
        { "toggle takes off what is selected", { a, b }, [&] { selection.toggle(a); }, { b } },
        { "add keeps what is selected once", { a }, [&] { selection.add(a); }, { a } },
        { "add appends in the order chosen", { c }, [&] { selection.add(a); }, { c, a } },
        { "select all takes every sample in order", { b }, [&] { selection.selectAll(); }, { a, b, c } },
        { "clear empties it", { a, b }, [&] { selection.clearSamples(); }, {} },
        { "a sample forgotten leaves it", { a, b, c }, [&] { selection.forgetSample(*first, b); }, { a, c } },
    };
    for (const auto& one : cases)
    {
        selection.setSamplesOf(*first, one.before);
        one.operation();
        EXPECT_EQ(selection.currentSamples(), one.after) << one.what;
        EXPECT_EQ(selection.samplesOf(*first), one.after) << one.what;
        EXPECT_EQ(selection.singleSelectedSample(), one.after.size() == 1 ? one.after.front() : nullptr) << one.what;
    }
}

TEST_F(CSelectionTest, WithoutAShownGroupNothingIsSelected)
{
    selection.setSamplesOf(*first, { a });
    selection.setCurrentGroup(nullptr);
    const std::pair<const char*, std::function<void()>> operations[] = {
        { "select one", [&] { selection.selectOnly(b); } },
        { "toggle", [&] { selection.toggle(b); } },
        { "add", [&] { selection.add(b); } },
        { "select all", [&] { selection.selectAll(); } },
        { "clear", [&] { selection.clearSamples(); } },
    };
    for (const auto& [what, operation] : operations)
    {
        operation();
        EXPECT_TRUE(selection.currentSamples().empty()) << what;
        EXPECT_EQ(selection.samplesOf(*first), Samples { a }) << what << ": the group's own selection stays";
    }
    EXPECT_FALSE(selection.isSelected(a));
    EXPECT_EQ(selection.singleSelectedSample(), nullptr);
}

TEST_F(CSelectionTest, EachGroupKeepsItsSelectionWhileAnotherIsShown)
{
    selection.selectOnly(b);
    selection.setCurrentGroup(second);
    EXPECT_TRUE(selection.currentSamples().empty());
    selection.selectOnly(d);
    EXPECT_FALSE(selection.isSelected(b)) << "only the shown group's samples count as selected";
    selection.setCurrentGroup(first);
    EXPECT_EQ(selection.currentSamples(), Samples { b });
    EXPECT_TRUE(selection.isSelected(b));
    EXPECT_EQ(selection.samplesOf(*second), Samples { d });
}

TEST_F(CSelectionTest, TheShownGroupByIndex)
{
    const std::pair<int, int> cases[] = { { 0, 0 }, { 1, 1 }, { 2, -1 }, { -1, -1 } }; // index set, index read
    for (const auto& [index, expected] : cases)
    {
        selection.setCurrentGroupIndex(*instrument, index);
        EXPECT_EQ(selection.currentGroupIndex(*instrument), expected) << index;
        EXPECT_EQ(selection.currentGroup(), expected < 0 ? nullptr : instrument->groups[(size_t)expected].get());
    }
}

TEST_F(CSelectionTest, AForgottenGroupTakesItsSelectionAlongAndHandsTheTabToTheFirst)
{
    for (const bool secondShown : { true, false })
    {
        selection.setCurrentGroup(secondShown ? second : first);
        selection.setSamplesOf(*second, { d });
        auto detached = instrument->detachGroup(second);
        selection.forgetGroup(*instrument, *second);
        EXPECT_EQ(selection.currentGroup(), first) << "second shown: " << secondShown;
        EXPECT_TRUE(selection.samplesOf(*second).empty());
        instrument->insertGroup(std::move(detached), 1);
    }
}

TEST_F(CSelectionTest, KeepValidDropsWhatLeftTheInstrument)
{
    selection.setSamplesOf(*first, { a, c });
    selection.setCurrentGroup(second);
    selection.setSamplesOf(*second, { d });
    auto removedSample = instrument->detachSample(first, c);
    auto removedGroup = instrument->detachGroup(second);

    selection.keepValid(*instrument);
    EXPECT_EQ(selection.currentGroup(), first) << "the first group is shown instead";
    EXPECT_EQ(selection.samplesOf(*first), Samples { a });
    EXPECT_TRUE(selection.samplesOf(*second).empty());
    const auto changes = selection.changeCount();
    selection.keepValid(*instrument);
    EXPECT_EQ(selection.changeCount(), changes) << "nothing more to drop";
}

TEST_F(CSelectionTest, TheChangeCountMovesOnlyWithTheSelection)
{
    selection.selectOnly(a);
    const auto changes = selection.changeCount();
    selection.selectOnly(a);
    selection.setCurrentGroup(first);
    selection.add(a);
    EXPECT_EQ(selection.changeCount(), changes);
    selection.toggle(a);
    EXPECT_EQ(selection.changeCount(), changes + 1);
    selection.setCurrentGroup(second);
    EXPECT_EQ(selection.changeCount(), changes + 2);
}

TEST_F(CSelectionTest, ADocumentShowsItsFirstGroupAndTheLastLoadedSampleOfEachGroup)
{
    // A sample kept without its file (not loaded) is not selected by reading it.
    auto missing = std::make_unique<MSample>(instrument.get());
    MSample* kept = missing.get();
    second->addSample(std::move(missing));
    MGroup* empty = instrument->addGroup("empty");
    selection.setCurrentGroup(empty);

    selection.showDocument(*instrument);
    EXPECT_EQ(selection.currentGroup(), first);
    EXPECT_EQ(selection.samplesOf(*first), Samples { c });
    EXPECT_EQ(selection.samplesOf(*second), Samples { d }) << "not " << kept;
    EXPECT_TRUE(selection.samplesOf(*empty).empty());
}

TEST_F(CSelectionTest, ALoadThatFailedKeepsAnUntouchedDocumentsSelection)
{
    selection.setCurrentGroup(second);
    selection.setSamplesOf(*first, { b });
    const auto start = selection.taskStarted(*instrument, true);
    EXPECT_EQ(selection.currentGroup(), nullptr) << "nothing is shown while a load replaces the objects";
    EXPECT_TRUE(selection.samplesOf(*first).empty());

    selection.loadEnded(*instrument, start, false); // the file could not be opened
    EXPECT_EQ(selection.currentGroup(), second);
    EXPECT_EQ(selection.samplesOf(*first), Samples { b });

    selection.loadEnded(*instrument, selection.taskStarted(*instrument, true), true);
    EXPECT_EQ(selection.currentGroup(), first) << "a document read shows its first group";
    EXPECT_EQ(selection.samplesOf(*first), Samples { c });
}

TEST_F(CSelectionTest, ALoadStoppedPartWayShowsTheLastGroupRead)
{
    const auto start = selection.taskStarted(*instrument, true);
    // The groups read replace the old ones (held here, so that no new group
    // takes an old one's address); reading stopped in the second group.
    auto oldSecond = instrument->detachGroup(second);
    MGroup* read = instrument->addGroup("read");
    MSample* readSample = addSample(*instrument, *read, constant(100, 0.25f));
    auto oldFirst = instrument->detachGroup(first);
    MGroup* stopped = instrument->addGroup("stopped in");

    selection.loadEnded(*instrument, start, false);
    EXPECT_EQ(selection.currentGroup(), stopped);
    EXPECT_EQ(selection.samplesOf(*read), Samples { readSample });
}

TEST_F(CSelectionTest, AnImportShowsTheLastGroupItAddedAndTheLastSampleAddedToEachGroup)
{
    selection.setSamplesOf(*first, { a });
    selection.setSamplesOf(*second, { d });
    const auto start = selection.taskStarted(*instrument, false);
    EXPECT_EQ(selection.currentGroup(), first) << "an import keeps the selection while it runs";

    MSample* appended = addSample(*instrument, *first, constant(100, 0.25f));
    MGroup* imported = instrument->addGroup("imported");
    MSample* importedSample = addSample(*instrument, *imported, constant(100, 0.25f));
    MGroup* lastImported = instrument->addGroup("imported, empty");
    selection.importEnded(*instrument, start);

    EXPECT_EQ(selection.currentGroup(), lastImported);
    EXPECT_EQ(selection.samplesOf(*first), Samples { appended });
    EXPECT_EQ(selection.samplesOf(*second), Samples { d }) << "a group the import left alone keeps its selection";
    EXPECT_EQ(selection.samplesOf(*imported), Samples { importedSample });

    const auto again = selection.taskStarted(*instrument, false);
    selection.importEnded(*instrument, again); // an import that added nothing
    EXPECT_EQ(selection.currentGroup(), lastImported);
}
