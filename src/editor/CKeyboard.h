#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <optional>

class MInstrument;
class MSample;
class CDocumentEdits;
class CUIListener;

// The on-screen keyboard under the map view: 128 keys on the map's columns
// (key n spans n * width / 128 to (n + 1) * width / 128), the mapping of the
// one selected sample shown in colour, its root key set by a right click.
// Notes go through the shared keyboard state; the computer keys z..p play
// from the fourth octave (z plays 48).
class CKeyboard : public juce::MidiKeyboardComponent
{
public:
    CKeyboard(juce::MidiKeyboardState& state, MInstrument& instrument, CUIListener& listener, CDocumentEdits& edits);

    static constexpr juce::uint32 rootKeyColour = 0xFFFF0000;
    static constexpr juce::uint32 rangeWhiteColour = 0xFF87CEEB;
    static constexpr juce::uint32 rangeBlackColour = 0xFF808080;

    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;
    juce::String getWhiteNoteText(int note) override;
    bool mouseDownOnKey(int note, const juce::MouseEvent& event) override;
    juce::Range<float> getKeyPosition(int note, float keyWidth) const override;

private:
    // The current group's only selected sample, or null.
    MSample* singleSelection() const;
    // The key's fill from the selection, or nothing to keep the usual fill.
    std::optional<juce::Colour> selectionFill(int note, bool whiteKey) const;

    MInstrument& instrument;
    CUIListener& listener;
    CDocumentEdits& edits;
};
