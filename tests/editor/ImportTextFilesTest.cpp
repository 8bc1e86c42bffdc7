// "Import SFZ or DecentSampler..." appends the file's zones as unsaved
// changes and shows what it left out in a report the user can copy.
#include "DocumentFixture.h"
#include "editor/CImportReportView.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"

using ImportTextFilesTest = DocumentFixture;

namespace
{
// Answers the open chooser with this file.
ModalScript::Step openFile(const juce::File& file)
{
    // The chooser opens after openFile has returned, so the step keeps its own copy of the file; a
    // captured reference would point at a temporary that is gone by then.
    return [file](juce::Component& dialog)
    {
        auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
        ASSERT_NE(browser, nullptr);
        // The browser resolves the typed name against its root, so the root has to be the folder
        // of the file.
        browser->setRoot(file.getParentDirectory());
        browser->setFileName(file.getFileName());
        ModalScript::clickButton(dialog, "Open");
    };
}
} // namespace

// In both cases the first zone imports whole and the second carries one setting the import leaves
// out. The note must name the line of that second zone: 2 in the SFZ text, 5 in the preset, where
// three opening tags and the first sample come before it.
TEST_F(ImportTextFilesTest, TheMenuCommandImportsAndShowsTheReport)
{
    const struct
    {
        const char* file;
        std::string text;
        const char* note;
    } cases[] = {
        { "kit.sfz", "<region> sample=snare.wav key=38\n<region> sample=snare.wav key=40 ampeg_hold=1\n",
          "kit.sfz:2: opcode ignored: ampeg_hold" },
        { "kit.dspreset",
          "<DecentSampler>\n<groups>\n<group>\n<sample path=\"snare.wav\" loNote=\"38\" hiNote=\"38\"/>\n"
          "<sample path=\"snare.wav\" loNote=\"40\" hiNote=\"40\" curve=\"2\"/>\n</group></groups></DecentSampler>\n",
          "kit.dspreset:5: attribute curve of <sample> ignored" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Each case needs a window of its own: the count below is one group at the start plus one
        // imported, and a second import into the same instrument would make three.
        openWindow();
        writeSample("snare.wav");
        files.write(c.file, std::vector<uint8_t>(c.text.begin(), c.text.end()));

        ModalScript script;
        script.then(openFile(juce::File(files.native(c.file))));
        mainComponent().performCommand(EditorCommands::importSfzOrPreset);
        waitForTask();
        ASSERT_EQ(instrument().groups.size(), 2u);
        EXPECT_EQ(instrument().groups[1]->samples.size(), 2u);
        EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 2);
        EXPECT_TRUE(mainComponent().isModified());

        auto* window = mainComponent().getImportReportWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isShowing());
        EXPECT_EQ(window->getName(), "Import Report");
        auto* view = dynamic_cast<CImportReportView*>(window->getContentComponent());
        ASSERT_NE(view, nullptr);
        const juce::TextEditor& notes = view->getNotes();
        EXPECT_TRUE(notes.getText().contains(c.note)) << notes.getText();
        EXPECT_TRUE(notes.isReadOnly());
        EXPECT_TRUE(notes.isMultiLine());
        // Selectable as a whole, so the user can copy every note.
        auto& editable = const_cast<juce::TextEditor&>(notes);
        // getNotes gives a const reference and selectAll moves the selection, hence the cast.
        editable.selectAll();
        EXPECT_EQ(editable.getHighlightedText(), notes.getText());
    }
}

// The first line is a valid zone, the second lacks its closing bracket. The group count of one at
// the end shows that the valid line was not kept either.
TEST_F(ImportTextFilesTest, ABadFileIsReportedByLineAndChangesNothing)
{
    openWindow();
    const std::string text = "<region> sample=a.wav\n<region sample=b.wav\n";
    files.write("bad.sfz", std::vector<uint8_t>(text.begin(), text.end()));
    ModalScript script;
    script.then(script.record(ModalScript::click("OK")));
    // Called directly, the import opens no chooser, so the one dialog seen is the error message.
    mainComponent().importTextFile(juce::File(files.native("bad.sfz")));
    waitForTask();
    ASSERT_EQ(script.seen.size(), 1);
    EXPECT_TRUE(script.seen[0].contains("Unable to import this file")) << script.seen[0];
    EXPECT_TRUE(script.seen[0].contains("bad.sfz:2: header without its closing")) << script.seen[0];
    EXPECT_EQ(instrument().groups.size(), 1u);
    EXPECT_FALSE(mainComponent().isModified());
    EXPECT_EQ(mainComponent().getImportReportWindow(), nullptr);
}
