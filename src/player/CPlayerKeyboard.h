#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen keyboard of a player panel; the names on the C keys can be
// switched off.
class CPlayerKeyboard : public juce::MidiKeyboardComponent
{
public:
    CPlayerKeyboard(juce::MidiKeyboardState& state, Orientation orientation);

    void setShowLabels(bool show);
    bool getShowLabels() const { return showLabels; }

    juce::String getWhiteNoteText(int midiNoteNumber) override;

private:
    bool showLabels = true;
};
