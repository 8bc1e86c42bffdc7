/*
 * Builds the menu bar out of the command manager's categories: the constructor registers the
 * commands, and each menu is then put together on request from the commands of its category.
 */
#include "editor/CMainMenu.h"

#include "editor/EditorCommands.h"

CMainMenu::CMainMenu(CMainWindow& window, const juce::StringArray& recentFilePaths) : mainWindow(window)
{
    EditorCommands::registerAll(commandManager, recentFilePaths);
    setApplicationCommandManagerToWatch(&commandManager);
}

CMainMenu::~CMainMenu()
{
    // The manager is a member and is destroyed before the base class, so the base has to let go of
    // it here.
    setApplicationCommandManagerToWatch(nullptr);
}

juce::StringArray CMainMenu::getMenuBarNames()
{
    return commandManager.getCommandCategories();
}

juce::PopupMenu CMainMenu::getMenuForIndex(int, const juce::String& menuName)
{
    juce::PopupMenu menu;
    for (const auto commandId : commandManager.getCommandsInCategory(menuName))
    {
        menu.addCommandItem(&commandManager, commandId);
        const auto* info = commandManager.getCommandForID(commandId);
        if (info != nullptr && (info->flags & EditorCommands::separatorAfterFlag) != 0)
            menu.addSeparator();
    }
    return menu;
}

void CMainMenu::menuItemSelected(int, int)
{
    // Every item is a command item, run by the command manager.
}
