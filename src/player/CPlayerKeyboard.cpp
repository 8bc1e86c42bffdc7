/*
 * Draws a MIDI keyboard whose only key texts are note names on the C keys, behind a switch that
 * repaints at once.
 */
#include "player/CPlayerKeyboard.h"

CPlayerKeyboard::CPlayerKeyboard(juce::MidiKeyboardState& state, Orientation orientation)
    : juce::MidiKeyboardComponent(state, orientation)
{
}

void CPlayerKeyboard::setShowLabels(bool show)
{
    showLabels = show;
    repaint();
}

juce::String CPlayerKeyboard::getWhiteNoteText(int midiNoteNumber)
{
    // C notes are multiples of 12: 60 gets a name, 62 gives 62 % 12 = 2 and stays blank.
    if (!showLabels || midiNoteNumber % 12 != 0)
        return {};
    return juce::MidiMessage::getMidiNoteName(midiNoteNumber, true, true, getOctaveForMiddleC());
}
