#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The slider rows: a value of one field of every bound target. Every change
// is written at once; a drag is one undo step.
class CBoundSliderProperty : public juce::SliderPropertyComponent
{
public:
    ~CBoundSliderProperty() override;

    void setValue(double newValue) override;
    double getValue() const override;

    juce::Slider& getSlider() { return slider; }
    const ParameterField& getField() const { return field; }

protected:
    CBoundSliderProperty(CFieldBinding binding, const ParameterField& field, double maximum, double skew);

    CFieldBinding binding;
    const ParameterField& field;
};
