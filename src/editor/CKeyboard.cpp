#include "editor/CKeyboard.h"

#include "editor/CDocumentEdits.h"
#include "editor/CUIListener.h"
#include "model/MInstrument.h"
#include "model/NoteNames.h"
#include "params/description/ParameterEffect.h"

CKeyboard::CKeyboard(juce::MidiKeyboardState& state, MInstrument& instrumentToShow, CUIListener& listenerToCall,
                     CDocumentEdits& documentEdits)
    : juce::MidiKeyboardComponent(state, juce::MidiKeyboardComponent::horizontalKeyboard), instrument(instrumentToShow),
      listener(listenerToCall), edits(documentEdits)
{
    setScrollButtonsVisible(false);

    // Two rows of the computer keyboard laid out like piano keys.
    static constexpr char keys[] = "zsxdcvgbhnjmq2w3er5t6y7ui9o0p";
    clearKeyMappings();
    for (int offset = 0; offset < (int)sizeof(keys) - 1; ++offset)
        setKeyPressForNote(juce::KeyPress(keys[offset]), offset);
    setKeyPressBaseOctave(4);
}

MSample* CKeyboard::singleSelection() const
{
    return edits.getSelection().singleSelectedSample();
}

std::optional<juce::Colour> CKeyboard::selectionFill(int note, bool whiteKey) const
{
    const MSample* sample = singleSelection();
    if (sample == nullptr)
        return std::nullopt;
    const SampleParams& p = sample->params;
    if (note == p.rootKey)
        return juce::Colour(rootKeyColour);
    if (note >= p.keyLow && note <= p.keyHigh)
        return juce::Colour(whiteKey ? rangeWhiteColour : rangeBlackColour);
    return std::nullopt;
}

void CKeyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                              juce::Colour lineColour, juce::Colour textColour)
{
    // A pressed key shows the key-down colour instead of the selection; the
    // base draws that, the mouse-over overlay, the label and the lines.
    if (!isDown)
        if (const auto fill = selectionFill(note, true))
        {
            g.setColour(*fill);
            g.fillRect(area);
        }
    juce::MidiKeyboardComponent::drawWhiteNote(note, g, area, isDown, isOver, lineColour, textColour);
}

void CKeyboard::drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                              juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote(note, g, area, isDown, isOver,
                                               selectionFill(note, false).value_or(noteFillColour));
}

juce::String CKeyboard::getWhiteNoteText(int note)
{
    if (note % 12 != 0)
        return {};
    // Narrow keyboards have room for the octave number only, the octave of
    // the note's one name everywhere (middle C is C3).
    const auto name = juce::String(NoteNames::name(note));
    if (getWidth() <= 1300)
        return name.substring(1);
    return name;
}

bool CKeyboard::mouseDownOnKey(int note, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return true;
    // A right click moves the root key of the one selected sample and never
    // plays a note.
    if (MSample* sample = singleSelection())
        edits.changeSample(
            *sample, [note](SampleParams& p) { p.rootKey = note; }, ParameterEffect::mapping, "Change Root Note");
    return false;
}

juce::Range<float> CKeyboard::getKeyPosition(int note, float) const
{
    // Each key lies on the map view's column for it; white keys reach half a
    // column into their black neighbours, which are drawn over them.
    const float kw = static_cast<float>(getWidth()) / 128.0f;
    const float whole = std::trunc(kw);
    const float column = static_cast<float>(note) * kw;
    float start = column;
    float end = column;
    switch (note % 12)
    {
    case 0:
    case 5: // C, F
        start = column;
        end = start + whole + kw / 2.0f + 1.0f;
        break;
    case 2:
    case 7:
    case 9: // D, G, A
        start = column - kw / 2.0f;
        end = start + whole + kw + 1.0f;
        break;
    case 4:
    case 11: // E, B
        start = column - kw / 2.0f;
        end = start + whole + kw / 2.0f + 1.0f;
        break;
    default: // black keys
        start = column + 1.0f;
        end = start + whole + 1.0f;
        break;
    }
    return { start, std::max(start, end) };
}
