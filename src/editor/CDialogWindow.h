#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A dialog window that is kept for reuse: its close button only hides it.
// It is built off the desktop: changing the title bar or resizability of a
// window already there makes JUCE recreate its native window and bring it to
// the front, and on X11 bringing a window to the front maps it, visible or
// not. Once set up, placeOnDesktopHidden gives it its native window, unmapped.
class CDialogWindow : public juce::DialogWindow
{
public:
    CDialogWindow(const juce::String& title, juce::Colour background, bool escapeKeyCloses);

    // Creates the native window with the final style, still hidden.
    void placeOnDesktopHidden();

    void closeButtonPressed() override;
};
