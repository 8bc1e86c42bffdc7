#pragma once

#include "params/CFieldBinding.h"
#include "params/CRangeSlider.h"

// A range (key, velocity, controller or amplitude) as one two-value slider;
// both ends are written at every value change.
class CRangeProperty : public juce::PropertyComponent, private juce::Slider::Listener
{
public:
    CRangeProperty(CFieldBinding binding, const ParameterRange& range);
    ~CRangeProperty() override;

    void refresh() override;

    CRangeSlider& getSlider() { return slider; }

private:
    void sliderValueChanged(juce::Slider*) override;

    CFieldBinding binding;
    ParameterRange range;
    CRangeSlider slider;
};
