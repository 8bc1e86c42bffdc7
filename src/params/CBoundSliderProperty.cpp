/*
 * Connects a slider to one bound field: values are read from the first target and written to all
 * of them.
 */
#include "params/CBoundSliderProperty.h"

#include "params/SliderGesture.h"

CBoundSliderProperty::CBoundSliderProperty(CFieldBinding b, const ParameterField& f, double maximum, double skew)
    : juce::SliderPropertyComponent(f.label, f.minimum, maximum, f.step, skew), binding(std::move(b)), field(f)
{
    setTooltip(f.tooltip);
    slider.setTextValueSuffix(f.suffix);
    recordDragsAsOneStep(slider, binding, getName());
    refresh();
}

// A row removed in mid-drag closes the undo step it opened; if it opened none, this does nothing.
CBoundSliderProperty::~CBoundSliderProperty() { binding.endGesture(); }

double CBoundSliderProperty::getValue() const { return binding.read(field); }

void CBoundSliderProperty::setValue(double newValue)
{
    // Must precede the read below, which fetches the stored result.
    binding.write(field, newValue, getName());
    // Show the value as stored, rounded to the field's type.
    slider.setValue(getValue(), juce::dontSendNotification);
}
