#pragma once

#include "../editor/DocumentFixture.h"
#include "../editor/OpenAlerts.h"
#include "export/CExportDlg.h"
#include "export/PlayerTypes.h"

#include <functional>

// An editor with a small instrument loaded, a folder to export into and a
// folder standing in for the executable's, where the player files lie.
class ExportFixture : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        ASSERT_TRUE(playerFolder().createDirectory());
        ASSERT_TRUE(exportFolder().createDirectory());
    }

    // An export that ended says so in a box of its own, which must not reach
    // the next test.
    void TearDown() override
    {
        open_alerts::waitFor(mainComponentExists() ? 500 : 0);
        open_alerts::closeAll();
        DocumentFixture::TearDown();
    }

    bool mainComponentExists() const { return window != nullptr; }

    void openInstrument(const std::string& name = "Strings")
    {
        const auto project = writeProject("source.vx2", 1, 2, name);
        openWindow();
        mainComponent().setPlayerFolder(playerFolder());
        mainComponent().openDocument(project);
        waitForTask();
        ASSERT_EQ(instrument().groups.front()->samples.size(), 2u);
    }

    juce::File playerFolder() const { return juce::File(files.native("bin")); }
    juce::File exportFolder() const { return juce::File(files.native("out")); }

    // A fake Windows player of size bytes.
    void writeWindowsPlayer(size_t size) const
    {
        juce::MemoryBlock bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(playerFolder().getChildFile(PlayerTypes::windowsPlayerFile).replaceWithData(bytes.getData(), size));
    }

    // A fake bundle with a library and a resource.
    void writeBundle(const juce::String& bundleName, const juce::String& libraryFolder) const
    {
        const auto bundle = playerFolder().getChildFile(bundleName);
        const auto library = bundle.getChildFile("Contents").getChildFile(libraryFolder).getChildFile(
            bundle.getFileNameWithoutExtension() + ".so");
        ASSERT_TRUE(library.getParentDirectory().createDirectory());
        ASSERT_TRUE(library.replaceWithText("library"));
        ASSERT_TRUE(bundle.getChildFile("Contents/Resources/moduleinfo.json").create());
    }

    // Answers the export dialog: the test sets it up, then "Export".
    static ModalScript::Step exportWith(std::function<void(CExportDlg&)> setUp, juce::String answer = "Export")
    {
        return [setUp, answer](juce::Component& dialog)
        {
            EXPECT_EQ(dialog.getName(), "Export Instrument");
            auto* content = ModalScript::findChild<CExportDlg>(dialog);
            ASSERT_NE(content, nullptr);
            setUp(*content);
            ModalScript::clickButton(dialog, answer);
        };
    }

    // Answers the file chooser with this name in the export folder; the name
    // the chooser suggested is kept in suggested.
    ModalScript::Step chooseFile(const juce::String& name)
    {
        return [this, name](juce::Component& dialog)
        {
            EXPECT_EQ(dialog.getName(), "Export Instrument");
            auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
            ASSERT_NE(browser, nullptr);
            suggested = browser->getSelectedFile(0);
            browser->setRoot(exportFolder());
            browser->setFileName(name);
            ModalScript::clickButton(dialog, "Save");
        };
    }

    // Every file below the export folder, relative to it, sorted.
    juce::StringArray exportedFiles() const
    {
        juce::StringArray names;
        for (const auto& file : exportFolder().findChildFiles(juce::File::findFilesAndDirectories, true))
            names.add(file.getRelativePathFrom(exportFolder()));
        names.sort(false);
        return names;
    }

    // Magic, version and the embedded flag of an instrument file.
    static bool isInstrumentFile(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        return file.loadFileAsData(bytes) && bytes.getSize() > 9 && bytes.toString().startsWith("VXN ") &&
               bytes[8] == 1;
    }

    juce::File suggested;
};
