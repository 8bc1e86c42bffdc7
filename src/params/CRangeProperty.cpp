/*
 * Edits two fields with one two-ended slider; label, tooltip and limits come from the low field.
 */
#include "params/CRangeProperty.h"

#include "params/SliderGesture.h"

CRangeProperty::CRangeProperty(CFieldBinding b, const ParameterRange& r)
    : juce::PropertyComponent(r.low->label, 35), binding(std::move(b)), range(r)
{
    setTooltip(r.low->tooltip);
    slider.setRange(r.low->minimum, r.low->maximum, 1.0);
    slider.setPopupDisplayEnabled(true, true, nullptr, 2000);
    recordDragsAsOneStep(slider, binding, getName());
    addAndMakeVisible(slider);
    refresh();
    // Listening starts after the first refresh, so setup causes no write.
    slider.addListener(this);
}

CRangeProperty::~CRangeProperty() { binding.endGesture(); }

void CRangeProperty::refresh()
{
    // The maximum first: a range moved above the old maximum is not limited by it.
    slider.setMaxValue(binding.read(*range.high), juce::dontSendNotification, true);
    // Going from 40-60 to 5-10, the maximum 10 first pushes the minimum down to 10, then this sets
    // it to 5.
    slider.setMinValue(binding.read(*range.low), juce::dontSendNotification, true);
    slider.updateText();
}

void CRangeProperty::sliderValueChanged(juce::Slider*)
{
    // Both ends go in one write, making a single edit.
    binding.write({ { range.low, static_cast<int>(slider.getMinValue()) },
                    { range.high, static_cast<int>(slider.getMaxValue()) } },
                  getName());
}
