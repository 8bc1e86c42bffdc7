#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
