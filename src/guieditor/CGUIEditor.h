#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MInstrument;

// The Player GUI Editor's canvas over the player panel. The panel and the
// editing mask come with the player GUI.
class CGUIEditor : public juce::Component
{
public:
    explicit CGUIEditor(MInstrument& instrument);

    // Rebuilds the panel from the instrument's layout text.
    void reloadLayout();
    void paint(juce::Graphics&) override;

private:
    MInstrument& instrument;
};
