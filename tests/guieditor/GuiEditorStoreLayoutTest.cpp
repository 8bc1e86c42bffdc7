// Save and Export store the panel the Player GUI Editor shows into the
// instrument first: a change of the layout is a step of the document's
// history; the unchanged layout only takes the panel's written form.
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

TEST_F(GuiEditorStoreLayoutTest, AnUnchangedPanelIsStoredInItsWrittenFormWithoutAStep)
{
    const InstrumentParams paramsBefore = instrument.params;
    editor->storeLayout();
    EXPECT_EQ(instrument.layoutText, panel().layoutText());
    EXPECT_FALSE(edits->canUndo()) << "nothing the user could see changed";
    EXPECT_EQ(std::memcmp(&instrument.params, &paramsBefore, sizeof paramsBefore), 0);
    const std::string stored = instrument.layoutText;
    editor->storeLayout();
    EXPECT_EQ(instrument.layoutText, stored) << "stable from then on";
}

TEST_F(GuiEditorStoreLayoutTest, AChangeNoEditRecordedIsStoredAsAStepUndoTakesBack)
{
    editor->storeLayout();
    const std::string stored = instrument.layoutText;
    ASSERT_FALSE(panel().controls.isEmpty());
    const auto original = panel().controls.getFirst()->getBounds();
    const juce::Rectangle<int> moved(1, 2, 30, 40);
    ASSERT_NE(original, moved);
    // Moved behind the editor's back, so that only storing records it.
    panel().controls.getFirst()->setBounds(moved);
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
