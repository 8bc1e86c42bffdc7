#include "EditorWindowFixture.h"
#include "editor/CMainMenu.h"
#include "editor/EditorCommands.h"

namespace
{
constexpr const char* separator = "---";

// The items of one menu as text, separators as "---".
std::vector<juce::String> menuItems(CMainWindow& window, const juce::String& menuName)
{
    // The index is 0 for whichever menu is asked for, so the result depends on the model choosing
    // by name; going by index would return the same menu for "File", "Edit" and "Help".
    const auto menu = window.getMainMenu().getMenuForIndex(0, menuName);
    std::vector<juce::String> items;
    // The iterator refers to the menu, so the menu has to outlive the loop. It stands before the
    // first item until next() is called.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.push_back(it.getItem().isSeparator ? juce::String(separator) : it.getItem().text);
    return items;
}

std::vector<juce::String> expected(std::initializer_list<const char*> texts)
{
    return { texts.begin(), texts.end() };
}
} // namespace

using MainMenuTest = EditorWindowFixture;

TEST_F(MainMenuTest, MenuBarListsTheCategoriesInOrderOfFirstUse)
{
    auto& window = openWindow();
    const juce::StringArray names = window.getMainMenu().getMenuBarNames();
    EXPECT_EQ(names, juce::StringArray({ "File", "Edit", "Help" }));
    ASSERT_NE(window.getMenuBarComponent(), nullptr);
    EXPECT_EQ(window.getMenuBarComponent()->getHeight(), 22);
}

TEST_F(MainMenuTest, MenusHoldTheirItemsInOrderWithSeparators)
{
    auto& window = openWindow();
    EXPECT_EQ(menuItems(window, "File"),
              expected({ "New", "Open...", "Import EXS24 file ...", "Import SFZ or DecentSampler...", "Save", "Save As...", separator, "Export...",
                         "Export As SFZ...", "Export As DecentSampler...", separator, "Preferences...", separator, "Exit" }));
    EXPECT_EQ(menuItems(window, "Edit"), expected({ "Add Group", "Add Samples...", separator, "Toggle Table/Map View",
                                                    "Show Waveform", "Snap Loop to Zero Crossing", "Find Better Loop",
                                                    "Crossfade Loop...", separator, "Player GUI Editor ...", separator, "Undo",
                                                    "Redo" }));
    EXPECT_EQ(menuItems(window, "Help"),
              expected({ "About Vorla Sampler...", "Check For Updates...", "Documentation..." }));
}

TEST_F(MainMenuTest, CommandsHaveTheirDefaultKeys)
{
    using namespace EditorCommands;
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto none = juce::ModifierKeys::noModifiers;
    const struct
    {
        int id;
        juce::KeyPress key; // an invalid key press means "no key"
    } cases[] = {
        { newDocument, juce::KeyPress('n', ctrl, 0) },
        { openDocument, juce::KeyPress('o', ctrl, 0) },
        { importExs, juce::KeyPress('e', ctrl, 0) },
        { importSfzOrPreset, {} },
        { save, juce::KeyPress('s', ctrl, 0) },
        { saveAs, juce::KeyPress('s', ctrl | juce::ModifierKeys::shiftModifier, 0) },
        { exportInstrument, juce::KeyPress(juce::KeyPress::F5Key, none, 0) },
        { exportSfz, {} },
        { exportDecentPreset, {} },
        { preferences, juce::KeyPress(',', ctrl, 0) },
        { exitApplication, {} },
        { addGroup, juce::KeyPress(juce::KeyPress::F2Key, none, 0) },
        { addSamples, juce::KeyPress(juce::KeyPress::F3Key, none, 0) },
        { toggleTableMapView, juce::KeyPress(juce::KeyPress::F4Key, none, 0) },
        { toggleWaveform, juce::KeyPress(juce::KeyPress::F6Key, none, 0) },
        { findBetterLoop, {} },
        { playerGuiEditor, juce::KeyPress(juce::KeyPress::F7Key, none, 0) },
        { about, {} },
        { checkForUpdates, {} },
        { documentation, juce::KeyPress(juce::KeyPress::F1Key, none, 0) },
        { undo, juce::KeyPress('z', ctrl, 0) },
    };

    auto& mappings = *openWindow().getCommandManager().getKeyMappings();
    for (const auto& c : cases)
    {
        const auto keys = mappings.getKeyPressesAssignedToCommand(c.id);
        if (c.key.isValid())
        {
            ASSERT_EQ(keys.size(), 1) << c.id;
            EXPECT_EQ(keys[0], c.key) << c.id;
            EXPECT_EQ(mappings.findCommandForKeyPress(c.key), c.id);
        }
        else
        {
            EXPECT_TRUE(keys.isEmpty()) << c.id;
        }
    }
    // Redo has both common keys.
    const auto redoKeys = mappings.getKeyPressesAssignedToCommand(redo);
    EXPECT_EQ(redoKeys, (juce::Array<juce::KeyPress> { juce::KeyPress('z', ctrl | juce::ModifierKeys::shiftModifier, 0),
                                                        juce::KeyPress('y', ctrl, 0) }));
    EXPECT_EQ(mappings.findCommandForKeyPress(juce::KeyPress('y', ctrl, 0)), redo);
}

TEST_F(MainMenuTest, StoredRecentFilesThatStillExistAreListedBeforeExit)
{
    const auto folder = juce::File::createTempFile("recent");
    ASSERT_TRUE(folder.createDirectory());
    const auto piano = folder.getChildFile("Piano.vx2");
    const auto strings = folder.getChildFile("Strings.vx2");
    ASSERT_TRUE(piano.create());
    ASSERT_TRUE(strings.create());
    {
        auto settings = readSettings();
        settings->setValue("recentfiles", piano.getFullPathName() + "\n" +
                                              folder.getChildFile("Deleted.vx2").getFullPathName() + "\n" +
                                              strings.getFullPathName());
        ASSERT_TRUE(settings->save());
    }

    auto& window = openWindow();
    EXPECT_EQ(menuItems(window, "File"),
              expected({ "New", "Open...", "Import EXS24 file ...", "Import SFZ or DecentSampler...", "Save", "Save As...", separator, "Export...",
                         "Export As SFZ...", "Export As DecentSampler...", separator, "Preferences...", separator, "Piano.vx2", "Strings.vx2", separator, "Exit" }));
    EXPECT_EQ(window.getCommandManager().getCommandForID(EditorCommands::firstRecentFile)->shortName, "Piano.vx2");
    folder.deleteRecursively();
}

// A stored list longer than the slots before Undo lists only those; Undo and
// Redo keep their ids, names and keys.
TEST_F(MainMenuTest, LongRecentFileListLeavesUndoAndRedoTheirIds)
{
    const auto folder = juce::File::createTempFile("recent");
    ASSERT_TRUE(folder.createDirectory());
    juce::StringArray paths;
    // Six has to stay above recentFileSlots, or the list no longer reaches past the slots and the
    // test proves nothing.
    for (int i = 0; i < 6; ++i)
    {
        const auto file = folder.getChildFile("Project" + juce::String(i) + ".vx2");
        ASSERT_TRUE(file.create());
        paths.add(file.getFullPathName());
    }
    {
        auto settings = readSettings();
        settings->setValue("recentfiles", paths.joinIntoString("\n"));
        ASSERT_TRUE(settings->save());
    }

    auto& window = openWindow();
    auto& manager = window.getCommandManager();
    EXPECT_EQ(manager.getCommandForID(EditorCommands::undo)->shortName, "Undo");
    EXPECT_EQ(manager.getCommandForID(EditorCommands::redo)->shortName, "Redo");
    int recentItems = 0;
    for (const auto& item : menuItems(window, "File"))
        recentItems += item.startsWith("Project") ? 1 : 0;
    EXPECT_EQ(recentItems, EditorCommands::recentFileSlots);
    // Undo and Redo are in this menu, so an entry that had taken over one of their ids would show
    // up here.
    for (const auto& item : menuItems(window, "Edit"))
        EXPECT_FALSE(item.startsWith("Project")) << item;
    folder.deleteRecursively();
}

TEST_F(MainMenuTest, WindowTargetsEveryIdFromSaveToTheLoopTools)
{
    juce::Array<juce::CommandID> ids;
    openWindow().getAllCommands(ids);
    ASSERT_EQ(ids.size(), 30);
    EXPECT_EQ(ids.getFirst(), 4097);
    EXPECT_EQ(ids.getLast(), 4126);
}
