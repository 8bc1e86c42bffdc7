#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The computer keys z..p play the on-screen keyboard's notes whenever the
// window they listen to has the focus, whichever of its components holds it
// (map, table, tabs, panel, or none after a task), except while a text box
// takes typing. Added as a key listener to the top-level window, which every
// key event reaches when the focused component does not use it.
class CComputerKeys : public juce::KeyListener
{
public:
    explicit CComputerKeys(juce::MidiKeyboardComponent& keyboard);

    // Plain presses go on to the window's commands; notes follow the state.
    bool keyPressed(const juce::KeyPress&, juce::Component*) override { return false; }
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;

    // True while the focused component is a text box, whose keys are text.
    static bool isTyping();

private:
    juce::MidiKeyboardComponent& keyboard;
};
