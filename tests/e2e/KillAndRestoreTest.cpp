// The editor killed with SIGKILL while it holds unsaved changes: the next
// start offers them back, and the projects of the killed run are still in
// the recent files.
#include "e2e/ScreenText.h"
#include "e2e/UserSession.h"

namespace
{
class KillAndRestoreTest : public UserSession
{
protected:
    juce::File copyOfDemo(const juce::String& name)
    {
        const auto folder = workFolder.getChildFile(name);
        EXPECT_TRUE(demoProject().getParentDirectory().copyDirectoryTo(folder));
        const auto project = folder.getChildFile(name + ".vx2");
        EXPECT_TRUE(folder.getChildFile("Demo.vx2").moveFileTo(project));
        return project;
    }

    int groupsOnDisk(const juce::File& project)
    {
        const auto info = projectInfo(project);
        const auto* groups = info["groups"].getArray();
        return groups == nullptr ? -1 : groups->size();
    }

    // The File menu as the user opens it, read off the screen.
    juce::String fileMenuText()
    {
        clickInContent({ 18, -11 }); // "File" in the menu bar
        juce::String text;
        waitFor(
            [&] {
                text = screen_text::read(x.captureScreen().getClippedImage(
                    contentArea().withSize(400, contentArea().getHeight())));
                return text.contains("Exit");
            },
            20000, 500);
        screenshotScreen("file-menu");
        x.tap("Escape");
        return text;
    }
};
} // namespace

TEST_F(KillAndRestoreTest, TheNextStartOffersTheChangesAndKeepsTheRecentFiles)
{
    const auto song = copyOfDemo("Song");
    const auto groupsBefore = groupsOnDisk(song);
    ASSERT_GT(groupsBefore, 0);

    startEditor({ { song.getFullPathName().toStdString() }, true, {} });
    ASSERT_NE(mainWindow("^Song - Vorla Sampler Editor$").id, 0u);
    pressInMain("F2"); // Add Group: an unsaved change
    // The copy lies beside the settings (wherever this version keeps them).
    ASSERT_TRUE(waitFor([&] {
        // Each running editor keeps its copy under a name of its own.
        for (const auto& folder : { settingsFolder(), oldSettingsFolder() })
            if (!folder.findChildFiles(juce::File::findFiles, false, "recovery*.vx2").isEmpty())
                return true;
        return false;
    })) << "no recovery copy was written after the change";
    killEditor();
    EXPECT_EQ(groupsOnDisk(song), groupsBefore) << "the project itself changed";

    // The offer, then the restored changes under the project's own name.
    startEditor();
    const auto offer = waitForEditorMessage(60000);
    ASSERT_NE(offer.id, 0u) << "the next start did not offer the changes";
    const auto offerText = textOf(offer, "Song");
    EXPECT_TRUE(screen_text::shows(offerText, "Song")) << "the offer does not name the project: " << offerText;
    ASSERT_TRUE(answer(offer, "Return"));
    ASSERT_NE(mainWindow("^Song - Vorla Sampler Editor$").id, 0u) << "the changes were not restored";
    pressInMain("ctrl+s");
    EXPECT_TRUE(waitFor([&] { return groupsOnDisk(song) == groupsBefore + 1; }))
        << "the restored change did not reach the project";

    // The project opened in the killed run is in the recent files.
    const auto menu = fileMenuText();
    EXPECT_TRUE(menu.contains("Song")) << "File menu: " << menu;
    killEditor();
}
