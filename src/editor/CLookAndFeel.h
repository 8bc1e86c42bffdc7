#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look: light grey bars, sky-blue progress, the classic glass
// combo box, and toolbars that let their parent's background show through.
class CLookAndFeel : public juce::LookAndFeel_V3
{
public:
    CLookAndFeel();

    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    void paintToolbarBackground(juce::Graphics&, int width, int height, juce::Toolbar&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
};
