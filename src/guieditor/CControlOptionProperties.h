#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class CGUIEditorListener;

// On or off (property "3"): a button's click toggling, a keyboard's key
// labels or a meter's alpha mode.
class COptionProperty : public juce::BooleanPropertyComponent
{
public:
    COptionProperty(const juce::String& name, juce::Component& control, CGUIEditorListener& listener);
    bool getState() const override;
    void setState(bool newState) override;

private:
    juce::Component& control;
    CGUIEditorListener& listener;
};

// The MIDI note a button triggers (property "10").
class CButtonNoteProperty : public juce::SliderPropertyComponent
{
public:
    CButtonNoteProperty(const juce::String& name, juce::Component& button, CGUIEditorListener& listener);
    double getValue() const override;
    void setValue(double value) override;

private:
    juce::Component& button;
    CGUIEditorListener& listener;
};

// The lowest and highest keys a keyboard shows (property "4").
class CUIRangeProperty : public juce::PropertyComponent, private juce::Slider::Listener
{
public:
    CUIRangeProperty(const juce::String& name, juce::MidiKeyboardComponent& keyboard, CGUIEditorListener& listener);
    ~CUIRangeProperty() override;

    void refresh() override;
    juce::Slider& getSlider() { return slider; }

private:
    void sliderValueChanged(juce::Slider* changed) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    juce::MidiKeyboardComponent& keyboard;
    CGUIEditorListener& listener;
    juce::Slider slider;
};
