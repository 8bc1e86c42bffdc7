#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-value slider whose text box reads and shows "low,high".
class CRangeSlider : public juce::Slider
{
public:
    CRangeSlider();

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
};
