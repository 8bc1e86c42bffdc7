// Auto-mapping from the "Sample Mapping" dialog as a user does it, clicking
// and typing through the X server: the preview, a corrected root key, and
// one undo step for everything.
#include "DocumentFixture.h"
#include "XInput.h"
#include "editor/CAutoMapOptions.h"
#include "editor/CAutoMapPreview.h"
#include "editor/CTabbar.h"
#include "support/PitchedTones.h"

namespace
{
class AutoMapDialogTest : public DocumentFixture
{
protected:
    // Piano notes named by note and layer, a hi-hat in two round-robin
    // takes, and a tone without a note in its name.
    juce::StringArray writeFolder()
    {
        ToneShape shape;
        shape.harmonics = 5;
        shape.decaySeconds = 0.7;
        shape.noiseLevel = 0.02;
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> contents {
            { "Piano_C3_v1.wav", monoWav(pitchedTone(frequencyOfNote(60), 0.6, 44100, shape)) },
            { "Piano_C3_v2.wav", monoWav(pitchedTone(frequencyOfNote(60), 0.6, 44100, shape)) },
            { "Piano_G3_v1.wav", monoWav(pitchedTone(frequencyOfNote(67), 0.6, 44100, shape)) },
            { "Hat_rr2.wav", monoWav(whiteNoise(0.2, 44100, 2)) },
            { "Hat_rr1.wav", monoWav(whiteNoise(0.2, 44100, 1)) },
            { "tone.wav", monoWav(pitchedTone(frequencyOfNote(55), 0.6, 44100, shape)) },
        };
        juce::StringArray paths;
        for (const auto& [name, bytes] : contents)
        {
            files.write(name, bytes);
            paths.add(files.native(name));
        }
        return paths;
    }

    void click(juce::Component& component, juce::Point<int> at)
    {
        x.press(component, at, 1);
        x.release(1);
    }

    // The "Sample Mapping" dialog with auto-map switched on by a click.
    ModalScript::Step chooseAutoMap()
    {
        return [this](juce::Component& dialog)
        {
            auto* options = ModalScript::findChild<CAutoMapOptions>(dialog);
            ASSERT_NE(options, nullptr);
            EXPECT_FALSE(options->octaves().isEnabled()); // only with auto-map on
            click(options->autoMap(), options->autoMap().getLocalBounds().getCentre());
            EXPECT_TRUE(XInput::waitUntil([&] { return options->isAutoMap(); }));
            EXPECT_TRUE(options->octaves().isEnabled());
            auto* ok = ModalScript::findButton(dialog, "OK");
            ASSERT_NE(ok, nullptr);
            click(*ok, ok->getLocalBounds().getCentre());
        };
    }

    CDocumentEdits& edits() { return mainComponent().getDocumentEdits(); }

    // Opens the window, adds the folder with auto-map chosen, and answers the
    // preview with atPreview.
    void addFolderWithAutoMap(ModalScript::Step atPreview)
    {
        ASSERT_TRUE(x.isAvailable());
        openWindow();
        waitForWindowManager();
        const auto paths = writeFolder();
        ModalScript script;
        script.then(chooseAutoMap()).then(std::move(atPreview));
        mainComponent().addSamples(-1, &paths);
        ASSERT_TRUE(script.done());
    }

    XInput x;
};
} // namespace

TEST_F(AutoMapDialogTest, PreviewShowsWhereFilesGoACorrectionRefillsAndApplyIsOneUndoStep)
{
    std::vector<std::vector<juce::String>> shownBefore;
    std::vector<AutoMapRow> shownAfter;
    addFolderWithAutoMap(
        [&](juce::Component& dialog)
        {
            auto* preview = ModalScript::findChild<CAutoMapPreview>(dialog);
            ASSERT_NE(preview, nullptr);
            // The analysis runs off the message thread: this loop keeps running.
            ASSERT_TRUE(XInput::waitUntil([&] { return !preview->isAnalysing(); }));
            keepScreenshot(dialog, "auto-map-preview");
            for (int row = 0; row < preview->getTable().getNumRows(); ++row)
            {
                std::vector<juce::String> cells;
                for (int column = CAutoMapPreview::fileColumn; column <= CAutoMapPreview::groupColumn; ++column)
                    cells.push_back(preview->cellText(row, column));
                shownBefore.push_back(cells);
            }
            // The tone is really G2 (55); the user says D2 (50): a double
            // click on its root, typed, Return.
            auto& table = preview->getTable();
            const auto cell = table.getCellPosition(CAutoMapPreview::rootColumn, 5, true).getCentre();
            for (int i = 0; i < 2; ++i)
                click(table, cell);
            ASSERT_TRUE(XInput::waitUntil([&] { return juce::Component::getCurrentlyFocusedComponent() != nullptr &&
                                                       dynamic_cast<juce::TextEditor*>(
                                                           juce::Component::getCurrentlyFocusedComponent()) != nullptr; }));
            // The editor opens with its text selected; a Backspace clears it.
            for (KeySym key : { XK_BackSpace, XK_5, XK_0, XK_Return })
            {
                x.key(key, true);
                x.key(key, false);
            }
            EXPECT_TRUE(XInput::waitUntil([&] { return preview->rows()[5].rootKey == 50; }));
            shownAfter = preview->rows();
            auto& apply = preview->getApplyButton();
            click(apply, apply.getLocalBounds().getCentre());
        });
    if (HasFatalFailure())
        return;

    const std::vector<std::vector<juce::String>> expectedBefore {
        { "Piano_C3_v1.wav", "C3 (60)", "name", "A#2 - D#3", "0 - 63", "Default Group" },
        { "Piano_C3_v2.wav", "C3 (60)", "name", "A#2 - D#3", "64 - 127", "Default Group" },
        { "Piano_G3_v1.wav", "G3 (67)", "name", "E3 - G8", "0 - 127", "Default Group" },
        { "Hat_rr2.wav", "D#3 (63)", "spread", "C-2 - G8", "0 - 127", "Round Robin" },
        { "Hat_rr1.wav", "D#3 (63)", "spread", "C-2 - G8", "0 - 127", "Round Robin" },
    };
    ASSERT_EQ(shownBefore.size(), 6u);
    for (size_t i = 0; i < expectedBefore.size(); ++i)
        EXPECT_EQ(shownBefore[i], expectedBefore[i]) << i;
    EXPECT_EQ(shownBefore[5][1].upToFirstOccurrenceOf(" ct", false, false).substring(0, 7), "G2 (55)");
    EXPECT_TRUE(shownBefore[5][2].startsWith("pitch ")) << shownBefore[5][2];
    EXPECT_EQ(shownBefore[5][3], "C-2 - A2");
    ASSERT_EQ(shownAfter.size(), 6u);
    EXPECT_EQ(shownAfter[5].source, RootSource::user);
    EXPECT_EQ((std::array<int, 2> { shownAfter[5].keyLow, shownAfter[5].keyHigh }), (std::array<int, 2> { 0, 55 }));
    EXPECT_EQ((std::array<int, 2> { shownAfter[0].keyLow, shownAfter[0].keyHigh }), (std::array<int, 2> { 56, 63 }));

    // Applied: the current group has the piano and the tone, a new group
    // plays the hi-hat takes in turn.
    ASSERT_EQ(instrument().groups.size(), 2u);
    const auto& piano = *instrument().groups[0];
    ASSERT_EQ(piano.samples.size(), 4u);
    EXPECT_EQ(piano.samples[3]->params.rootKey, 50);
    EXPECT_EQ(piano.samples[3]->params.keyHigh, 55);
    EXPECT_EQ(instrument().groups[1]->name, "Round Robin");
    EXPECT_EQ(instrument().groups[1]->params.overlapMode, kRoundRobin);
    EXPECT_EQ(instrument().groups[1]->samples.size(), 2u);
    EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 2);
    EXPECT_TRUE(mainComponent().isModified());

    // One step takes all of it back, and brings it again: Ctrl+Z, Ctrl+Y.
    ASSERT_TRUE(x.pressWithControl(*window, XK_z));
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 1; }));
    EXPECT_TRUE(instrument().groups[0]->samples.empty());
    EXPECT_FALSE(edits().canUndo());
    ASSERT_TRUE(x.pressWithControl(*window, XK_y));
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 2; }));
    EXPECT_EQ(instrument().groups[0]->samples.size(), 4u);
    EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 2);
}

TEST_F(AutoMapDialogTest, CancellingThePreviewChangesNothing)
{
    addFolderWithAutoMap(
        [&](juce::Component& dialog)
        {
            auto* preview = ModalScript::findChild<CAutoMapPreview>(dialog);
            ASSERT_NE(preview, nullptr);
            auto& cancel = preview->getCancelButton();
            click(cancel, cancel.getLocalBounds().getCentre()); // while it may still analyse
        });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(instrument().groups.size(), 1u);
    EXPECT_TRUE(selection().currentGroup()->samples.empty());
    EXPECT_FALSE(edits().canUndo());
}
