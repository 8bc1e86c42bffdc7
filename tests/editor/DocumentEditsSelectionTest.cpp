// The history keeps the editor's selection: removing samples and groups
// through it leaves a selection of what is still there, and undo brings back
// the selection each step changed.
#include "editor/CDocumentEdits.h"
#include "support/TwoGroupInstrument.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
struct NoRefresh : CDocumentEdits::Listener
{
    void documentEdited(unsigned) override {}
};

class DocumentEditsSelectionTest : public ::testing::Test, protected TwoGroupInstrument
{
protected:
    void SetUp() override { edits = std::make_unique<CDocumentEdits>(*instrument, noRefresh); }

    CSelection& selection() { return edits->getSelection(); }

    // Nothing the selection names is outside the instrument.
    void expectValid(const char* when)
    {
        const auto changes = selection().changeCount();
        selection().keepValid(*instrument);
        EXPECT_EQ(selection().changeCount(), changes) << when;
    }

    NoRefresh noRefresh;
    std::unique_ptr<CDocumentEdits> edits;
};

using Samples = std::vector<MSample*>;
} // namespace

TEST_F(DocumentEditsSelectionTest, TheHistoryStartsWithTheDocumentsFirstGroupShown)
{
    EXPECT_EQ(selection().currentGroup(), first);
    EXPECT_EQ(selection().currentSamples(), Samples { c }) << "its last sample, as adding it left it";
}

TEST_F(DocumentEditsSelectionTest, RemovingSamplesAndTheShownGroupLeavesAValidSelectionThatUndoBringsBack)
{
    selection().setSamplesOf(*first, { c, a, b });
    selection().setSamplesOf(*second, { d });

    edits->perform(makeRemoveSamplesEdit(*first, { a, c }), "Delete Samples");
    EXPECT_EQ(selection().samplesOf(*first), Samples { b });
    expectValid("after removing samples");

    selection().setCurrentGroup(second);
    edits->perform(makeRemoveGroupEdit(*instrument, *second), "Delete Group");
    EXPECT_EQ(selection().currentGroup(), first) << "the first group is shown instead";
    EXPECT_TRUE(selection().samplesOf(*second).empty());
    expectValid("after removing the group");

    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(selection().currentGroup(), second);
    EXPECT_EQ(selection().samplesOf(*second), Samples { d });
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(selection().samplesOf(*first), (Samples { c, a, b })) << "in the order they were chosen";

    ASSERT_TRUE(edits->redo());
    ASSERT_TRUE(edits->redo());
    EXPECT_EQ(selection().currentGroup(), first);
    EXPECT_EQ(selection().samplesOf(*first), Samples { b });
    expectValid("after redoing both");
}

TEST_F(DocumentEditsSelectionTest, UndoingAnAddedGroupKeepsTheTabChosenSince)
{
    auto group = std::make_unique<MGroup>();
    MGroup* added = group.get();
    edits->perform(makeAddGroupEdit(std::move(group)), "Add Group");
    EXPECT_EQ(selection().currentGroup(), added);
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(selection().currentGroup(), first) << "the group shown before it was added";

    // Adding samples and undoing it puts back that group's samples only.
    selection().setSamplesOf(*first, { a });
    std::vector<std::unique_ptr<MSample>> samples;
    samples.push_back(makeSample(*instrument, constant(100, 0.5f)));
    edits->perform(makeAddSamplesEdit(*first, std::move(samples)), "Add Sample");
    selection().setCurrentGroup(second);
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(selection().currentGroup(), second) << "a tab chosen since stays";
    EXPECT_EQ(selection().samplesOf(*first), Samples { a });
    expectValid("after undoing the added sample");
}
