#include "DocumentFixture.h"
#include "editor/CTabbar.h"
#include "editor/RecoveryCopy.h"
#include "files/MSoundFile.h"
#include "model/VXNReader.h"
#include "support/ExsBuilder.h"

using AddDeleteSamplesTest = DocumentFixture;

namespace
{

using Mapping = std::array<int, 5>; // key low, key high, velocity low, velocity high, root key
} // namespace

TEST_F(AddDeleteSamplesTest, MappingDialogSpreadsTheFilesAsAsked)
{
    struct Case
    {
        const char* what;
        int files;
        int key; // -1: none
        int kLo, kHi, vLo, vHi;
        bool spreadKeys, spreadVelocities;
        std::vector<Mapping> expected;
    };
    const std::vector<Case> cases {
        { "four files over keys 36-96", 4, -1, 36, 96, 0, 127, true, false,
          { { 36, 50, 0, 127, 43 }, { 51, 65, 0, 127, 58 }, { 66, 80, 0, 127, 73 }, { 81, 95, 0, 127, 88 } } },
        { "three velocity layers", 3, -1, 0, 127, 0, 127, false, true,
          { { 0, 127, 0, 41, 63 }, { 0, 127, 42, 83, 63 }, { 0, 127, 84, 127, 63 } } },
        { "two files dropped at key 60", 2, 60, -1, -1, 0, 127, true, false,
          { { 60, 60, 0, 127, 60 }, { 60, 60, 0, 127, 60 } } },
        { "high key below low key", 1, -1, 70, 20, 90, 10, true, false, { { 70, 70, 90, 90, 70 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        openWindow();
        juce::StringArray paths;
        for (int i = 0; i < c.files; ++i)
            paths.add(writeSample(juce::String::formatted("s%d.wav", i).toStdString()));

        bool togglesEnabled = false;
        int keySliders[2] = {};
        ModalScript script;
        script.then(mapWith(
            [&](CSampleMapping& m)
            {
                togglesEnabled = m.spreadKeys().isEnabled() && m.spreadVelocities().isEnabled();
                keySliders[0] = (int)m.lowKey().getValue();
                keySliders[1] = (int)m.highKey().getValue();
                if (c.kLo >= 0)
                {
                    m.lowKey().setValue(c.kLo);
                    m.highKey().setValue(c.kHi);
                }
                m.lowVelocity().setValue(c.vLo);
                m.highVelocity().setValue(c.vHi);
                m.spreadKeys().setToggleState(c.spreadKeys, juce::sendNotification);
                m.spreadVelocities().setToggleState(c.spreadVelocities, juce::sendNotification);
            }));
        mainComponent().addSamples(c.key, &paths);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(togglesEnabled, c.files > 1);
        if (c.key >= 0)
        {
            EXPECT_EQ(keySliders[0], c.key);
            EXPECT_EQ(keySliders[1], c.key);
        }
        EXPECT_EQ(mappings(), c.expected);
        EXPECT_TRUE(mainComponent().isModified());
        // The group's one selected sample is the last one added.
        ASSERT_EQ(selection().samplesOf(*selection().currentGroup()).size(), 1u);
        EXPECT_EQ(selection().samplesOf(*selection().currentGroup())[0],
                  selection().currentGroup()->samples.back().get());
        // A high end raised to its low end shows in the dialog next time.
        EXPECT_GE(mainComponent().getSampleMappingContent().highKey().getValue(),
                  mainComponent().getSampleMappingContent().lowKey().getValue());
        closeWindow();
    }
}

TEST_F(AddDeleteSamplesTest, FileRootKeyWinsAndAnUnreadableFileIsReportedWhileTheOthersAreAdded)
{
    openWindow();
    // This file states its root key, 72, which has to survive the mapping although the middle of
    // its range 0-41 would be 20.
    const auto stated = writeSample("stated.wav", 72);
    // Only the start of a RIFF header, so the file exists but can't be loaded.
    files.write("broken.wav", { 'R', 'I', 'F', 'F', 0, 0 });
    const auto broken = files.native("broken.wav");
    const auto plain = writeSample("plain.wav");
    juce::StringArray paths { stated, broken, plain };

    ModalScript script;
    script.then(mapWith(
        [](CSampleMapping& m)
        {
            m.lowKey().setValue(0);
            m.highKey().setValue(127);
            m.spreadKeys().setToggleState(true, juce::sendNotification);
            m.spreadVelocities().setToggleState(false, juce::sendNotification);
        }));
    // The second step answers the report about the broken file, which comes after the mapping
    // dialog.
    script.then(script.record(ModalScript::click("OK")));
    mainComponent().addSamples(-1, &paths);

    // Only the second step records, so the list holds the report and nothing of the mapping
    // dialog.
    EXPECT_EQ(script.seen,
              juce::StringArray("Vorla Sampler Editor. Unable to load sample:\n" + juce::String(broken)));
    // Three files share the keys: 0-41, (42-83 not added), 84-125.
    EXPECT_EQ(mappings(), (std::vector<Mapping> { { 0, 41, 0, 127, 72 }, { 84, 125, 0, 127, 104 } }));
    EXPECT_EQ(mainComponent().getAppSettings().getValue("sample folder"),
              juce::File(plain).getParentDirectory().getFullPathName());
}

TEST_F(AddDeleteSamplesTest, SampleMappingDialogLooksAsDesigned)
{
    openWindow();
    const juce::StringArray paths { writeSample("a.wav"), writeSample("b.wav") };
    ModalScript script;
    script.then(
        [](juce::Component& dialog)
        {
            DocumentFixture::keepScreenshot(dialog, "sample-mapping-dialog");
            auto* content = ModalScript::findChild<CSampleMapping>(dialog);
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(content->getWidth(), 400);
            EXPECT_EQ(content->getHeight(), 100);
            EXPECT_TRUE(content->isShowing());
            EXPECT_TRUE(dialog.getDescription().contains("How do you want to arrange the samples?"));
            // Return is the OK button's key.
            dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
    mainComponent().addSamples(-1, &paths);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(selection().currentGroup()->samples.size(), 2u);
}

TEST_F(AddDeleteSamplesTest, DeletingASampleAsksFirstWhenTold)
{
    openWindow();
    const juce::StringArray paths { writeSample("kick.wav"), writeSample("snare.wav") };
    ModalScript mapping;
    mapping.then(mapWith([](CSampleMapping&) {}));
    mainComponent().addSamples(-1, &paths);
    auto& group = *selection().currentGroup();
    ASSERT_EQ(group.samples.size(), 2u);

    ModalScript cancel;
    cancel.then(cancel.record(ModalScript::click("Cancel")));
    mainComponent().deleteSample(group.samples[0].get(), true);
    EXPECT_EQ(cancel.seen, juce::StringArray("Vorla Sampler Editor. Are you sure to delete sample kick.wav ?"));
    EXPECT_EQ(group.samples.size(), 2u);

    ModalScript ok;
    ok.then(ModalScript::click("OK"));
    mainComponent().deleteSample(group.samples[0].get(), true);
    ASSERT_EQ(group.samples.size(), 1u);
    EXPECT_TRUE(juce::String(group.samples[0]->storedPath).endsWith("snare.wav")
                || juce::String(group.samples[0]->source->path()).endsWith("snare.wav"));

    // Without confirmation nothing is asked.
    mainComponent().deleteSample(group.samples[0].get(), false);
    EXPECT_TRUE(group.samples.empty());
    EXPECT_TRUE(selection().samplesOf(group).empty());
    EXPECT_TRUE(mainComponent().isModified());
}

TEST_F(AddDeleteSamplesTest, DeletingGroupsKeepsAtLeastOneAndTheRightCurrentGroup)
{
    openWindow();
    auto& main = mainComponent();
    main.addUntitledGroup();
    main.addUntitledGroup();
    ASSERT_EQ(instrument().groups.size(), 3u);
    EXPECT_EQ(selection().currentGroup(), instrument().groups[2].get()); // the new group's tab is current
    EXPECT_EQ(main.getTabbar().getCurrentTabIndex(), 2);

    ModalScript cancel;
    cancel.then(cancel.record(ModalScript::click("Cancel")));
    main.deleteGroup(instrument().groups[1].get());
    EXPECT_EQ(cancel.seen, juce::StringArray("Vorla Sampler Editor. Are you sure to delete group Untitled Group "
                                             "?\nAll samples in it will be deleted too."));
    EXPECT_EQ(instrument().groups.size(), 3u);

    // Not the current group: the current group stays.
    auto* current = selection().currentGroup();
    ModalScript first;
    first.then(ModalScript::click("OK"));
    main.deleteGroup(instrument().groups[1].get());
    EXPECT_EQ(instrument().groups.size(), 2u);
    EXPECT_EQ(selection().currentGroup(), current);

    // The current group: the first group becomes current.
    ModalScript second;
    second.then(ModalScript::click("OK"));
    main.deleteGroup(current);
    ASSERT_EQ(instrument().groups.size(), 1u);
    EXPECT_EQ(selection().currentGroup(), instrument().groups[0].get());
    EXPECT_EQ(main.getTabbar().getNumTabs(), 1);

    // The only group is kept.
    ModalScript last;
    last.then(ModalScript::click("OK"));
    main.deleteGroup(instrument().groups[0].get());
    EXPECT_EQ(instrument().groups.size(), 1u);
}

TEST_F(AddDeleteSamplesTest, ExsImportAppendsItsGroupsAsUnsavedChanges)
{
    openWindow();
    writeSample("aah.wav");
    ExsBuilder b(false);
    b.header("Choir", 1, 1, 1);
    b.zone(0, 60, 0, 0, 0, 48, 72, 0, 127, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    // The instrument names the folder where the sample really lies, so no search or question is
    // needed here.
    b.sample("aah.wav", juce::File(files.native("aah.wav")).getParentDirectory().getFullPathName().toRawUTF8());
    files.write("Choir.exs", b.bytes);

    mainComponent().importExsFile(juce::File(files.native("Choir.exs")));
    // The overlay shows while the import runs, and the groups may be checked only after
    // waitForTask.
    EXPECT_TRUE(mainComponent().isOverlayShowing());
    waitForTask();
    // The document's own empty group stays first and the imported one follows it.
    ASSERT_EQ(instrument().groups.size(), 2u);
    EXPECT_EQ(instrument().groups[1]->samples.size(), 1u);
    EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 2);
    EXPECT_TRUE(mainComponent().isModified());
    // An import adds to the open document without giving it a name, so the title stays "Untitled".
    EXPECT_EQ(window->getName(), "Untitled - Vorla Sampler Editor");
    EXPECT_EQ(mainComponent().getAppSettings().getValue("exs folder"),
              juce::File(files.native("Choir.exs")).getParentDirectory().getFullPathName());

    // A file that is not an EXS24 instrument.
    files.write("Bad.exs", { 1, 2, 3 });
    // Queued before the import starts, since the box may appear at any time until the task has
    // ended.
    ModalScript script;
    script.then(script.record(ModalScript::click("OK")));
    mainComponent().importExsFile(juce::File(files.native("Bad.exs")));
    waitForTask();
    EXPECT_EQ(script.seen, juce::StringArray("Vorla Sampler Editor. Unable to load this EXS24 sampler file"));
    // Still the two groups from before: a failed import adds nothing.
    EXPECT_EQ(instrument().groups.size(), 2u);
}

TEST_F(AddDeleteSamplesTest, UnsavedChangesReachTheRecoveryCopyUntilTheyAreSaved)
{
    openWindow();
    auto& main = mainComponent();
    const auto target = files.native("Doc.vx2");
    // Gives the document a path without writing the file, so that the recovery copy has a path to
    // record.
    main.setDocumentPath(target);
    EXPECT_FALSE(RecoveryCopy::exists());
    main.addUntitledGroup();
    // The copy is not written at once, so messages are pumped until it appears, for at most 100
    // rounds.
    for (int i = 0; i < 100 && !RecoveryCopy::exists(); ++i)
        pumpMessages();
    ASSERT_TRUE(RecoveryCopy::exists());
    EXPECT_EQ(RecoveryCopy::storedDocumentPath(), juce::String(target));
    // Reading the copy back as a project shows that it holds the change, the added second group,
    // and is not just an empty file.
    MInstrument copy;
    ASSERT_TRUE(readVXN(copy, fromNativePath(RecoveryCopy::projectFile().getFullPathName().toStdString())));
    EXPECT_EQ(copy.groups.size(), 2u);

    main.saveDocumentTo(target);
    waitForTask();
    // Once the save has ended there is nothing left to recover, so the copy has to be gone.
    EXPECT_FALSE(RecoveryCopy::exists());
}

namespace
{
// Choir.exs in folder: one zone playing sampleName from a folder of the
// author's machine that this one does not have.
juce::File writeForeignExs(const juce::File& folder, const char* sampleName)
{
    ExsBuilder b(false);
    b.header("Choir", 1, 1, 1);
    b.zone(0, 60, 0, 0, 0, 48, 72, 0, 127, 0, 0, 0, 0, 0, 0, 0);
    b.group(0, 0, 127, 1, 0, 0, 0, 0, 0, 127);
    b.sample(sampleName, "/Users/author/Music/Choir Samples");
    const auto exs = folder.getChildFile("Choir.exs");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the file.
    EXPECT_TRUE(exs.replaceWithData(b.bytes.data(), b.bytes.size()));
    return exs;
}
} // namespace

// Samples whose author's folder is not on this machine are looked for where
// they usually lie, next to the .exs file, before anyone is asked.
TEST_F(AddDeleteSamplesTest, ExsImportFindsSamplesNextToTheFileWithoutAsking)
{
    openWindow();
    // The empty name stands for the .exs file's own folder, the others for a folder below it. Each
    // round has an .exs folder of its own, so a sample from an earlier round can't be found by
    // mistake.
    for (const char* folder : { "", "Samples", "samples" })
    {
        SCOPED_TRACE(folder);
        const auto exsFolder = juce::File(files.native("exs-" + std::string(*folder ? folder : "beside")));
        const auto sampleFolder = *folder ? exsFolder.getChildFile(folder) : exsFolder;
        ASSERT_TRUE(sampleFolder.createDirectory());
        ASSERT_TRUE(juce::File(writeSample("aah.wav")).copyFileTo(sampleFolder.getChildFile("aah.wav")));
        const auto exs = writeForeignExs(exsFolder, "aah.wav");

        ModalScript script; // answers the questions that must not come
        // Should a question come after all, it is cancelled and its text recorded, and the check
        // below prints it.
        script.then(script.record(ModalScript::click("Cancel"))).then(script.record(ModalScript::click("Cancel")));
        // The rounds share one document and each adds a group, so the count is compared with the
        // one before this import.
        const auto groupsBefore = instrument().groups.size();
        mainComponent().importExsFile(exs);
        waitForTask();
        EXPECT_EQ(script.dialogsAnswered, 0) << script.seen.joinIntoString(" | ");
        ASSERT_EQ(instrument().groups.size(), groupsBefore + 1);
        ASSERT_EQ(instrument().groups.back()->samples.size(), 1u);
        // A sample entry alone does not prove that the file was found; it also has to be loaded.
        EXPECT_TRUE(instrument().groups.back()->samples.front()->loaded);
    }
}

// When they are nowhere near, the folder is asked for, starting beside the
// .exs file rather than in the last folder used.
TEST_F(AddDeleteSamplesTest, ExsImportAsksForTheSampleFolderStartingBesideTheFile)
{
    openWindow();
    const auto exsFolder = juce::File(files.native("exs-alone"));
    ASSERT_TRUE(exsFolder.createDirectory());
    // A remembered folder is set first, so that the chooser has something to prefer wrongly over
    // the .exs file's folder.
    mainComponent().getAppSettings().setValue("missing folder", juce::String(files.native("")));
    const auto exs = writeForeignExs(exsFolder, "gone.wav");

    juce::File startedIn;
    ModalScript script;
    script
        .then(
            [&startedIn](juce::Component& dialog)
            {
                auto* browser = ModalScript::findChild<juce::FileBrowserComponent>(dialog);
                ASSERT_NE(browser, nullptr);
                // Read before Cancel is clicked, because the browser belongs to the dialog that
                // the click closes.
                startedIn = browser->getRoot();
                ModalScript::clickButton(dialog, "Cancel");
            })
        .then(ModalScript::click("Cancel")); // the one sample, asked for on its own
    mainComponent().importExsFile(exs);
    waitForTask();
    // Both questions have to come: cancelling the folder leads to the one for the single sample.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(startedIn, exsFolder);
}
