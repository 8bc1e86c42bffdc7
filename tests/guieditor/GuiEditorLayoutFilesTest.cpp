#include "GuiEditorFixture.h"

#include "guieditor/CFileRows.h"

namespace
{
class GuiEditorLayoutFilesTest : public GuiEditorFixture
{
protected:
    CXMLProperty& xmlRow() { return *rowOf<CXMLProperty>("XML"); }

    juce::File file(const std::string& name) { return juce::File(files.native(name)); }

    // Answers a file chooser dialog with this file and its action button.
    static ModalScript::Step chooseFile(const juce::File& chosen, const juce::String& action)
    {
        // Captured by value, as the step runs when the dialog opens, after the arguments are gone.
        return [chosen, action](juce::Component& dialog) {
            auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
            ASSERT_NE(browser, nullptr);
            // The browser completes a bare file name with its root, so the folder is set first.
            browser->setRoot(chosen.getParentDirectory());
            browser->setFileName(chosen.getFileName());
            ModalScript::clickButton(dialog, action);
        };
    }
};

TEST_F(GuiEditorLayoutFilesTest, ExportedLayoutImportsAndExportsAgainByteIdentical)
{
    ASSERT_NE(addFromMenu("Label", { 10, 10 }), nullptr);
    rowOf<juce::TextPropertyComponent>("title")->setText(juce::String::fromUTF8("Grüße"));
    overlay().select(nullptr);
    auto* knob = addFromMenu("Custom Knob", { 100, 10 });
    ASSERT_NE(knob, nullptr);
    const auto stripFile = writePng("strip.png", 32, 96);
    ASSERT_TRUE(rowOf<CImageProperty>("image")->chooseImage(stripFile));
    // As after reopening the project: controls read back hold every property
    // a written layout gives them, so from now on the text is stable.
    editor->reloadLayout();

    const std::string stored = instrument.layoutText;
    ASSERT_TRUE(xmlRow().exportTo(file("first.xml")));
    const auto first = TempFolder::read(files.native("first.xml"));
    EXPECT_EQ(std::string(first.begin(), first.end()), panel().layoutText());
    EXPECT_EQ(instrument.layoutText, stored) << "the unchanged panel is written, not stored";

    // Into a fresh instrument: the same panel comes back, and goes out unchanged.
    instrument.layoutText = "<player/>";
    editor->reloadLayout();
    ASSERT_TRUE(panel().controls.isEmpty());
    ASSERT_TRUE(xmlRow().importFrom(file("first.xml")));
    EXPECT_EQ(panel().controls.size(), 14); // the twelve of a new instrument and the two added
    EXPECT_EQ(panel().labels.getLast()->getText(), juce::String::fromUTF8("Grüße"));
    EXPECT_NE(dynamic_cast<CKnob*>(panel().knobs.getLast()), nullptr);
    EXPECT_EQ(panel().images.size(), 1);
    ASSERT_TRUE(xmlRow().exportTo(file("second.xml")));
    EXPECT_EQ(TempFolder::read(files.native("second.xml")), first);

    ASSERT_TRUE(edits->undo()); // the import is one step
    EXPECT_EQ(instrument.layoutText, "<player/>");
    EXPECT_TRUE(panel().controls.isEmpty());
}

TEST_F(GuiEditorLayoutFilesTest, ImportAndExportButtonsWorkThroughTheirChoosers)
{
    ASSERT_NE(addFromMenu("Combo Box", { 10, 10 }), nullptr);
    const auto target = file("panel.xml");
    ModalScript script;
    script.then(chooseFile(target, "Save"));
    ModalScript::clickButton(*row("XML"), "Export");
    // The file may be written some time after the click, so messages are pumped until it appears.
    // At 30 ms a turn, 100 turns give up after about three seconds.
    for (int i = 0; i < 100 && !target.existsAsFile(); ++i)
        pump();
    ASSERT_TRUE(script.done());
    ASSERT_TRUE(target.existsAsFile());
    EXPECT_EQ(target.loadFileAsString().toStdString(), instrument.layoutText);

    // Exporting over an existing file asks first.
    overlay().select(nullptr);
    ASSERT_NE(addFromMenu("Label", { 100, 10 }), nullptr);
    script.then(chooseFile(target, "Save")).then(ModalScript::click("Overwrite"));
    ModalScript::clickButton(*row("XML"), "Export");
    // The target exists already, so its presence proves nothing here; the wait is for both dialogs
    // to be answered, and one more pump lets the write finish.
    for (int i = 0; i < 100 && !script.done(); ++i)
        pump();
    ASSERT_TRUE(script.done());
    pump();
    EXPECT_EQ(target.loadFileAsString().toStdString(), instrument.layoutText);
    EXPECT_EQ(storedControlNames().back(), "label");

    const auto exported = instrument.layoutText;
    instrument.layoutText = "<player/>";
    editor->reloadLayout();
    script.then(chooseFile(target, "Open"));
    ModalScript::clickButton(*row("XML"), "Import");
    // The reload emptied the panel, so the first control to show up marks the import.
    for (int i = 0; i < 100 && panel().controls.isEmpty(); ++i)
        pump();
    ASSERT_TRUE(script.done());
    EXPECT_EQ(instrument.layoutText, exported);
    EXPECT_EQ(panel().combos.size(), 1);
}

TEST_F(GuiEditorLayoutFilesTest, BrokenImportShowsLayoutMessagesAndTheEditorStaysUsable)
{
    struct Case
    {
        const char* text;
        const char* title;
        const char* message; // null: the parser's own words
    };
    // The first text breaks off inside a tag and fails to parse; the second is well formed but has
    // the wrong root element.
    const Case cases[] = {
        { "<player><label x=\"1\"", "Layout XML Format Error", nullptr },
        { "<panel width=\"10\"/>", "Vorla Sampler Player", "No Player Node found" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        files.write("broken.xml", std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
        // True here says that the file was read, even though its layout is unusable; a missing
        // file gives false.
        ASSERT_TRUE(xmlRow().importFrom(file("broken.xml")));
        const auto shown = playertest::takeShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, c.title);
        if (c.message != nullptr)
            EXPECT_EQ(shown[0].text, c.message);
        else
            EXPECT_TRUE(shown[0].text.isNotEmpty());
        EXPECT_EQ(instrument.layoutText, c.text); // kept as imported
        EXPECT_TRUE(panel().controls.isEmpty());
        EXPECT_EQ(editor->getPropertyPanel().getSectionNames(), juce::StringArray({ "Player", "Selected None" }));

        // Still usable: a control added now makes a valid layout of it, once
        // the user agrees to replace the stored text.
        ModalScript script;
        script.then(chooseItem("Knob")).then(ModalScript::click("Replace"));
        rightClick({ 20, 20 });
        EXPECT_TRUE(script.done());
        // The knob stands alone: replacing the text brings back none of a new instrument's twelve
        // controls.
        EXPECT_EQ(storedControlNames(), std::vector<std::string>({ "knob" }));
        EXPECT_TRUE(playertest::takeShownMessages().empty());
    }
    EXPECT_FALSE(xmlRow().importFrom(file("missing.xml"))); // nothing changes
    EXPECT_EQ(storedControlNames(), std::vector<std::string>({ "knob" }));
    // Takes whatever the failed import reported, so that it is not left for a later caller.
    playertest::takeShownMessages();
}
} // namespace
