/*
 * Lays out the dialog's four number sliders and two toggles and converts between them and a
 * mapping request. The controls are the only store of the values, so whatever prepare leaves alone
 * stays as it was at the previous use. Values set from code send no notification.
 */
#include "editor/CSampleMapping.h"

CSampleMapping::CSampleMapping()
{
    // Two columns of 190 share the width of 400: the second starts at 210, where its label takes
    // 90 and its slider 100.
    setSize(400, 100);
    addRow(lowKeyLabel, lowKeySlider, 0, 0, 0);
    addRow(highKeyLabel, highKeySlider, 210, 0, 127);
    addRow(lowVelocityLabel, lowVelocitySlider, 0, 30, 0);
    addRow(highVelocityLabel, highVelocitySlider, 210, 30, 127);

    keyToggle.setToggleState(true, juce::dontSendNotification);
    velocityToggle.setToggleState(false, juce::dontSendNotification);
    addAndMakeVisible(keyToggle);
    addAndMakeVisible(velocityToggle);
    keyToggle.setBounds(0, 60, 400, 20);
    velocityToggle.setBounds(0, 80, 400, 20);
}

void CSampleMapping::addRow(juce::Label& label, juce::Slider& slider, int x, int y, double initial)
{
    addAndMakeVisible(label);
    label.setBounds(x, y, 90, 20);

    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Vertical);
    slider.setRange(0.0, 127.0, 1.0);
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 20);
    slider.setValue(initial, juce::dontSendNotification);
    addAndMakeVisible(slider);
    slider.setBounds(x + 90, y, 100, 20);
}

// A negative key leaves the key sliders unchanged. Disabling a toggle does not clear it, so
// request still reports its state for a single file.
void CSampleMapping::prepare(int fileCount, int key)
{
    keyToggle.setEnabled(fileCount > 1);
    velocityToggle.setEnabled(fileCount > 1);
    if (key >= 0)
    {
        lowKeySlider.setValue(key, juce::dontSendNotification);
        highKeySlider.setValue(key, juce::dontSendNotification);
    }
}

SampleMappingRequest CSampleMapping::request() const
{
    SampleMappingRequest r;
    // The casts lose nothing, since the sliders move in whole steps from 0 to 127. A low end may
    // still lie above its high end here.
    r.keyLow = (int)lowKeySlider.getValue();
    r.keyHigh = (int)highKeySlider.getValue();
    r.velocityLow = (int)lowVelocitySlider.getValue();
    r.velocityHigh = (int)highVelocitySlider.getValue();
    r.spreadKeys = keyToggle.getToggleState();
    r.spreadVelocities = velocityToggle.getToggleState();
    return r;
}

void CSampleMapping::showRequest(const SampleMappingRequest& r)
{
    lowKeySlider.setValue(r.keyLow, juce::dontSendNotification);
    highKeySlider.setValue(r.keyHigh, juce::dontSendNotification);
    lowVelocitySlider.setValue(r.velocityLow, juce::dontSendNotification);
    highVelocitySlider.setValue(r.velocityHigh, juce::dontSendNotification);
}
