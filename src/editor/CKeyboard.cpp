#include "editor/CKeyboard.h"

CKeyboard::CKeyboard(juce::MidiKeyboardState& state, MInstrument& instrumentToShow, CUIListener& listenerToCall)
    : juce::MidiKeyboardComponent(state, juce::MidiKeyboardComponent::horizontalKeyboard), instrument(instrumentToShow),
      listener(listenerToCall)
{
    setScrollButtonsVisible(false);

    // Two rows of the computer keyboard laid out like piano keys.
    static constexpr char keys[] = "zsxdcvgbhnjmq2w3er5t6y7ui9o0p";
    clearKeyMappings();
    for (int offset = 0; offset < (int)sizeof(keys) - 1; ++offset)
        setKeyPressForNote(juce::KeyPress(keys[offset]), offset);
    setKeyPressBaseOctave(4);
}
