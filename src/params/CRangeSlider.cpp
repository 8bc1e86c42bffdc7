#include "params/CRangeSlider.h"

CRangeSlider::CRangeSlider(const juce::String& name)
    : juce::Slider(juce::Slider::TwoValueHorizontal, juce::Slider::TextBoxRight)
{
    setName(name);
    setTextBoxStyle(juce::Slider::TextBoxRight, false, 60, 20);
    setRange(0.0, 127.0, 1.0);
    updateText();
}

double CRangeSlider::getValueFromText(const juce::String& text)
{
    const int comma = text.indexOfChar(',');
    const int low = (comma < 0 ? text : text.substring(0, comma)).trim().getIntValue();
    const int high = comma < 0 ? 0 : text.substring(comma + 1).trim().getIntValue();
    // Each end is limited by the other, so the end that moves away from the
    // other goes first: a range typed wholly above the old one keeps its low end.
    const auto setLow = [&] {
        if ((double)low != getMinValue())
            setMinValue(low, juce::sendNotificationAsync);
    };
    const auto setHigh = [&] {
        if ((double)high != getMaxValue())
            setMaxValue(high, juce::sendNotificationAsync);
    };
    if (low > getMaxValue())
    {
        setHigh();
        setLow();
    }
    else
    {
        setLow();
        setHigh();
    }
    return 0.0;
}

juce::String CRangeSlider::getTextFromValue(double)
{
    return juce::String((int)getMinValue()) + "," + juce::String((int)getMaxValue());
}

void CRangeSlider::setRangeQuietly(int low, int high)
{
    // Each end is limited by the other's old value; the high end is set again
    // once the low end has moved.
    setMaxValue(high, juce::dontSendNotification);
    setMinValue(low, juce::dontSendNotification);
    setMaxValue(high, juce::dontSendNotification);
    updateText();
}

void CRangeSlider::valueChanged()
{
    // The text box follows both ends, not the (unused) single value.
    updateText();
}
