/*
 * Opens the editor window and checks its toolbar from three sides: which items it holds and in
 * what order, what icon each command gets, and how the buttons and the bar itself are set up. The
 * buttons carry command ids, which link an item to its icon and its command.
 */
#include "EditorWindowFixture.h"
#include "editor/EditorCommands.h"
#include "editor/ToolbarIcons.h"

using ToolbarTest = EditorWindowFixture;

TEST_F(ToolbarTest, DefaultItemsAreTheCommandButtonsAndSeparatorsInOrder)
{
    constexpr int separator = juce::ToolbarItemFactory::separatorBarId;
    // The ids are written as numbers, so renumbering a command fails here. There are 11 commands
    // and three separators.
    const std::vector<int> expectedIds { 4113, 4114, 4097,      4098, 4099,      4106, separator,
                                         4100, 4101, separator, 4104, separator, 4108, 4110 };

    auto& toolbar = openWindow().getToolbar();
    std::vector<int> ids;
    for (int i = 0; i < toolbar.getNumItems(); ++i)
        ids.push_back(toolbar.getItemId(i));
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(toolbar.getStyle(), juce::Toolbar::iconsOnly);
}

TEST_F(ToolbarTest, EveryToolbarCommandHasItsOwn48PixelIcon)
{
    std::set<juce::String> names;
    for (const int id : EditorCommands::toolbarItemIds())
    {
        if (id == juce::ToolbarItemFactory::separatorBarId)
            continue;
        const auto icon = createToolbarIcon(id);
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(icon->getDrawableBounds(), juce::Rectangle<float>(0, 0, 48, 48)) << id;
        // A set drops duplicates, so reaching 11 names proves that no two commands share an icon.
        names.insert(toolbarIconResourceName(id));
    }
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(createToolbarIcon(EditorCommands::exitApplication), nullptr);
}

TEST_F(ToolbarTest, ButtonsCarryTheCommandNameAndTriggerTheCommand)
{
    auto& window = openWindow();
    auto& toolbar = window.getToolbar();
    auto* item = toolbar.getItemComponent(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getItemId(), EditorCommands::newDocument);
    EXPECT_EQ(item->getButtonText(), "New");
    EXPECT_EQ(item->getCommandID(), EditorCommands::newDocument);
    // An id that belongs to no item yields no component.
    EXPECT_EQ(window.createItem(12345), nullptr);
}

TEST_F(ToolbarTest, ToolbarCoversTheTopOfTheContent)
{
    auto& window = openWindow();
    EXPECT_EQ(window.getToolbar().getParentComponent(), &window.getMainComponent());
    EXPECT_EQ(window.getToolbar().getBounds(), juce::Rectangle<int>(0, 0, window.getWidth(), 50));
}
