/*
 * Lets player tests act as user and message loop: the helpers run JUCE's loop for a bounded time,
 * load layout seeds, read and dismiss alert windows, and build mouse events by hand.
 * takeShownMessages pumps before and after its search, so a test calls it right after the action
 * it checks.
 */
#pragma once

#include "model/MInstrument.h"
#include "player/CPlayerGUI.h"
#include "TestLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace playertest
{
inline void pumpMessages(int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// The text of a file under tests/fuzz/seeds/layout, the layouts the fuzzer
// starts from.
inline std::string seedLayout(const char* name)
{
    return juce::File(VORLA_FUZZ_SEEDS_DIR).getChildFile("layout").getChildFile(name).loadFileAsString().toStdString();
}

// The alert windows on screen, closed after their title and text are read.
struct ShownMessage
{
    juce::String title;
    juce::String text;
};
inline std::vector<ShownMessage> takeShownMessages()
{
    pumpMessages();
    std::vector<ShownMessage> shown;
    // Counting down keeps the remaining indexes valid if a window leaves the desktop during the
    // loop.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
        {
            // The window describes itself as "title. text".
            shown.push_back({ alert->getName(), alert->getDescription().fromFirstOccurrenceOf(". ", false, false) });
            alert->exitModalState(0);
        }
    // JUCE completes a modal exit through the message loop; without this second pump the next call
    // could report the same alert again.
    pumpMessages();
    return shown;
}

inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                                int clicks = 1)
{
    // The last argument marks a drag: equal positions give a plain click, while (5, 5) pressed and
    // (5, 9) now gives a drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
                            downPosition, juce::Time::getCurrentTime(), clicks, position != downPosition);
}

} // namespace playertest
