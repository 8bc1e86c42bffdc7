#pragma once

#include "editor/CMainComponent.h"
#include "editor/EditorCommands.h"
#include "guieditor/CGUIEditor.h"

// Shows the Player GUI Editor by its command and returns its content, or
// null when no such window shows.
inline CGUIEditor* shownGuiEditor(CMainComponent& main)
{
    main.performCommand(EditorCommands::playerGuiEditor);
    // The window manager activates the new window a little later; a menu
    // opened before that would be closed by it.
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::ResizableWindow*>(desktop.getComponent(i));
            window != nullptr && window->getName() == "Player GUI Editor" && window->isShowing())
            return dynamic_cast<CGUIEditor*>(window->getContentComponent());
    return nullptr;
}
