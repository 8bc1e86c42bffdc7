// The Player GUI Editor inside the editor application: shown by its command
// over the instrument's panel, its edits saved with the project and undone
// through the document's history.
#include "../editor/DocumentFixture.h"
#include "GuiEditorTestSupport.h"
#include "ShownGuiEditor.h"
#include "editor/CDocumentEdits.h"
#include "editor/EditorCommands.h"
#include "guieditor/CGUIEditor.h"
#include "model/VXNReader.h"

namespace
{
class GuiEditorDocumentTest : public DocumentFixture
{
protected:
    CGUIEditor* shownEditor() { return shownGuiEditor(mainComponent()); }

    // A text button added at (20, 20) from the overlay's menu, captioned "Play".
    void addPlayButton(CGUIEditor& editor)
    {
        auto& overlay = editor.getOverlay();
        ModalScript script;
        script.then(guieditortest::chooseItem("Button"));
        overlay.mouseDown(guieditortest::mouseEvent(overlay, { 20, 20 }, { 20, 20 },
                                                    juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
        ASSERT_TRUE(script.done());
        ASSERT_NE(overlay.getSelected(), nullptr);
        auto* title = dynamic_cast<juce::TextPropertyComponent*>(
            guieditortest::findRow(editor.getPropertyPanel(), "title"));
        ASSERT_NE(title, nullptr);
        title->setText("Play");
    }

    static bool holdsPlayButton(const std::string& layoutText)
    {
        return layoutText.find("<button x=\"20\" y=\"20\" width=\"40\" height=\"40\" 8=\"Play\"") != std::string::npos;
    }
};

TEST_F(GuiEditorDocumentTest, EditorCommandShowsTheInstrumentsPanelAndSavesItsEditsWithTheProject)
{
    openWindow();
    auto* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getPanel().getBounds(), juce::Rectangle<int>(0, 0, 593, 242));
    EXPECT_EQ(editor->getPanel().controls.size(), 12);
    EXPECT_FALSE(mainComponent().isModified());

    addPlayButton(*editor);
    EXPECT_TRUE(mainComponent().isModified());
    EXPECT_TRUE(holdsPlayButton(instrument().layoutText));

    const auto target = files.native("Panel.vx2");
    mainComponent().saveDocumentTo(target);
    waitForTask();
    EXPECT_FALSE(mainComponent().isModified());
    MInstrument reread;
    ASSERT_TRUE(readVXN(reread, fromNativePath(target)));
    EXPECT_EQ(reread.layoutText, editor->getPanel().layoutText());
    EXPECT_TRUE(holdsPlayButton(reread.layoutText));

    // Undone through the document's history: the editor shows the panel before it.
    auto& history = mainComponent().getDocumentEdits();
    ASSERT_TRUE(history.undo()); // the caption
    ASSERT_TRUE(history.undo()); // the button
    EXPECT_EQ(editor->getPanel().controls.size(), 12);
    EXPECT_EQ(editor->getPanel().buttons.size(), 1);
    EXPECT_FALSE(holdsPlayButton(instrument().layoutText));
    EXPECT_TRUE(mainComponent().isModified());
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(history.redo());
    EXPECT_TRUE(holdsPlayButton(instrument().layoutText));
    EXPECT_EQ(editor->getPanel().buttons.getLast()->getButtonText(), "Play");
    EXPECT_FALSE(mainComponent().isModified()); // back at the saved state

    // Opening the project again and starting a new one rebuild the panel.
    mainComponent().newDocument();
    pumpMessages();
    EXPECT_EQ(editor->getPanel().controls.size(), 12);
    EXPECT_FALSE(history.canUndo());
    mainComponent().openDocument(target);
    waitForTask();
    EXPECT_EQ(editor->getPanel().controls.size(), 13);
    EXPECT_EQ(editor->getPanel().buttons.getLast()->getButtonText(), "Play");
}
} // namespace
