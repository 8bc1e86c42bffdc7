// Every way the Player GUI Editor changes the layout (the canvas, the property
// rows, and storing on Save and Export) reaches the instrument as one step of
// the document's history: undo brings the previous layout back, into the
// instrument and into the panel rebuilt from it.
#include "GuiEditorFixture.h"

#include "guieditor/CControlOptionProperties.h"
#include "guieditor/CLabelProperties.h"
#include "guieditor/ColourProperty.h"
#include "model/DefaultLayout.h"

#include <functional>

namespace
{
class GuiEditorEditPathTest;
using EditorAct = std::function<void(GuiEditorEditPathTest&)>;

struct LayoutWriter
{
    const char* name;
    EditorAct prepare; // before the layout the undo must bring back; may be empty
    EditorAct edit;
};

class GuiEditorEditPathTest : public GuiEditorFixture, public ::testing::WithParamInterface<LayoutWriter>
{
public:
    void SetUp() override
    {
        GuiEditorFixture::SetUp();
        instrument.layoutText = kDefaultLayoutText;
        editor->reloadLayout();
    }

    // The first label of the built-in layout, selected.
    juce::Component& selectLabel()
    {
        click({ 300, 70 });
        EXPECT_EQ(overlay().getSelected(), panel().labels[0]);
        return *panel().labels[0];
    }
    void press(int keyCode) { overlay().keyPressed(juce::KeyPress(keyCode)); }
    void chooseFromControlMenu(const juce::String& item)
    {
        ModalScript script;
        script.then(chooseItem(item));
        rightClick({ 300, 70 });
        EXPECT_TRUE(script.done()) << item;
    }

    using GuiEditorFixture::addFromMenu;
    using GuiEditorFixture::drag;
    using GuiEditorFixture::panel;
    using GuiEditorFixture::rowOf;
    CGUIEditor& guiEditor() { return *editor; }
};

void selectLabel(GuiEditorEditPathTest& t) { t.selectLabel(); }

const LayoutWriter kWriters[] = {
    { "AddFromTheMenu", nullptr, [](auto& t) { t.addFromMenu("Label", { 20, 20 }); } },
    { "DragOnTheCanvas", selectLabel, [](auto& t) { t.drag({ 300, 70 }, { 310, 90 }); } },
    { "NudgeWithAnArrowKey", selectLabel, [](auto& t) { t.press(juce::KeyPress::rightKey); } },
    { "DeleteWithTheKey", selectLabel, [](auto& t) { t.press(juce::KeyPress::deleteKey); } },
    { "BringToTheFront", nullptr, [](auto& t) { t.chooseFromControlMenu("Bring to the front"); } },
    { "BoundsRow", selectLabel,
      [](auto& t) { t.template rowOf<juce::TextPropertyComponent>("bounds")->setText("1, 2, 30, 40"); } },
    { "TitleRow", selectLabel, [](auto& t) { t.template rowOf<CTitleProperty>("title")->setText("Volume"); } },
    { "ColourRow", selectLabel,
      [](auto& t) { t.template rowOf<ColourProperty>("text color")->setColour(juce::Colour(0xff112233)); } },
    { "OptionRow", [](auto& t) { t.addFromMenu("Button", { 20, 20 }); },
      [](auto& t) { t.template rowOf<COptionProperty>("toggle")->setState(true); } },
    { "StoreOnSave", nullptr,
      [](auto& t) {
          // Changed in the panel's tree with no step of its own: Save records it.
          t.panel().setControlBounds(*t.panel().labels[0], { 1, 2, 3, 4 });
          t.guiEditor().storeLayout();
      } },
};
} // namespace

TEST_P(GuiEditorEditPathTest, IsOneRecordedStepThatUndoTakesBack)
{
    if (GetParam().prepare)
        GetParam().prepare(*this);
    const std::string storedBefore = instrument.layoutText;
    const std::string shownBefore = panel().layoutText();
    const bool hadSteps = edits->canUndo();

    GetParam().edit(*this);
    ASSERT_TRUE(edits->canUndo());
    EXPECT_NE(instrument.layoutText, storedBefore);
    EXPECT_EQ(instrument.layoutText, panel().layoutText()) << "the instrument holds the panel's tree";

    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(instrument.layoutText, storedBefore);
    EXPECT_EQ(edits->canUndo(), hadSteps) << "the edit was one step";
    // The panel is rebuilt from the stored text: loading that again changes nothing.
    const std::string shownAfterUndo = panel().layoutText();
    editor->reloadLayout();
    EXPECT_EQ(panel().layoutText(), shownAfterUndo);
    if (GetParam().prepare == nullptr)
    {
        EXPECT_EQ(shownAfterUndo, shownBefore) << "the panel as it was loaded";
    }
}

INSTANTIATE_TEST_SUITE_P(GuiEditor, GuiEditorEditPathTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });
