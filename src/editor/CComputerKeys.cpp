#include "editor/CComputerKeys.h"

CComputerKeys::CComputerKeys(juce::MidiKeyboardComponent& keyboardToPlay) : keyboard(keyboardToPlay) {}

bool CComputerKeys::keyStateChanged(bool isKeyDown, juce::Component*)
{
    // A note held before a text box took the focus still ends with its key.
    if (isKeyDown && isTyping())
        return false;
    // The keyboard compares its mapped keys with the keys held down now, so
    // it plays and ends the same notes as it would with the focus itself.
    return keyboard.keyStateChanged(isKeyDown);
}

bool CComputerKeys::isTyping()
{
    return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}
