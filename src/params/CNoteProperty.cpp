/*
 * Puts a note number on a slider that displays and accepts note names. The slider's changes come
 * back through sliderValueChanged and are written to the binding, while refresh goes the other way
 * without notifying.
 */
#include "params/CNoteProperty.h"

#include "params/SliderGesture.h"
#include "model/NoteNames.h"

void showNoteNames(juce::Slider& slider)
{
    // Turns 24 into "C0 (24)", for instance.
    slider.textFromValueFunction = [](double value)
    { return juce::String(NoteNames::nameWithNumber(juce::roundToInt(value))); };
    // A name, a number or both are understood; anything else keeps the value.
    slider.valueFromTextFunction = [&slider](const juce::String& text)
    { return (double)NoteNames::parse(text.toStdString()).value_or(juce::roundToInt(slider.getValue())); };
    // The box was filled before these functions were set, so its text is made anew.
    slider.updateText();
}

CNoteProperty::CNoteProperty(CFieldBinding b, const ParameterField& f)
    : juce::PropertyComponent(f.label, 25), binding(std::move(b)), field(f)
{
    setTooltip(f.tooltip);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setRange(f.minimum, f.maximum, 1.0);
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, noteTextBoxWidth, 20);
    showNoteNames(slider);
    slider.setPopupDisplayEnabled(true, true, nullptr, 2000);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xFFFF0000));
    recordDragsAsOneStep(slider, binding, getName());
    addAndMakeVisible(slider);
    refresh();
    // Added last, so that filling the slider during construction writes nothing back to the
    // targets.
    slider.addListener(this);
}

// Ends a drag still open when the row goes away.
CNoteProperty::~CNoteProperty() { binding.endGesture(); }

void CNoteProperty::refresh() { slider.setValue(binding.read(field), juce::dontSendNotification); }

void CNoteProperty::sliderValueChanged(juce::Slider*)
{
    // The slider moves in steps of 1, so the cast only changes the type.
    binding.write(field, static_cast<int>(slider.getValue()), getName());
}
