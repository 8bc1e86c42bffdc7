#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The message boxes the editor shows, as the user sees them on screen.
namespace open_alerts
{
inline juce::AlertWindow* find()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            if (alert->isShowing())
                return alert;
    return nullptr;
}

// The message as the box shows it (and tells screen readers: title, ". ", message).
inline juce::String messageOf(const juce::AlertWindow& alert)
{
    return alert.getDescription().fromFirstOccurrenceOf(alert.getName() + ". ", false, false);
}

// Runs the message loop until a message box shows, at most timeoutMs.
inline juce::AlertWindow* waitFor(int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (auto* alert = find())
            return alert;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return find();
}

// Dismisses every open message box with its cancelling result.
inline void closeAll()
{
    while (auto* alert = find())
    {
        alert->exitModalState(0);
        alert->setVisible(false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
}
} // namespace open_alerts
