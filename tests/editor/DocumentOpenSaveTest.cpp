#include "DocumentFixture.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "editor/RecoveryCopy.h"
#include "XInput.h"
#include "XMapState.h"
#include "model/VXNReader.h"

using DocumentOpenSaveTest = DocumentFixture;

namespace
{

// Asks the window for the command's state as a menu would. A fresh ApplicationCommandInfo has no
// flags set, so a command the window does not fill in also counts as active.
bool commandActive(CMainWindow& window, int id)
{
    juce::ApplicationCommandInfo info(id);
    window.getCommandInfo(id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}
} // namespace

TEST_F(DocumentOpenSaveTest, OpeningShowsTheOverlayThenTheDocumentWithItsTitle)
{
    const auto project = writeProject("Piano.vx2", 2, 3);
    auto& window = openWindow();
    auto& main = mainComponent();

    main.openDocument(project);
    // These checks come before any message is pumped, so they see the state openDocument() leaves
    // on return: task running, overlay over the whole client area, document commands off.
    EXPECT_TRUE(main.isTaskRunning());
    EXPECT_TRUE(main.isOverlayShowing());
    EXPECT_EQ(main.getLoadingOverlay().getBounds(), main.getLocalBounds());
    EXPECT_FALSE(commandActive(window, EditorCommands::newDocument));
    EXPECT_FALSE(commandActive(window, EditorCommands::save));
    EXPECT_FALSE(commandActive(window, EditorCommands::addSamples));
    // A command that does not touch the document stays active, which shows that the task disables
    // chosen commands and not the whole set.
    EXPECT_TRUE(commandActive(window, EditorCommands::about));
    // A second start while the first runs is refused.
    EXPECT_FALSE(main.startTask(TaskMode::loadProject, project));
    pumpMessages();
    DocumentFixture::keepScreenshot(main, "loading-overlay");

    waitForTask();
    EXPECT_FALSE(main.isOverlayShowing());
    EXPECT_TRUE(commandActive(window, EditorCommands::newDocument));
    EXPECT_EQ(window.getName(), "Piano - Vorla Sampler Editor");
    EXPECT_EQ(main.getDocumentPath(), juce::String(project));
    EXPECT_FALSE(main.isModified());
    // The project was written with 2 groups of 3 samples, and the tab bar has a tab for each
    // group.
    ASSERT_EQ(instrument().groups.size(), 2u);
    EXPECT_EQ(instrument().groups[0]->samples.size(), 3u);
    EXPECT_EQ(main.getTabbar().getNumTabs(), 2);
    EXPECT_EQ(main.getRecentFiles().getFile(0).getFullPathName(), juce::String(project));
}

TEST_F(DocumentOpenSaveTest, ProgressReachesTheOverlayWithTheSamplePath)
{
    // Forty samples make the load long enough for the short slices below to catch it midway.
    const auto project = writeProject("Many.vx2", 1, 40);
    openWindow();
    auto& overlay = mainComponent().getLoadingOverlay();
    mainComponent().openDocument(project);
    // No message has been handled yet, so the overlay still holds its starting value of -1.0.
    EXPECT_EQ(overlay.getProgress(), -1.0);

    juce::StringArray hints;
    double lastProgress = -1.0;
    // Runs its own loop instead of waitForTask() because the overlay has to be read between slices
    // of about 2 ms, while the load is still going on.
    for (int i = 0; i < 400 && mainComponent().isTaskRunning(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        hints.addIfNotAlreadyThere(overlay.getHintText());
        // Keeps the highest value seen, so a later drop cannot hide the progress. Starting from
        // -1.0, the check for more than 0.5 passes only if real progress arrived.
        lastProgress = juce::jmax(lastProgress, overlay.getProgress());
    }
    EXPECT_GT(lastProgress, 0.5);
    EXPECT_TRUE(overlay.getHintText().startsWith("Loading Sample\n")) << overlay.getHintText();
    EXPECT_TRUE(overlay.getHintText().contains(".wav"));
}

TEST_F(DocumentOpenSaveTest, FailedOpensLeaveAUsableDocument)
{
    const auto damaged = files.native("Damaged.vx2");
    files.write("Damaged.vx2", { 'V', 'X', 'N', ' ', 1, 0 });
    const auto piano = writeProject("Piano.vx2", 3, 1);

    struct Case
    {
        std::string path;
        int groupsAfter;
        const char* titleAfter;
    };
    // A file that cannot be opened leaves the document as it was; a damaged
    // one leaves a new instrument.
    for (const auto& c : { Case { files.native("absent.vx2"), 3, "Piano - Vorla Sampler Editor" },
                           Case { damaged, 1, "Untitled - Vorla Sampler Editor" } })
    {
        SCOPED_TRACE(c.path);
        openWindow();
        mainComponent().openDocument(piano);
        waitForTask();

        ModalScript script;
        script.then(script.record(ModalScript::click("OK")));
        mainComponent().openDocument(c.path);
        waitForTask();
        EXPECT_EQ(script.seen, juce::StringArray("Vorla Sampler Editor. Unable to load this vx2 file."));
        EXPECT_EQ((int)instrument().groups.size(), c.groupsAfter);
        EXPECT_EQ(window->getName(), c.titleAfter);
        EXPECT_NE(selection().currentGroup(), nullptr);
        EXPECT_EQ(mainComponent().getRecentFiles().getFile(0).getFullPathName(), juce::String(piano));
        if (c.groupsAfter == 1)
        {
            EXPECT_EQ(instrument().groups.front()->name, "Default Group");
        }
        closeWindow();
    }
}

TEST_F(DocumentOpenSaveTest, SaveWritesTheProjectAndClearsModifiedOnlyWhenItWorked)
{
    openWindow();
    auto& main = mainComponent();
    main.addUntitledGroup();
    ASSERT_TRUE(main.isModified());

    const auto target = files.native("Saved.vx2");
    main.saveDocumentTo(target);
    EXPECT_TRUE(main.isOverlayShowing());
    waitForTask();
    EXPECT_FALSE(main.isModified());
    EXPECT_EQ(window->getName(), "Saved - Vorla Sampler Editor");
    // Reads the file back into a separate instrument, so the count comes from the disk and not
    // from memory: the default group plus the added one makes 2.
    MInstrument reread;
    ASSERT_TRUE(readVXN(reread, fromNativePath(target)));
    EXPECT_EQ(reread.groups.size(), 2u);

    // A folder that does not exist cannot hold the file.
    main.addUntitledGroup();
    ModalScript script;
    script.then(script.record(ModalScript::click("OK")));
    main.saveDocumentTo(files.native("no-such-folder/Lost.vx2"));
    waitForTask();
    // The message gives the system's reason under the fixed first line.
    ASSERT_EQ(script.seen.size(), 1);
    EXPECT_TRUE(script.seen[0].startsWith("Vorla Sampler Editor. Unable to save project file\n")) << script.seen[0];
    EXPECT_TRUE(script.seen[0].contains("No such file or directory")) << script.seen[0];
    // The group added before the failed save is still unsaved, so the modified mark has to survive
    // the error.
    EXPECT_TRUE(main.isModified());
}

TEST_F(DocumentOpenSaveTest, SavePromptAnswersDecideWhatNewDoes)
{
    const auto target = files.native("Kept.vx2");
    // Every round starts with 2 groups, the default one and an added one. "Don't Save" goes on to
    // the new instrument with 1 group. "Save" writes the file and clears the modified mark, but
    // keeps the document.
    struct Case
    {
        const char* answer;
        size_t groupsAfterNew; // 2: New did not happen
        bool modifiedAfter;
        bool fileWritten;
    };
    for (const auto& c : { Case { "Cancel", 2, true, false }, Case { "Don't Save", 1, false, false },
                           Case { "Save", 2, false, true } })
    {
        SCOPED_TRACE(c.answer);
        // The rounds share one target, so it is removed first; otherwise a file from another round
        // could pass for one written here.
        juce::File(target).deleteFile();
        openWindow();
        auto& main = mainComponent();
        main.addUntitledGroup();
        // With a path set, Save can write at once; an untitled document would ask for a name
        // first.
        main.setDocumentPath(target);

        ModalScript script;
        script.then(script.record(ModalScript::click(c.answer)));
        main.newDocument();
        // When no task is running this just pumps messages once, so the same line serves the
        // answers that start no save.
        waitForTask();
        EXPECT_EQ(script.seen,
                  juce::StringArray("Vorla Sampler Editor. Do you want to save current instrument?"));
        EXPECT_EQ(instrument().groups.size(), c.groupsAfterNew);
        EXPECT_EQ(main.isModified(), c.modifiedAfter);
        EXPECT_EQ(juce::File(target).existsAsFile(), c.fileWritten);
        closeWindow();
    }
}

TEST_F(DocumentOpenSaveTest, SaveAtQuitQuitsWithoutOverlayOnlyWhenTheWriteWorked)
{
    openWindow();
    auto& main = mainComponent();
    int quits = 0;
    // Counts the quits instead of ending the test program.
    main.setQuitHandler([&quits] { ++quits; });
    main.addUntitledGroup();

    // The write fails: no quit, the document stays modified.
    main.setDocumentPath(files.native("missing-folder/Q.vx2"));
    ModalScript failing;
    // The first click answers the save question, the second closes the error message that follows
    // the failed write.
    failing.then(ModalScript::click("Save")).then(ModalScript::click("OK"));
    // True comes back although the write is going to fail: the result means that quitting must
    // wait, not that the save worked. The quit itself arrives later through the handler.
    EXPECT_TRUE(main.askToSave(true));
    EXPECT_FALSE(main.isOverlayShowing());
    waitForTask();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(main.isModified());

    main.setDocumentPath(files.native("Q.vx2"));
    ModalScript working;
    working.then(ModalScript::click("Save"));
    EXPECT_TRUE(main.askToSave(true));
    // saveDocumentTo() shows the overlay for an ordinary save; a save on the way out does not.
    EXPECT_FALSE(main.isOverlayShowing());
    waitForTask();
    // The count covers both attempts, so exactly 1 also shows that the failed one left no second
    // quit behind.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(juce::File(files.native("Q.vx2")).existsAsFile());
}

TEST_F(DocumentOpenSaveTest, SaveAsAbandonedInItsChooserDuringQuitDoesNotQuitLater)
{
    openWindow();
    auto& main = mainComponent();
    int quits = 0;
    main.setQuitHandler([&quits] { ++quits; });
    main.addUntitledGroup(); // untitled: Save asks for a name

    ModalScript script;
    script.then(ModalScript::click("Save")).then(ModalScript::click("Cancel"));
    EXPECT_TRUE(main.askToSave(true)); // the quit is abandoned
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(main.isTaskRunning());

    // This later save is the probe. Had the abandoned request stayed pending, a successful write
    // would now call the quit handler, as it does in the test above, and quits would be 1.
    main.saveDocumentTo(files.native("Later.vx2"));
    waitForTask();
    EXPECT_EQ(quits, 0);
}

TEST_F(DocumentOpenSaveTest, LoadAsksTheUserForAMissingSampleFolder)
{
    // One group of two samples gives the files g0s0.wav and g0s1.wav, the names moved below. The
    // project still refers to their old place.
    const auto project = writeProject("Moved.vx2", 1, 2);
    // The samples move to another folder after the save.
    const juce::File moved(files.native("moved"));
    ASSERT_TRUE(moved.createDirectory());
    for (const auto* name : { "g0s0.wav", "g0s1.wav" })
        ASSERT_TRUE(juce::File(files.native(name)).moveFileTo(moved.getChildFile(name)));

    openWindow();
    ModalScript script;
    juce::StringArray titles;
    script.then(
        [moved, &titles](juce::Component& dialog)
        {
            titles.add(dialog.getName());
            auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
            ASSERT_NE(browser, nullptr);
            browser->setRoot(moved);
            auto* choose = ModalScript::findButton(dialog, "Open");
            ASSERT_NE(choose, nullptr);
            choose->triggerClick();
        });
    mainComponent().openDocument(project);
    waitForTask();

    // A single title proves that the question came once, for g0s0.wav, and was not repeated for
    // g0s1.wav.
    EXPECT_EQ(titles, juce::StringArray("Locate Sample Folder for g0s0.wav"));
    // The folder chosen for the first sample finds the second without asking.
    ASSERT_EQ(instrument().groups.front()->samples.size(), 2u);
    for (const auto& sample : instrument().groups.front()->samples)
        EXPECT_TRUE(sample->loaded);
    // The chosen folder is also kept in the settings.
    EXPECT_EQ(mainComponent().getAppSettings().getValue("missing folder"), moved.getFullPathName());
}

TEST_F(DocumentOpenSaveTest, PreferencesAndPlayerGuiEditorStartHiddenUntilTheirCommands)
{
    openWindow();
    int visibleWindows = 0;
    auto& desktop = juce::Desktop::getInstance();
    // Counts what JUCE itself believes to be visible; the X server is asked separately below.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->isVisible())
            ++visibleWindows;
    EXPECT_EQ(visibleWindows, 1); // the main window only

    // The X server decides what is on the screen: neither window is mapped
    // there, with the window manager's answers in, until its command.
    waitForWindowManager();
    // Both windows are checked before either command runs, so showing one cannot affect the check
    // of the other. They already exist as X windows and are merely unmapped.
    for (const auto& [command, title] : { std::pair { EditorCommands::preferences, "Preference" },
                                          std::pair { EditorCommands::playerGuiEditor, "Player GUI Editor" } })
    {
        auto* hidden = x_map_state::windowNamed(title);
        ASSERT_NE(hidden, nullptr) << title;
        EXPECT_EQ(x_map_state::of(*hidden), IsUnmapped) << title;
        EXPECT_EQ(x_map_state::of(*window), IsViewable);
    }
    for (const auto& [command, title] : { std::pair { EditorCommands::preferences, "Preference" },
                                          std::pair { EditorCommands::playerGuiEditor, "Player GUI Editor" } })
    {
        mainComponent().performCommand(command);
        pumpMessages();
        bool shown = false;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            shown = shown || (desktop.getComponent(i)->getName() == title && desktop.getComponent(i)->isShowing());
        EXPECT_TRUE(shown) << title;
        auto* shownWindow = x_map_state::windowNamed(title);
        ASSERT_NE(shownWindow, nullptr);
        // Mapping goes through the X server and the window manager, so the window may become
        // viewable some time after JUCE reports it as showing; hence the wait.
        EXPECT_TRUE(XInput::waitUntil([&] { return x_map_state::of(*shownWindow) == IsViewable; })) << title;
    }
}

namespace
{
// Answers a save chooser with this file name typed in this folder.
ModalScript::Step saveAsIn(const juce::File& folder, const juce::String& name)
{
    // Folder and name are captured by value because the step runs later, when the chooser opens
    // and this function has long returned.
    return [folder, name](juce::Component& dialog)
    {
        auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
        ASSERT_NE(browser, nullptr);
        browser->setRoot(folder);
        browser->setFileName(name);
        ModalScript::clickButton(dialog, "Save");
    };
}
} // namespace

// "Strings" typed in the chooser is written as Strings.vx2: an existing
// Strings.vx2 is asked about, and kept on "Cancel".
TEST_F(DocumentOpenSaveTest, SaveAsAsksBeforeReplacingTheFileWithTheAddedExtension)
{
    const juce::File existing(files.native("Strings.vx2"));
    for (const auto* answer : { "Cancel", "Overwrite" })
    {
        SCOPED_TRACE(answer);
        // Puts the known text back in every round; whether it is still there afterwards tells if
        // the file was replaced.
        ASSERT_TRUE(existing.replaceWithText("an earlier project"));
        openWindow();
        ModalScript script;
        // Only the second dialog is recorded, so script.seen holds just the question about
        // replacing the file.
        script.then(saveAsIn(existing.getParentDirectory(), "Strings")).then(script.record(ModalScript::click(answer)));
        mainComponent().saveDocument(true);
        EXPECT_TRUE(script.done());
        waitForTask();
        ASSERT_EQ(script.seen.size(), 1);
        // The name typed was "Strings", so finding the full path with .vx2 in the question shows
        // that the extension was added before the check for an existing file.
        EXPECT_TRUE(script.seen[0].contains(existing.getFullPathName())) << script.seen[0];
        const bool replaced = juce::String(answer) == "Overwrite";
        // Compares two truths: after "Cancel" the old text must remain, after "Overwrite" it must
        // be gone.
        EXPECT_EQ(existing.loadFileAsString() == "an earlier project", !replaced);
        // A cancelled save leaves the document untitled, with an empty path.
        EXPECT_EQ(mainComponent().getDocumentPath().isNotEmpty(), replaced);
        closeWindow();
    }
}

// A project saved (never opened) joins the recent files, and the list is on
// disk as soon as it changes: a run that never closes keeps it.
TEST_F(DocumentOpenSaveTest, SavedAndOpenedProjectsAreRecentFilesOnDiskAtOnce)
{
    const auto opened = writeProject("Opened.vx2", 1, 1);
    const juce::File savedAs(files.native("SavedAs.vx2"));
    openWindow();
    auto& main = mainComponent();

    main.openDocument(opened);
    waitForTask();
    EXPECT_EQ(AppSettings::existingRecentFiles(*readSettings()), juce::StringArray(opened));

    ModalScript script;
    script.then(saveAsIn(savedAs.getParentDirectory(), "SavedAs"));
    main.saveDocument(true);
    waitForTask();
    EXPECT_TRUE(script.done());
    // The newest project comes first: SavedAs was saved after Opened was loaded.
    EXPECT_EQ(AppSettings::existingRecentFiles(*readSettings()),
              juce::StringArray(savedAs.getFullPathName(), juce::String(opened)));

    // A plain Save of a file not in the list adds it as well.
    const juce::File saved(files.native("Saved.vx2"));
    main.saveDocumentTo(saved.getFullPathName());
    waitForTask();
    EXPECT_EQ(AppSettings::existingRecentFiles(*readSettings())[0], saved.getFullPathName());
}

// Each run starts with its own words, whatever the last run showed; sample
// paths appear as native absolute paths.
TEST_F(DocumentOpenSaveTest, EachTaskStartsWithItsOwnTextAndShowsNativePaths)
{
    const auto project = writeProject("Piano.vx2", 1, 10);
    openWindow();
    auto& main = mainComponent();
    auto& overlay = main.getLoadingOverlay();

    main.openDocument(project);
    // Read before any message is handled, so this is the text the task starts with and not one
    // from a sample.
    EXPECT_EQ(overlay.getHintText(), "Opening\n" + juce::String(project));
    juce::StringArray hints;
    while (main.isTaskRunning())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        hints.addIfNotAlreadyThere(overlay.getHintText());
    }
    // The task has already ended here, so this pumps the messages that are still waiting.
    waitForTask();
    bool sawSample = false;
    for (const auto& hint : hints)
    {
        EXPECT_FALSE(hint.containsChar('\\')) << hint;
        if (hint.startsWith("Loading Sample\n"))
        {
            sawSample = true;
            // Everything after the first line break is the path, which must lead to a real file as
            // it is shown.
            const juce::File shown(hint.fromFirstOccurrenceOf("\n", false, false));
            EXPECT_TRUE(shown.existsAsFile()) << hint;
        }
    }
    // Without this the loop above would also pass if no sample hint had ever been caught.
    EXPECT_TRUE(sawSample);

    const auto target = files.native("Copy.vx2");
    main.saveDocumentTo(target);
    // The overlay last showed the texts of the load, so this proves that the save sets its own
    // from the start.
    EXPECT_EQ(overlay.getHintText(), "Saving\n" + juce::String(target));
    waitForTask();
}
