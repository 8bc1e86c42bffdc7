#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class MInstrument;
class CUIListener;

// The on-screen keyboard under the map view. Notes go through the shared
// keyboard state; the computer keys z..p play from the fourth octave.
// Selection colours, key geometry and root-key editing come with live preview.
class CKeyboard : public juce::MidiKeyboardComponent
{
public:
    CKeyboard(juce::MidiKeyboardState& state, MInstrument& instrument, CUIListener& listener);

private:
    MInstrument& instrument;
    CUIListener& listener;
};
