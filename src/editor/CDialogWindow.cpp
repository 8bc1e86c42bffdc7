#include "editor/CDialogWindow.h"

CDialogWindow::CDialogWindow(const juce::String& title, juce::Colour background, bool escapeKeyCloses)
    : juce::DialogWindow(title, background, escapeKeyCloses, true)
{
}

void CDialogWindow::closeButtonPressed()
{
    setVisible(false);
}
