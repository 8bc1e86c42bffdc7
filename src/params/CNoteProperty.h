#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A note slider's text box shows the note's name with its number beside it,
// "C0 (24)", and takes a name or a number.
void showNoteNames(juce::Slider& slider);
inline constexpr int noteTextBoxWidth = 70;

// A MIDI note (0 .. 127) on a slider; every value change is written.
class CNoteProperty : public juce::PropertyComponent, private juce::Slider::Listener
{
public:
    CNoteProperty(CFieldBinding binding, const ParameterField& field);
    ~CNoteProperty() override;

    void refresh() override;

    juce::Slider& getSlider() { return slider; }

private:
    void sliderValueChanged(juce::Slider*) override;

    CFieldBinding binding;
    const ParameterField& field;
    juce::Slider slider;
};
