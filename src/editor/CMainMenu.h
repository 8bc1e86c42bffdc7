#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CMainWindow;

// The menu bar: one menu per command category, every item a command item.
// It watches its own command manager, so items follow command changes.
class CMainMenu : public juce::MenuBarModel
{
public:
    // Registers the commands, with the recent files as stored at start-up.
    CMainMenu(CMainWindow& mainWindow, const juce::StringArray& recentFilePaths);
    ~CMainMenu() override;

    juce::ApplicationCommandManager& getCommandManager() { return commandManager; }

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemId, int topLevelMenuIndex) override;

private:
    juce::ApplicationCommandManager commandManager;
    CMainWindow& mainWindow;
};
