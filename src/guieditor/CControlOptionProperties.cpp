#include "guieditor/CControlOptionProperties.h"

#include "guieditor/CGUIEditorListener.h"
#include "guieditor/CLabelProperties.h"
#include "player/CPlayerKeyboard.h"
#include "player/RLevelMeter.h"
#include "player/LayoutPropertyId.h"
#include "player/layout/LayoutValues.h"

COptionProperty::COptionProperty(const juce::String& name, juce::Component& controlToEdit, CGUIEditorListener& l)
    : juce::BooleanPropertyComponent(name, "Yes", "No"), control(controlToEdit), listener(l)
{
}

bool COptionProperty::getState() const
{
    // The control's class decides what the option means; a control of none of these three kinds
    // reads as off.
    if (const auto* button = dynamic_cast<const juce::Button*>(&control))
        return button->getClickingTogglesState();
    if (const auto* keyboard = dynamic_cast<const CPlayerKeyboard*>(&control))
        return keyboard->getShowLabels();
    if (const auto* meter = dynamic_cast<const RLevelMeter*>(&control))
        return meter->getAlphaMode();
    return false;
}

void COptionProperty::setState(bool newState)
{
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        button->setClickingTogglesState(newState);
    else if (auto* keyboard = dynamic_cast<CPlayerKeyboard*>(&control))
        keyboard->setShowLabels(newState);
    else if (auto* meter = dynamic_cast<RLevelMeter*>(&control))
        meter->setAlphaMode(newState);
    control.repaint();
    listener.setControlProperty(control, LayoutProperty::Toggle, newState);
    refresh();
    listener.lookChanged("Change Option");
}

CButtonNoteProperty::CButtonNoteProperty(const juce::String& name, juce::Component& buttonToEdit, CGUIEditorListener& l)
    : juce::SliderPropertyComponent(name, 0.0, 127.0, 1.0), button(buttonToEdit), listener(l)
{
    makeStepSlider(slider, listener, "Change Note");
    setTooltip("if the button action is trigger notes, this will be the MIDI note number it triggers.");
}

double CButtonNoteProperty::getValue() const
{
    const auto* note = button.getProperties().getVarPointer(layoutPropertyId(LayoutProperty::Note));
    return note != nullptr ? static_cast<double>(*note) : 0.0;
}

void CButtonNoteProperty::setValue(double value)
{
    listener.setControlProperty(button, LayoutProperty::Note, juce::roundToInt(value));
    listener.lookChanged("Change Note");
}

CUIRangeProperty::CUIRangeProperty(const juce::String& name, juce::MidiKeyboardComponent& keyboardToEdit,
                                   CGUIEditorListener& l)
    : juce::PropertyComponent(name, 35), keyboard(keyboardToEdit), listener(l)
{
    slider.setSliderStyle(juce::Slider::TwoValueHorizontal);
    // There is no text box for two values, so a popup shows them while dragging or hovering.
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange(0.0, 127.0, 1.0);
    slider.setPopupDisplayEnabled(true, true, nullptr, 2000);
    slider.addListener(this);
    addAndMakeVisible(slider);
    refresh();
}

CUIRangeProperty::~CUIRangeProperty()
{
    slider.removeListener(this);
}

void CUIRangeProperty::refresh()
{
    // Without a notification, as otherwise a mere refresh would come back through
    // sliderValueChanged and be reported as an edit.
    slider.setMinAndMaxValues(keyboard.getRangeStart(), keyboard.getRangeEnd(), juce::dontSendNotification);
}

void CUIRangeProperty::sliderValueChanged(juce::Slider*)
{
    const int low = juce::roundToInt(slider.getMinValue());
    const int high = juce::roundToInt(slider.getMaxValue());
    keyboard.setAvailableRange(low, high);
    listener.setControlProperty(keyboard, LayoutProperty::Range, juce::String(low) + "," + juce::String(high));
    listener.lookChanged("Change Key Range");
}

void CUIRangeProperty::sliderDragStarted(juce::Slider*)
{
    // One drag can call sliderValueChanged many times. The begin call here and the end call in
    // sliderDragEnded enclose those changes as a pair, under the same name that each change
    // reports.
    listener.beginLookGesture("Change Key Range");
}

void CUIRangeProperty::sliderDragEnded(juce::Slider*)
{
    listener.endLookGesture();
}
