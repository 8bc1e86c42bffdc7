#include "params/CRangeSlider.h"

CRangeSlider::CRangeSlider() : juce::Slider(juce::Slider::TwoValueHorizontal, juce::Slider::TextBoxRight)
{
    setTextBoxStyle(juce::Slider::TextBoxRight, false, 60, 20);
}

juce::String CRangeSlider::getTextFromValue(double)
{
    return juce::String(juce::roundToInt(getMinValue())) + "," + juce::String(juce::roundToInt(getMaxValue()));
}

double CRangeSlider::getValueFromText(const juce::String& text)
{
    // The text box edits both ends: the minimum first, so that a range moved
    // upwards past the old maximum is limited by the new maximum, not the old.
    const double low = text.upToFirstOccurrenceOf(",", false, false).trim().getIntValue();
    const double high = text.fromFirstOccurrenceOf(",", false, false).trim().getIntValue();
    if (high != getMaxValue() && high >= getMinValue())
        setMaxValue(high, juce::sendNotificationAsync);
    if (low != getMinValue())
        setMinValue(low, juce::sendNotificationAsync);
    if (high != getMaxValue())
        setMaxValue(high, juce::sendNotificationAsync);
    return 0.0;
}
