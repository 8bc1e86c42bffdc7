// An instrument built from a WAV file as a new user builds one: a group of
// its own, the file added and mapped, a value changed and undone, saved,
// the editor quit and started again, and the project found in the recent
// files and on disk as it was made.
#include "e2e/ScreenText.h"
#include "e2e/SoundJudgement.h"
#include "e2e/ToneFiles.h"
#include "e2e/UserSession.h"

namespace
{
constexpr int toneRootKey = 69;
constexpr int holdMs = 700;

double tonePitch(int key, int rootKey = toneRootKey)
{
    return noteFrequency(key, rootKey, tone_files::toneFrequency);
}

class BuildInstrumentTest : public UserSession
{
protected:
    // The sample table's first row: its root-note box, in the content.
    juce::Point<int> rootNoteBox() { return { 10 + 30 + 200 + 200 - 15, 88 + 28 + 17 }; }

    void setRootNote(int key)
    {
        clickInContent(rootNoteBox());
        x.tap("ctrl+a");
        x.type(std::to_string(key));
        x.tap("Return");
    }

    // Opens an entry of the File menu by the text it shows.
    bool openFromFileMenu(const juce::String& entry)
    {
        clickInContent({ 18, -11 });
        std::optional<juce::Rectangle<int>> where;
        const auto area = juce::Rectangle<int>(contentArea().getX(), contentArea().getY(), 400, 400);
        waitFor([&] { return (where = screen_text::find(x.captureScreen().getClippedImage(area), entry)).has_value(); },
                10000, 500);
        screenshotScreen("file-menu");
        if (!where)
        {
            x.tap("Escape");
            return false;
        }
        x.click(area.getPosition() + where->getCentre());
        return true;
    }
};
} // namespace

TEST_F(BuildInstrumentTest, AddMapChangeUndoSaveQuitReopenAndCompare)
{
    const auto samples = workFolder.getChildFile("Samples");
    ASSERT_TRUE(tone_files::writeTone(samples.getChildFile("tone.wav"), toneRootKey));
    const auto project = workFolder.getChildFile("Built.vx2");

    startEditor();
    ASSERT_NE(mainWindow("^Untitled - Vorla Sampler Editor$").id, 0u);
    pressInMain("F2"); // Add Group
    pressInMain("F3"); // Add Samples
    ASSERT_TRUE(chooseInFileChooser("^Add Samples$", samples.getChildFile("tone.wav"), true));
    const auto mapping = x.waitForWindow("^Sample Mapping$");
    ASSERT_NE(mapping.id, 0u) << "no mapping question";
    ASSERT_TRUE(answer(mapping, "Return"));

    // The new group plays what was added to it, at once, on the screen's
    // keys and on the computer's.
    EXPECT_TRUE(soundedAt(hear(playScreenKey(60, holdMs), holdMs), tonePitch(60))) << "the new group is silent";
    EXPECT_TRUE(soundedAt(hear(playComputerKey("z", holdMs), holdMs), tonePitch(48))) << "z after adding";

    // A changed root key is heard, and undone it is heard no more.
    setRootNote(57);
    EXPECT_TRUE(soundedAt(hear(playScreenKey(60, holdMs), holdMs), tonePitch(60, 57))) << "after the change";
    pressInMain("ctrl+z");
    EXPECT_TRUE(soundedAt(hear(playScreenKey(60, holdMs), holdMs), tonePitch(60))) << "after undo";

    pressInMain("ctrl+s");
    ASSERT_TRUE(chooseInFileChooser("^Save Instrument", project));
    ASSERT_TRUE(waitFor([&] { return project.existsAsFile(); })) << "nothing was saved";
    ASSERT_NE(mainWindow("^Built - Vorla Sampler Editor$").id, 0u);
    ASSERT_TRUE(quitEditor()) << "the editor did not end (did it ask to save again?)";

    // On disk: the added group with the sample at its first root key.
    const auto info = projectInfo(project);
    const auto* groups = info["groups"].getArray();
    ASSERT_NE(groups, nullptr) << juce::JSON::toString(info);
    ASSERT_EQ(groups->size(), 2);
    const auto* added = groups->getReference(1)["samples"].getArray();
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->size(), 1);
    EXPECT_EQ(static_cast<int>(added->getReference(0)["rootKey"]), toneRootKey);
    EXPECT_TRUE(added->getReference(0)["loaded"]);
    EXPECT_TRUE(added->getReference(0)["storedPath"].toString().contains("tone.wav"));

    // Started again: the saved project is a recent file, and plays as saved.
    startEditor();
    ASSERT_NE(mainWindow("^Untitled - Vorla Sampler Editor$").id, 0u);
    if (!openFromFileMenu("Built"))
    {
        ADD_FAILURE() << "the saved project is not among the recent files";
        killEditor();
        startEditor({ { project.getFullPathName().toStdString() }, true, {} });
    }
    ASSERT_NE(mainWindow("^Built - Vorla Sampler Editor$").id, 0u) << "the project did not open again";
    EXPECT_TRUE(soundedAt(hear(playScreenKey(60, holdMs), holdMs), tonePitch(60))) << "after reopening";
    killEditor();
}
