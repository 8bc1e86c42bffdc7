// "Export As SFZ..." and "Export As DecentSampler..." write the instrument,
// its samples and a fidelity report into a chosen folder in the background,
// then show the report; a folder that would replace an input is refused.
#include "DocumentFixture.h"
#include "editor/CImportReportView.h"
#include "editor/EditorCommands.h"

using ExportFormatsTest = DocumentFixture;

namespace
{
// Answers the folder chooser with folder.
ModalScript::Step chooseFolder(const juce::File& folder)
{
    return [folder](juce::Component& dialog)
    {
        auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
        ASSERT_NE(browser, nullptr);
        browser->setRoot(folder);
        ModalScript::clickButton(dialog, "Open");
    };
}

juce::String textOf(const juce::File& file)
{
    return file.loadFileAsString();
}
} // namespace

TEST_F(ExportFormatsTest, TheMenuCommandsWriteTheFolderAndShowTheReport)
{
    const struct
    {
        int command;
        const char* file;
        const char* answer; // the samples question
        const char* names;  // how the file names the first sample
    } cases[] = {
        { EditorCommands::exportSfz, "Strings.sfz", "Copy Samples", "sample=g0s0.wav" },
        { EditorCommands::exportDecentPreset, "Strings.dspreset", "Refer to Samples", "path=\"../g0s0.wav\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        openWindow();
        const auto project = writeProject("Strings.vx2", 2, 2);
        mainComponent().openDocument(project);
        waitForTask();
        const juce::File folder(files.native(std::string("out-") + c.file));
        ASSERT_TRUE(folder.createDirectory());

        ModalScript script;
        script.then(chooseFolder(folder));
        script.then(ModalScript::click(c.answer));
        mainComponent().performCommand(c.command);
        waitForTask();

        const juce::File written = folder.getChildFile(c.file);
        ASSERT_TRUE(written.existsAsFile());
        EXPECT_TRUE(textOf(written).contains(c.names)) << textOf(written);
        EXPECT_EQ(folder.getChildFile("g0s0.wav").existsAsFile(), juce::String(c.answer) == "Copy Samples");
        const juce::String report = textOf(folder.getChildFile("Fidelity Report.txt"));
        EXPECT_FALSE(mainComponent().isModified());

        auto* window = mainComponent().getExportReportWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isShowing());
        EXPECT_EQ(window->getName(), "Export Report");
        auto* view = dynamic_cast<CImportReportView*>(window->getContentComponent());
        ASSERT_NE(view, nullptr);
        const juce::String notes = view->getNotes().getText();
        EXPECT_TRUE(notes.isNotEmpty());
        // The window shows the notes the file beside the export holds.
        for (const auto& line : juce::StringArray::fromLines(notes.trimEnd()))
            EXPECT_TRUE(report.contains(line)) << line;
    }
}

TEST_F(ExportFormatsTest, AFolderThatWouldReplaceASampleIsRefused)
{
    openWindow();
    const auto project = writeProject("Strings.vx2", 1, 2);
    mainComponent().openDocument(project);
    waitForTask();
    const juce::File sample(files.native("g0s0.wav"));
    const juce::MemoryBlock before = [&] { juce::MemoryBlock b; sample.loadFileAsData(b); return b; }();

    ModalScript script;
    script.then(script.record(ModalScript::click("OK")));
    mainComponent().exportAsFormat(TaskMode::exportSfz, sample.getParentDirectory(), false);
    waitForTask();
    ASSERT_EQ(script.seen.size(), 1);
    EXPECT_TRUE(script.seen[0].contains("Unable to export")) << script.seen[0];
    EXPECT_TRUE(script.seen[0].contains("would replace")) << script.seen[0];
    juce::MemoryBlock after;
    sample.loadFileAsData(after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(sample.getParentDirectory().getChildFile("Strings.sfz").exists());
    EXPECT_EQ(mainComponent().getExportReportWindow(), nullptr);
}
