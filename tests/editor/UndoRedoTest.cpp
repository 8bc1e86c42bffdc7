// Every change the editor makes to the document can be taken back and made
// again, from the Edit menu's keys, and undoing to the saved state clears
// the modified mark.
#include "DocumentFixture.h"
#include "XInput.h"
#include "editor/CMainWindow.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "editor/RecoveryCopy.h"
#include "params/description/ParameterEffect.h"

#include <cstring>

namespace
{
class UndoRedoTest : public DocumentFixture
{
protected:
    CDocumentEdits& edits() { return mainComponent().getDocumentEdits(); }

    std::vector<std::string> groupNames()
    {
        std::vector<std::string> names;
        for (const auto& g : instrument().groups)
            names.push_back(g->name);
        return names;
    }

    std::vector<MSample*> currentSamples()
    {
        std::vector<MSample*> result;
        for (const auto& s : selection().currentGroup()->samples)
            result.push_back(s.get());
        return result;
    }

    // Adds both files in one call and accepts the mapping dialog with its values untouched. The
    // history holds this as a single step, which the tests rely on when they count undos. A failed
    // ASSERT here leaves just this helper, not the calling test.
    void addTwoSamples()
    {
        const juce::StringArray paths { writeSample("kick.wav"), writeSample("snare.wav") };
        ModalScript mapping;
        mapping.then(mapWith([](CSampleMapping&) {}));
        mainComponent().addSamples(-1, &paths);
        ASSERT_TRUE(mapping.done());
    }

    // Asks the window for the command's current flags, the same information menus use to grey out
    // an entry, and tests the disabled bit.
    bool commandActive(int id)
    {
        juce::ApplicationCommandInfo info(id);
        window->getCommandInfo(id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    void pressWithControl(KeySym symbol, bool shift = false) { ASSERT_TRUE(x.pressWithControl(*window, symbol, shift)); }

    XInput x;
};
} // namespace

TEST_F(UndoRedoTest, KeysTakeBackAndRemakeStructuralEdits)
{
    ASSERT_TRUE(x.isAvailable());
    openWindow();
    waitForWindowManager();
    EXPECT_FALSE(commandActive(EditorCommands::undo));
    EXPECT_FALSE(commandActive(EditorCommands::redo));

    mainComponent().addUntitledGroup();
    ASSERT_EQ(instrument().groups.size(), 2u);
    EXPECT_TRUE(commandActive(EditorCommands::undo));

    pressWithControl(XK_z);
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 1; }));
    EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 1);
    EXPECT_TRUE(commandActive(EditorCommands::redo));

    pressWithControl(XK_y);
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 2; }));
    pressWithControl(XK_z);
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 1; }));
    pressWithControl(XK_z, true);
    EXPECT_TRUE(XInput::waitUntil([&] { return instrument().groups.size() == 2; }));
    EXPECT_EQ(mainComponent().getTabbar().getNumTabs(), 2);
    EXPECT_EQ(selection().currentGroup(), instrument().groups[1].get());
}

TEST_F(UndoRedoTest, SamplesAndGroupsComeBackAsTheyWere)
{
    openWindow();
    addTwoSamples();
    const auto added = currentSamples();
    ASSERT_EQ(added.size(), 2u);
    MGroup* firstGroup = selection().currentGroup();

    mainComponent().deleteSample(added[0], false);
    EXPECT_EQ(currentSamples(), std::vector<MSample*> { added[1] });
    mainComponent().addUntitledGroup();
    MGroup* untitled = selection().currentGroup();
    ModalScript confirm;
    confirm.then(ModalScript::click("OK"));
    mainComponent().deleteGroup(firstGroup);
    EXPECT_EQ(groupNames(), std::vector<std::string> { "Untitled Group" });

    auto& main = mainComponent();
    main.performCommand(EditorCommands::undo); // the group is back, first and current again
    EXPECT_EQ(groupNames(), (std::vector<std::string> { "Default Group", "Untitled Group" }));
    EXPECT_EQ(instrument().groups[0].get(), firstGroup);
    EXPECT_TRUE(instrument().isActive(firstGroup));
    main.performCommand(EditorCommands::undo);
    EXPECT_EQ(instrument().groups.size(), 1u);
    EXPECT_EQ(selection().currentGroup(), firstGroup) << "current again, as before the group was added";
    main.performCommand(EditorCommands::undo);
    EXPECT_EQ(currentSamples(), added) << "the same sample at its place";
    main.performCommand(EditorCommands::undo);
    EXPECT_TRUE(currentSamples().empty());
    EXPECT_FALSE(main.getDocumentEdits().canUndo());

    for (int i = 0; i < 4; ++i)
        main.performCommand(EditorCommands::redo);
    EXPECT_EQ(groupNames(), std::vector<std::string> { "Untitled Group" });
    EXPECT_EQ(instrument().groups[0].get(), untitled);
}

TEST_F(UndoRedoTest, ADragIsOneStepAndUndoRestoresTheBlockByteForByte)
{
    openWindow();
    addTwoSamples();
    MSample& sample = *selection().currentGroup()->samples[0];
    const SampleParams before = sample.params;

    edits().beginGesture("Move Zone");
    for (int key = 1; key <= 20; ++key)
        edits().changeSample(sample, [key](SampleParams& p) { p.keyLow = key, p.keyHigh = key + 5; },
                             ParameterEffect::mapping, "Move Zone");
    edits().endGesture();
    EXPECT_EQ(sample.params.keyLow, 20);
    // A change to the same values records nothing.
    edits().changeSample(sample, [](SampleParams& p) { p.keyLow = 20; }, ParameterEffect::mapping, "Same");

    ASSERT_TRUE(edits().undo());
    EXPECT_EQ(std::memcmp(&sample.params, &before, sizeof before), 0);
    ASSERT_TRUE(edits().undo()) << "the step before the drag: adding the samples";
    EXPECT_TRUE(selection().currentGroup()->samples.empty());
}

TEST_F(UndoRedoTest, UndoingToTheSavedStateClearsModified)
{
    const auto project = writeProject("saved.vx2", 1, 2);
    openWindow();
    mainComponent().openDocument(project);
    waitForTask();
    auto& main = mainComponent();
    ASSERT_FALSE(main.isModified());
    EXPECT_FALSE(edits().canUndo());

    MSample& sample = *selection().currentGroup()->samples[0];
    edits().changeSample(sample, [](SampleParams& p) { p.gain = -3.0f; }, ParameterEffect::coefficients, "Gain");
    EXPECT_TRUE(main.isModified());
    edits().undo();
    EXPECT_FALSE(main.isModified());
    edits().redo();
    EXPECT_TRUE(main.isModified());

    // Saved after the edit: undoing leaves the saved state, redoing returns.
    main.saveDocumentTo(project);
    waitForTask();
    EXPECT_FALSE(main.isModified());
    edits().undo();
    EXPECT_TRUE(main.isModified());
    edits().redo();
    EXPECT_FALSE(main.isModified());

    // A new edit after an undo makes the saved state unreachable.
    edits().undo();
    edits().changeSample(sample, [](SampleParams& p) { p.gain = -9.0f; }, ParameterEffect::coefficients, "Gain");
    edits().undo();
    EXPECT_TRUE(main.isModified());
}

TEST_F(UndoRedoTest, NewAndOpenForgetTheHistory)
{
    const auto project = writeProject("other.vx2", 2, 1);
    openWindow();
    auto& main = mainComponent();
    main.addUntitledGroup();
    ASSERT_TRUE(edits().canUndo());

    ModalScript dontSave;
    // The added group is an unsaved change, so opening another document asks first.
    dontSave.then(ModalScript::click("Don't Save"));
    main.openDocument(project);
    waitForTask();
    EXPECT_FALSE(edits().canUndo());
    EXPECT_EQ(instrument().groups.size(), 2u);

    main.addUntitledGroup();
    main.performCommand(EditorCommands::undo);
    ASSERT_TRUE(edits().canRedo());
    // Because the document counts as unmodified here, newDocument() needs no scripted answer.
    EXPECT_FALSE(main.isModified()) << "back at the state just opened";
    main.newDocument();
    EXPECT_FALSE(edits().canUndo());
    EXPECT_FALSE(edits().canRedo());
    EXPECT_FALSE(main.isModified());
}

TEST_F(UndoRedoTest, ShowingAnotherGroupOrChoosingASampleIsNoChange)
{
    const auto project = writeProject("browse.vx2", 2, 2);
    openWindow();
    auto& main = mainComponent();
    main.openDocument(project);
    waitForTask();
    ASSERT_FALSE(main.isModified());
    RecoveryCopy::remove(); // what earlier tests left

    main.getTabbar().setCurrentTabIndex(1);
    EXPECT_EQ(selection().currentGroup(), instrument().groups[1].get());
    auto& table = dynamic_cast<juce::TableListBox&>(main.getSampleTable());
    table.selectRow(1);
    pumpMessages();
    EXPECT_EQ(selection().samplesOf(*selection().currentGroup()).size(), 1u);
    main.selectionChanged(false); // what the map reports after a click on a zone
    EXPECT_FALSE(main.isModified());

    // Undo reaches the state just opened again.
    MSample& sample = *selection().currentGroup()->samples[0];
    edits().changeSample(sample, [](SampleParams& p) { p.gain = -3.0f; }, ParameterEffect::coefficients, "Gain");
    EXPECT_TRUE(main.isModified());
    edits().undo();
    EXPECT_FALSE(main.isModified());

    // Nothing to recover: no copy is written.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(2500);
    EXPECT_FALSE(RecoveryCopy::projectFile().exists());
}
