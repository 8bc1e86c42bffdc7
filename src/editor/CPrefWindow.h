#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preferences window, created hidden and shown by its command. Its pages
// (audio and MIDI devices, update check) come with the preferences.
class CPrefWindow : public juce::DocumentWindow
{
public:
    CPrefWindow();

    void closeButtonPressed() override;
};
