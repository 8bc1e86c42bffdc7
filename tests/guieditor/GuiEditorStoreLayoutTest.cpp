// Save and Export store the panel the Player GUI Editor shows into the
// instrument first: a change of the layout is a step of the document's
// history; the unchanged layout stores nothing, even where the stored text is
// written in another form than the panel's.
#include "GuiEditorFixture.h"

#include "model/DefaultLayout.h"

#include <cstring>

namespace
{
class GuiEditorStoreLayoutTest : public GuiEditorFixture
{
protected:
    void SetUp() override
    {
        GuiEditorFixture::SetUp();
        instrument.layoutText = kDefaultLayoutText;
        editor->reloadLayout();
    }
};
} // namespace

TEST_F(GuiEditorStoreLayoutTest, AnUnchangedPanelStoresNothing)
{
    ASSERT_NE(panel().layoutText(), kDefaultLayoutText) << "the panel writes the built-in layout in its own form";
    const InstrumentParams paramsBefore = instrument.params;
    reportedScopes.clear();
    editor->storeLayout();
    EXPECT_EQ(instrument.layoutText, kDefaultLayoutText);
    EXPECT_FALSE(edits->canUndo()) << "nothing the user could see changed";
    EXPECT_TRUE(edits->isAtSavedState());
    EXPECT_TRUE(reportedScopes.empty());
    EXPECT_EQ(std::memcmp(&instrument.params, &paramsBefore, sizeof paramsBefore), 0);
}

TEST_F(GuiEditorStoreLayoutTest, AChangeNoEditRecordedIsStoredAsAStepUndoTakesBack)
{
    editor->storeLayout();
    const std::string stored = instrument.layoutText;
    ASSERT_FALSE(panel().controls.isEmpty());
    const auto original = panel().controls.getFirst()->getBounds();
    const juce::Rectangle<int> moved(1, 2, 30, 40);
    ASSERT_NE(original, moved);
    // Moved in the panel's layout without a recorded edit, so that only
    // storing records it.
    panel().setControlBounds(*panel().controls.getFirst(), moved);
    reportedScopes.clear();

    editor->storeLayout();
    ASSERT_TRUE(edits->canUndo());
    EXPECT_EQ(instrument.layoutText, panel().layoutText());
    EXPECT_NE(instrument.layoutText, stored);
    ASSERT_EQ(reportedScopes.size(), 1u);
    EXPECT_NE(reportedScopes[0] & EditScope::playerLook, 0u);

    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(instrument.layoutText, stored);
    EXPECT_EQ(panel().controls.getFirst()->getBounds(), original) << "rebuilt from the stored text";
    ASSERT_TRUE(edits->redo());
    EXPECT_EQ(panel().controls.getFirst()->getBounds(), moved);
}
