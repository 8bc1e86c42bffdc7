#pragma once

#include "editor/CMainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CMainMenu;

// The editor's main window: menu bar, icon toolbar and the main component.
// It is the target of every command and the factory of the toolbar's items.
class CMainWindow : public juce::DocumentWindow, public juce::ApplicationCommandTarget, public juce::ToolbarItemFactory
{
public:
    explicit CMainWindow(CMainComponent::DeviceFailures deviceFailures = CMainComponent::DeviceFailures::report);
    ~CMainWindow() override;

    // Fills the toolbar with the default items and shows the window.
    void showWithDefaultToolbar();

    CMainComponent& getMainComponent() { return *mainComponent; }
    juce::Toolbar& getToolbar() { return *toolbar; }
    CMainMenu& getMainMenu() { return *mainMenu; }
    juce::ApplicationCommandManager& getCommandManager();

    // Places the window as a stored window-state text says (the default
    // state when the text is damaged); getWindowStateAsString writes it.
    void restoreWindowState(const juce::String& text);

    void resized() override;
    void visibilityChanged() override;
    void closeButtonPressed() override;

    // ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    // ToolbarItemFactory
    void getAllToolbarItemIds(juce::Array<int>& ids) override;
    void getDefaultItemSet(juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem(int itemId) override;

private:
    std::unique_ptr<juce::Toolbar> toolbar;
    std::unique_ptr<CMainMenu> mainMenu;
    CMainComponent* mainComponent = nullptr; // owned as the window's content
    bool fullScreenWhenShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMainWindow)
};
