/*
 * Hands JUCE false for its desktop flag, so placeOnDesktopHidden must run after setup and before
 * showing the window.
 */
#include "editor/CDialogWindow.h"

CDialogWindow::CDialogWindow(const juce::String& title, juce::Colour background, bool escapeKeyCloses)
    : juce::DialogWindow(title, background, escapeKeyCloses, false)
{
}

void CDialogWindow::placeOnDesktopHidden()
{
    setVisible(false);
    addToDesktop();
}

void CDialogWindow::closeButtonPressed()
{
    setVisible(false);
}
