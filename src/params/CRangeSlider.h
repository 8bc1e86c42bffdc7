#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-value horizontal slider for a low and a high end. Its text box, on
// the right, shows and takes both: the low value, a comma and the high value.
class CRangeSlider : public juce::Slider
{
public:
    explicit CRangeSlider(const juce::String& name = {});

    // Reads "low,high" (a missing or non-numeric part reads as 0), sets both
    // ends with an asynchronous notification and returns 0.
    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

    // Shows both ends without telling the listeners.
    void setRangeQuietly(int low, int high);

    void valueChanged() override;
};
