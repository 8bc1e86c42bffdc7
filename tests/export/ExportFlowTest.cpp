#include "ExportFixture.h"

#include "export/ExportSettings.h"
#include "model/PlayerIdentity.h"
#include "TestLocations.h"

using ExportFlowTest = ExportFixture;

TEST_F(ExportFlowTest, TheDialogShowsItsControlsAndFollowsTheToggle)
{
    CExportDlg dialog;
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    struct Child
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
        juce::String text;
    };
    const Child children[] = {
        { &dialog.playerToggle, { 0, 0, 300, 20 }, "Generate player plug-in with the instrument" },
        { &dialog.settingsGroup, { 0, 30, 300, 170 }, "Player Settings" },
        { &dialog.typeLabel, { 10, 20, 100, 20 }, "Plug-in Type:" },
        { &dialog.typeBox, { 110, 20, 180, 22 }, "VST3 for Linux" },
        { &dialog.nameLabel, { 10, 80, 100, 20 }, "Plug-in Name:" },
        { &dialog.nameEditor, { 110, 80, 180, 22 }, "MySound" },
        { &dialog.vendorLabel, { 10, 110, 100, 20 }, "Vendor Name:" },
        { &dialog.vendorEditor, { 110, 110, 180, 22 }, "Tessaly" },
    };
    for (const auto& child : children)
    {
        EXPECT_EQ(child.component->getBounds(), child.bounds) << child.text;
        juce::String shown;
        if (auto* button = dynamic_cast<juce::Button*>(child.component))
            shown = button->getButtonText();
        else if (auto* group = dynamic_cast<juce::GroupComponent*>(child.component))
            shown = group->getText();
        else if (auto* label = dynamic_cast<juce::Label*>(child.component))
            shown = label->getText();
        else if (auto* box = dynamic_cast<juce::ComboBox*>(child.component))
            shown = box->getText();
        else if (auto* editor = dynamic_cast<juce::TextEditor*>(child.component))
            shown = editor->getText();
        EXPECT_EQ(shown, child.text);
    }
    EXPECT_TRUE(dialog.playerToggle.getToggleState());
    EXPECT_EQ(dialog.typeBox.getNumItems(), 6);
    EXPECT_EQ(dialog.typeBox.getItemText(0), "VST3 for Windows");
    EXPECT_EQ(dialog.typeBox.getItemId(3), PlayerTypes::linuxVst3);
    EXPECT_EQ(dialog.typeBox.getItemText(4), "LV2 for Linux");
    EXPECT_EQ(dialog.typeBox.getItemId(5), PlayerTypes::linuxLv2AndVst3);

    dialog.nameEditor.setText({});
    dialog.nameEditor.insertTextAtCaret("A name of more than sixteen characters");
    EXPECT_EQ(dialog.nameEditor.getText(), "A name of more t");

    dialog.playerToggle.triggerClick();
    pumpMessages();
    EXPECT_FALSE(dialog.playerToggle.getToggleState());
    EXPECT_FALSE(dialog.settingsGroup.isEnabled());
    EXPECT_FALSE(dialog.typeBox.isEnabled());
    dialog.playerToggle.triggerClick();
    pumpMessages();
    EXPECT_TRUE(dialog.typeBox.isEnabled());
}

TEST_F(ExportFlowTest, TheDialogStartsFromTheInstrumentAndTheStoredSettings)
{
    openInstrument("A long instrument name");
    instrument().vendor = "Vendor with a long name";

    // No settings yet: the player goes with it, as this system's type.
    ModalScript first;
    // Both names are longer than the 16 characters the fields take, so the dialog has to cut them:
    // "A long instrument name" becomes "A long instrumen".
    first.then(exportWith(
        [](CExportDlg& dialog)
        {
            EXPECT_TRUE(dialog.playerToggle.getToggleState());
            EXPECT_TRUE(dialog.settingsGroup.isEnabled());
            EXPECT_EQ(dialog.typeBox.getSelectedId(), PlayerTypes::linuxVst3);
            EXPECT_EQ(dialog.nameEditor.getText(), "A long instrumen");
            EXPECT_EQ(dialog.vendorEditor.getText(), "Vendor with a lo");
        },
        "Cancel"));
    mainComponent().exportInstrument();
    // The expectations above run only if the dialog opens. Without this check a dialog that never
    // appeared would let the test pass.
    EXPECT_TRUE(first.done());
    // A cancelled dialog stores nothing.
    EXPECT_FALSE(mainComponent().getAppSettings().containsKey(ExportSettings::playerType));

    // Both values differ from what the dialog showed without settings, so seeing them in the
    // second dialog proves they were read back.
    mainComponent().getAppSettings().setValue(ExportSettings::playerType, PlayerTypes::macAudioUnit);
    mainComponent().getAppSettings().setValue(ExportSettings::includePlayer, false);
    ModalScript second;
    second.then(exportWith(
        [](CExportDlg& dialog)
        {
            EXPECT_FALSE(dialog.playerToggle.getToggleState());
            EXPECT_FALSE(dialog.settingsGroup.isEnabled());
            EXPECT_EQ(dialog.typeBox.getSelectedId(), PlayerTypes::macAudioUnit);
        },
        "Cancel"));
    mainComponent().exportInstrument();
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(exportedFiles().isEmpty());
}

TEST_F(ExportFlowTest, WithoutThePlayerOnlyTheInstrumentFileIsWritten)
{
    openInstrument();
    writeWindowsPlayer(0x200);
    ModalScript script;
    // The toggle starts on, so one click leaves the player out. The type stays the Linux one,
    // whose bundle is not in the player folder, so an export that still wanted a player would stop
    // with a message instead of writing the file.
    script.then(exportWith([](CExportDlg& dialog) { dialog.playerToggle.triggerClick(); }))
        .then(chooseFile("Drums"));
    mainComponent().exportInstrument();
    EXPECT_TRUE(script.done());
    // The suggestion is made from the instrument's name, while the file takes the name typed in
    // the chooser, with the extension added.
    EXPECT_EQ(suggested.getFileName(), "Strings.vxn");
    waitForTask();

    EXPECT_EQ(exportedFiles(), juce::StringArray("Drums.vxn"));
    EXPECT_TRUE(isInstrumentFile(exportFolder().getChildFile("Drums.vxn")));
    auto& settings = mainComponent().getAppSettings();
    EXPECT_EQ(settings.getValue(ExportSettings::exportFolder), exportFolder().getFullPathName());
    // The default passed is the opposite of the expected value, so a setting that was never stored
    // fails here.
    EXPECT_FALSE(settings.getBoolValue(ExportSettings::includePlayer, true));
    EXPECT_EQ(settings.getIntValue(ExportSettings::playerType), PlayerTypes::linuxVst3);
    // The end of the export is said, with where the file went.
    auto* done = open_alerts::waitFor(2000);
    // The box is opened after the task has ended, so it is waited for. No player was written,
    // hence the empty second path in the message.
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*done),
              CMainComponent::exportDoneMessage(exportFolder().getChildFile("Drums.vxn").getFullPathName(), {}));
    open_alerts::closeAll();
}

TEST_F(ExportFlowTest, EachPlayerTypeLaysOutItsFiles)
{
    struct Case
    {
        int type;
        juce::String chosen;
        juce::String suggestedName;
        juce::String instrumentFile;
        juce::StringArray files;
    };
    const Case cases[] = {
        { PlayerTypes::windowsVst3, "Drums.dll", "Drum Kit.dll", "Drums.dll.instruments/Drums.dll.vxn",
          { "Drums.dll.instruments", "Drums.dll.instruments/Drums.dll.vxn", "Drums.dll.vst3" } },
        { PlayerTypes::macVst3, "Drums", "Drum Kit.vst3", "Drums.instruments/Drums.vxn",
          { "Drums.instruments", "Drums.instruments/Drums.vxn", "Drums.vst3", "Drums.vst3/Contents",
            "Drums.vst3/Contents/MacOS", "Drums.vst3/Contents/MacOS/ZPK.so", "Drums.vst3/Contents/Resources",
            "Drums.vst3/Contents/Resources/moduleinfo.json" } },
        { PlayerTypes::macAudioUnit, "Drums.component", "Drum Kit.component", "Drums.instruments/Drums.vxn",
          { "Drums.component", "Drums.component/Contents", "Drums.component/Contents/MacOS",
            "Drums.component/Contents/MacOS/ZPK.so", "Drums.component/Contents/Resources",
            "Drums.component/Contents/Resources/moduleinfo.json", "Drums.instruments",
            "Drums.instruments/Drums.vxn" } },
        { PlayerTypes::linuxVst3, "Drums", "Drum Kit.vst3", "Drums.instruments/Drums.vxn",
          { "Drums.instruments", "Drums.instruments/Drums.vxn", "Drums.vst3", "Drums.vst3/Contents",
            "Drums.vst3/Contents/Resources", "Drums.vst3/Contents/Resources/moduleinfo.json",
            "Drums.vst3/Contents/Resources/player-identity.xml", "Drums.vst3/Contents/x86_64-linux",
            "Drums.vst3/Contents/x86_64-linux/Drums.so" } },
        { PlayerTypes::linuxLv2, "Drums", "Drum Kit.lv2", "Drums.instruments/Drums.vxn",
          { "Drums.instruments", "Drums.instruments/Drums.vxn", "Drums.lv2", "Drums.lv2/manifest.ttl",
            "Drums.lv2/player-identity.xml", "Drums.lv2/player.so", "Drums.lv2/player.ttl" } },
        // Both copies share the one instrument folder.
        { PlayerTypes::linuxLv2AndVst3, "Drums.vst3", "Drum Kit.vst3", "Drums.instruments/Drums.vxn",
          { "Drums.instruments", "Drums.instruments/Drums.vxn", "Drums.lv2", "Drums.lv2/manifest.ttl",
            "Drums.lv2/player-identity.xml", "Drums.lv2/player.so", "Drums.lv2/player.ttl", "Drums.vst3",
            "Drums.vst3/Contents", "Drums.vst3/Contents/Resources", "Drums.vst3/Contents/Resources/moduleinfo.json",
            "Drums.vst3/Contents/Resources/player-identity.xml", "Drums.vst3/Contents/x86_64-linux",
            "Drums.vst3/Contents/x86_64-linux/Drums.so" } },
    };
    openInstrument();
    writeWindowsPlayer(0x200);
    writeBundle(PlayerTypes::macPlayerBundle, "MacOS");
    writeBundle(PlayerTypes::linuxPlayerBundle, PlayerBundle::binaryFolder(juce::File("/b")).getFileName());
    ASSERT_TRUE(PlayerBundle::binaryFile(playerFolder().getChildFile(PlayerTypes::linuxLv2PlayerBundle))
                    .create()
                    .wasOk());

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(exportFolder().deleteRecursively() && exportFolder().createDirectory());
        ModalScript script;
        script
            .then(exportWith(
                [&c](CExportDlg& dialog)
                {
                    dialog.typeBox.setSelectedId(c.type);
                    dialog.nameEditor.setText("Drum Kit");
                    dialog.vendorEditor.setText("Maker");
                }))
            .then(chooseFile(c.chosen));
        mainComponent().exportInstrument();
        EXPECT_TRUE(script.done());
        waitForTask();
        EXPECT_EQ(suggested.getFileName(), c.suggestedName);
        EXPECT_EQ(exportedFiles(), c.files);
        const auto instrumentFile = exportFolder().getChildFile(c.instrumentFile);
        EXPECT_TRUE(isInstrumentFile(instrumentFile)) << instrumentFile.getFullPathName();
        EXPECT_EQ(mainComponent().getAppSettings().getIntValue(ExportSettings::playerType), c.type);
        open_alerts::waitFor(2000); // the end of the export is said
        open_alerts::closeAll();
    }

    // The Linux copies carry the names they are known by.
    for (const auto* copy : { "Drums.vst3", "Drums.lv2" })
    {
        const auto identity = PlayerBundle::readIdentity(exportFolder().getChildFile(copy));
        ASSERT_TRUE(identity.has_value()) << copy;
        EXPECT_EQ(identity->name, "Drum Kit");
        EXPECT_EQ(identity->vendor, "Maker");
    }
}

TEST_F(ExportFlowTest, TheWindowsPlayerIsStampedEvenWhenShorterThanItsFields)
{
    openInstrument();
    // The order matters: the full-sized player goes first, and the second round then finds its
    // Kit.vst3 and has to answer the overwrite question. At 0x58 = 88 bytes the file ends 10 bytes
    // after the stamp begins at 0x4E = 78.
    for (const size_t size : { size_t(0x200), size_t(0x58) })
    {
        SCOPED_TRACE(size);
        writeWindowsPlayer(size);
        ModalScript script;
        script
            .then(exportWith(
                [](CExportDlg& dialog)
                {
                    dialog.typeBox.setSelectedId(PlayerTypes::windowsVst3);
                    dialog.nameEditor.setText("Drum Kit");
                    dialog.vendorEditor.setText("Maker");
                }))
            .then(chooseFile("Kit"));
        if (size != 0x200) // the first export's player is there now
            script.then(ModalScript::click("Overwrite"));
        mainComponent().exportInstrument();
        waitForTask();
        open_alerts::waitFor(2000); // the end of the export is said
        open_alerts::closeAll();
        juce::MemoryBlock bytes;
        ASSERT_TRUE(exportFolder().getChildFile("Kit.vst3").loadFileAsData(bytes));
        // The stamp overwrites bytes in place and must not lengthen the file, even where its text
        // runs past the end.
        ASSERT_EQ(bytes.getSize(), size);
        const std::string text(static_cast<const char*>(bytes.getData()), size);
        for (size_t i = 0; i < 0x4E; ++i)
            ASSERT_EQ(text[i], 'a' + static_cast<char>(i % 26)) << i; // the copy of the player, unchanged
        // The stamped text is 4 + 8 + 9 + 5 + 12 = 38 characters, with the vendor starting 21
        // after 0x4E. In the short file only the first 10 fit: four spaces and "Drum K".
        if (size == 0x200)
            EXPECT_EQ(text.substr(0x4E, 38), std::string("    Drum Kit") + std::string(9, ' ') + "Maker" + std::string(12, ' '));
        else
            EXPECT_EQ(text.substr(0x4E), "    Drum K");
        EXPECT_TRUE(isInstrumentFile(exportFolder().getChildFile("Kit.instruments/Kit.vxn")));
    }
}

TEST_F(ExportFlowTest, AMissingPlayerIsReportedAndNoInstrumentFileWritten)
{
    openInstrument();
    for (const int type :
         { PlayerTypes::windowsVst3, PlayerTypes::macVst3, PlayerTypes::macAudioUnit, PlayerTypes::linuxVst3 })
    {
        SCOPED_TRACE(type);
        ModalScript script;
        // Nothing was put into the player folder, so every type fails. The third step answers the
        // message box and keeps its text in seen.
        script.then(exportWith([type](CExportDlg& dialog) { dialog.typeBox.setSelectedId(type); }))
            .then(chooseFile("Drums"))
            .then(script.record(ModalScript::click("OK")));
        mainComponent().exportInstrument();
        EXPECT_TRUE(script.done());
        ASSERT_EQ(script.seen.size(), 1);
        EXPECT_EQ(script.seen[0], "Vorla Sampler Editor. Cannot find Vorla Sampler Player");
        // The player is looked for before any task starts. That is why no instrument file can be
        // left behind without its player.
        EXPECT_FALSE(mainComponent().isTaskRunning());
        EXPECT_TRUE(exportedFiles().isEmpty());
        // The choices are kept all the same.
        EXPECT_EQ(mainComponent().getAppSettings().getIntValue(ExportSettings::playerType), type);
    }
}

TEST_F(ExportFlowTest, AFailedWriteIsReportedAndLeavesTheEarlierFile)
{
    openInstrument();
    const auto target = exportFolder().getChildFile("Drums.vxn");
    // Puts a file in the way, which adds the overwrite question to the script and gives the failed
    // export something to destroy.
    ASSERT_TRUE(target.replaceWithText("an earlier export"));
    // A vendor longer than a reader accepts cannot be written.
    instrument().vendor = std::string(2000, 'v');

    ModalScript script;
    script.then(exportWith([](CExportDlg& dialog) { dialog.playerToggle.triggerClick(); }))
        .then(chooseFile("Drums.vxn"))
        .then(ModalScript::click("Overwrite"));
    mainComponent().exportInstrument();
    EXPECT_TRUE(script.done());
    // Agreeing to overwrite has only started the task. The failure comes later, from inside it.
    ASSERT_TRUE(mainComponent().isTaskRunning());

    // The first script is used up by now, so the error box needs one of its own, and it must be
    // ready before the task is waited for.
    ModalScript report;
    report.then(report.record(ModalScript::click("OK")));
    waitForTask();
    // The box may open a little after the task ends. The count keeps a report that never comes
    // from hanging the test.
    for (int i = 0; i < 40 && !report.done(); ++i)
        pumpMessages();
    ASSERT_EQ(report.seen.size(), 1);
    EXPECT_TRUE(report.seen[0].startsWith("Vorla Sampler Editor. Unable to export instrument file")) << report.seen[0];
    // Writing straight into the target would have lost this text. The list below also shows that
    // no partly written file stays beside it.
    EXPECT_EQ(target.loadFileAsString(), "an earlier export");
    EXPECT_EQ(exportedFiles(), juce::StringArray("Drums.vxn"));
}

TEST_F(ExportFlowTest, TheLinuxPlayerBuiltBesideTheEditorIsCopiedAsAPluginOfItsOwn)
{
    const auto builtFolder = juce::File(VORLA_EDITOR_PATH).getParentDirectory();
    const auto built = builtFolder.getChildFile(PlayerTypes::linuxPlayerBundle);
    ASSERT_TRUE(PlayerBundle::binaryFile(built).existsAsFile()) << "the player is built beside the editor";

    openInstrument("Cello");
    // Has to follow openInstrument, which sets the folder of fake players itself.
    mainComponent().setPlayerFolder(builtFolder);
    ModalScript script;
    // Only the vendor is typed; the name stays the instrument's, "Cello", and the type is this
    // system's.
    script.then(exportWith([](CExportDlg& dialog) { dialog.vendorEditor.setText("Maker"); }))
        .then(chooseFile("Cello Solo"));
    mainComponent().exportInstrument();
    EXPECT_TRUE(script.done());
    waitForTask();

    const auto copy = exportFolder().getChildFile("Cello Solo.vst3");
    const auto library = PlayerBundle::binaryFile(copy);
    EXPECT_EQ(library.getFileName(), "Cello Solo.so");
    // The names are not written into the library, unlike the Windows player, so its bytes must
    // equal the built one's. The file name "Cello Solo" names bundle and library, while the
    // identity keeps "Cello" from the dialog.
    EXPECT_TRUE(library.hasIdenticalContentTo(PlayerBundle::binaryFile(built)));
    EXPECT_EQ(PlayerBundle::identityOf(copy), (PlayerIdentity { "Cello", "Maker" }));
    EXPECT_FALSE(PlayerBundle::readIdentity(built).has_value()); // the built player stays as it was
    EXPECT_TRUE(isInstrumentFile(exportFolder().getChildFile("Cello Solo.instruments/Cello Solo.vxn")));
}

// The plug-in name typed in the dialog names the player; the dialog is gone
// while the chooser shows; the end says where the instrument and player went.
TEST_F(ExportFlowTest, ThePluginNameIsSuggestedTheDialogClosesFirstAndTheEndIsSaid)
{
    openInstrument();
    writeBundle(PlayerTypes::linuxPlayerBundle, PlayerBundle::binaryFolder(juce::File("/b")).getFileName());
    ASSERT_TRUE(PlayerBundle::binaryFile(playerFolder().getChildFile(PlayerTypes::linuxLv2PlayerBundle))
                    .create()
                    .wasOk());
    bool dialogShownBehindChooser = true;
    ModalScript script;
    script
        .then(exportWith(
            [](CExportDlg& dialog)
            {
                dialog.typeBox.setSelectedId(PlayerTypes::linuxVst3);
                dialog.nameEditor.setText("Drum Kit");
            }))
        .then(
            [this, &dialogShownBehindChooser](juce::Component& chooser)
            {
                dialogShownBehindChooser = open_alerts::find() != nullptr;
                chooseFile("Kit")(chooser);
            });
    mainComponent().exportInstrument();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(suggested.getFileName(), "Drum Kit.vst3");
    EXPECT_FALSE(dialogShownBehindChooser);
    waitForTask();

    auto* done = open_alerts::waitFor(2000);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(open_alerts::messageOf(*done),
              CMainComponent::exportDoneMessage(exportFolder().getChildFile("Kit.instruments/Kit.vxn").getFullPathName(),
                                                exportFolder().getChildFile("Kit.vst3").getFullPathName()));
    open_alerts::closeAll();
}

// The chooser's own check sees the name before the extension is added; the
// file that will really be written is asked about, and kept on "Cancel".
TEST_F(ExportFlowTest, AnExistingFileThatTheExportWouldReplaceIsAskedAbout)
{
    struct Case
    {
        const char* name;
        bool withPlayer;
        const char* existing; // below the export folder
    };
    const Case cases[] = { { "InstrumentFileAlone", false, "Drums.vxn" }, { "LinuxPlayer", true, "Drums.vst3" } };
    openInstrument();
    writeBundle(PlayerTypes::linuxPlayerBundle, PlayerBundle::binaryFolder(juce::File("/b")).getFileName());
    ASSERT_TRUE(PlayerBundle::binaryFile(playerFolder().getChildFile(PlayerTypes::linuxLv2PlayerBundle))
                    .create()
                    .wasOk());
    for (const auto& c : cases)
        for (const auto* answer : { "Cancel", "Overwrite" })
        {
            SCOPED_TRACE(juce::String(c.name) + " " + answer);
            ASSERT_TRUE(exportFolder().deleteRecursively() && exportFolder().createDirectory());
            const auto existing = exportFolder().getChildFile(c.existing);
            ASSERT_TRUE(existing.replaceWithText("an earlier export"));
            ModalScript script;
            script
                .then(exportWith(
                    [&c](CExportDlg& dialog)
                    {
                        dialog.playerToggle.setToggleState(c.withPlayer, juce::sendNotificationSync);
                        dialog.typeBox.setSelectedId(PlayerTypes::linuxVst3);
                    }))
                .then(chooseFile("Drums"))
                .then(script.record(ModalScript::click(answer)));
            mainComponent().exportInstrument();
            EXPECT_TRUE(script.done());
            ASSERT_EQ(script.seen.size(), 1);
            EXPECT_TRUE(script.seen[0].contains(existing.getFullPathName())) << script.seen[0];
            waitForTask();
            open_alerts::waitFor(2000); // the end of the export is said
            open_alerts::closeAll();
            const bool replaced = juce::String(answer) == "Overwrite";
            const bool kept = existing.existsAsFile() && existing.loadFileAsString() == "an earlier export";
            EXPECT_EQ(kept, !replaced);
        }
}
