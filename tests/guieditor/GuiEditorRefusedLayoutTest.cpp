// A stored layout the reader refuses stays as it was stored: saving keeps it,
// and an edit of the panel asks before replacing it. Hostile files chosen for
// Import Layout are refused with a message, without hanging the editor.
#include "GuiEditorFixture.h"

#include "guieditor/CFileRows.h"
#include "model/DefaultLayout.h"
#include "support/HostileReads.h"

namespace
{
// A valid layout but for its document type line, which the reader refuses.
const std::string refusedLayout = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE player>\n")
                                  + std::string(kDefaultLayoutText).substr(std::string(kDefaultLayoutText).find('\n') + 1);

class GuiEditorRefusedLayoutTest : public GuiEditorFixture
{
protected:
    void SetUp() override
    {
        GuiEditorFixture::SetUp();
        instrument.layoutText = refusedLayout;
        instrument.params.themeColour = 0xff336699;
        editor->reloadLayout();
        const auto shown = playertest::takeShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Layout XML Format Error");
        ASSERT_TRUE(panel().controls.isEmpty());
    }

    void addKnobAnswering(const juce::String& answer)
    {
        ModalScript script;
        script.then(chooseItem("Knob")).then(script.record(ModalScript::click(answer)));
        rightClick({ 20, 20 });
        EXPECT_TRUE(script.done());
        ASSERT_EQ(script.seen.size(), 1);
        EXPECT_TRUE(script.seen[0].contains("could not be read")) << script.seen[0];
        pump();
    }
};
} // namespace

TEST_F(GuiEditorRefusedLayoutTest, SavingKeepsTheStoredTextAsItWas)
{
    editor->storeLayout(); // what Save and Export do first
    EXPECT_EQ(instrument.layoutText, refusedLayout);
    EXPECT_EQ(instrument.params.themeColour, 0xff336699u);
}

TEST_F(GuiEditorRefusedLayoutTest, KeepingIgnoresTheEditAndTheTextStays)
{
    addKnobAnswering("Keep");
    EXPECT_EQ(instrument.layoutText, refusedLayout);
    EXPECT_TRUE(panel().controls.isEmpty()) << "the panel is the stored text's again";
    EXPECT_FALSE(edits->canUndo());
    editor->storeLayout();
    EXPECT_EQ(instrument.layoutText, refusedLayout);
    EXPECT_TRUE(playertest::takeShownMessages().empty());
}

TEST_F(GuiEditorRefusedLayoutTest, ReplacingStoresThePanelAndUndoBringsTheTextBack)
{
    addKnobAnswering("Replace");
    EXPECT_EQ(storedControlNames(), std::vector<std::string>({ "knob" }));
    ASSERT_TRUE(edits->canUndo());
    edits->undo();
    EXPECT_EQ(instrument.layoutText, refusedLayout);
    playertest::takeShownMessages(); // the reader refuses it again
    editor->storeLayout();
    EXPECT_EQ(instrument.layoutText, refusedLayout);
}

namespace
{
class GuiEditorHostileImport : public GuiEditorFixture, public ::testing::WithParamInterface<HostileRead>
{
};
} // namespace

TEST_P(GuiEditorHostileImport, IsRefusedWithAMessageAndChangesNothing)
{
    const auto before = instrument.layoutText;
    const auto path = files.native("layout.xml");
    GetParam().make(path);
    auto* xmlRow = rowOf<CXMLProperty>("XML");
    ASSERT_NE(xmlRow, nullptr);
    const bool imported = withinOrEnd(10, std::string("Import Layout of ") + GetParam().name,
                                      [&] { return xmlRow->importFrom(juce::File(path)); });

    const auto shown = playertest::takeShownMessages();
    if (std::string(GetParam().name) == "XmlNested300000Deep")
    {
        // A regular file: imported, and refused by the layout reader.
        EXPECT_TRUE(imported);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Layout XML Format Error");
        return;
    }
    EXPECT_FALSE(imported);
    EXPECT_EQ(instrument.layoutText, before);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("could not be imported")) << shown[0].text;
}

INSTANTIATE_TEST_SUITE_P(GuiEditor, GuiEditorHostileImport, ::testing::ValuesIn(hostileReads()),
                         [](const auto& info) { return std::string(info.param.name); });
