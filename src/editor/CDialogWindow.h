#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A dialog window that is kept for reuse: its close button only hides it.
class CDialogWindow : public juce::DialogWindow
{
public:
    CDialogWindow(const juce::String& title, juce::Colour background, bool escapeKeyCloses);

    void closeButtonPressed() override;
};
