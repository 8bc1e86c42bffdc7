#include "editor/CPrefWindow.h"

#include "editor/EditorColours.h"

CPrefWindow::CPrefWindow() : juce::DocumentWindow("Preferences", EditorColours::background, closeButton, true)
{
    setUsingNativeTitleBar(true);
    centreWithSize(500, 400);
}

void CPrefWindow::closeButtonPressed()
{
    setVisible(false);
}
