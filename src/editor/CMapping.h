#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MInstrument;
class CUIListener;

// The map view: one column per MIDI key, velocity upwards. Until the zones
// are drawn it shows the empty key grid, with octave lines over the keyboard's
// C keys.
class CMapping : public juce::Component
{
public:
    CMapping(MInstrument& instrument, CUIListener& listener);

    void paint(juce::Graphics&) override;

private:
    MInstrument& instrument;
    CUIListener& listener;
};
