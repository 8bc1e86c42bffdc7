#pragma once

#include "../editor/ModalScript.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Acting on the Player GUI Editor as a user does: mouse events on its
// overlay, choices in its pop-up menus, rows of its property panel.
namespace guieditortest
{
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<int> position, juce::Point<int> downAt,
                                   juce::ModifierKeys mods)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
                            downAt.toFloat(), juce::Time::getCurrentTime(), 1, position != downAt);
}

// The component whose accessible title (a menu item's text) is text.
inline juce::Component* findTitled(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child;
        if (auto* found = findTitled(*child, text))
            return found;
    }
    return nullptr;
}

// The texts of a menu's items, headers included, in order.
inline juce::StringArray itemTexts(juce::Component& menu)
{
    juce::StringArray texts;
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
            texts.add(handler->getTitle());
    return texts;
}

// Chooses the item with this text from the pop-up menu on screen.
inline ModalScript::Step chooseItem(const juce::String& text)
{
    return [text](juce::Component& menu)
    {
        auto* item = findTitled(menu, text);
        if (item == nullptr)
        {
            ADD_FAILURE() << "no menu item " << text << " in " << itemTexts(menu).joinIntoString("|");
            juce::PopupMenu::dismissAllActiveMenus();
            return;
        }
        item->getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
    };
}

inline juce::PropertyComponent* findRow(juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (auto* property = dynamic_cast<juce::PropertyComponent*>(child); property != nullptr && property->getName() == name)
            return property;
        if (auto* found = findRow(*child, name))
            return found;
    }
    return nullptr;
}
} // namespace guieditortest
