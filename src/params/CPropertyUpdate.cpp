/*
 * Adds two looks to the bound slider: bar style is linear, value style follows the field's skew.
 */
#include "params/CPropertyUpdate.h"

CPropertyUpdate::CPropertyUpdate(CFieldBinding b, const ParameterField& f, Style style)
    : CBoundSliderProperty(std::move(b), f, f.maximum, style == Style::bar ? 1.0 : f.skew)
{
    if (style == Style::value)
    {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 50, 20);
        slider.setPopupDisplayEnabled(true, true, nullptr, 2000);
        slider.setDoubleClickReturnValue(true, 0.0);
    }
}

void CPropertyUpdate::setValue(double newValue)
{
    CBoundSliderProperty::setValue(newValue);
    // Read after the base call, so the tooltip shows the value as stored, not as requested.
    slider.setTooltip(slider.getTextFromValue(slider.getValue()));
}
