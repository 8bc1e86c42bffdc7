/*
 * Shows a text set once at construction, in a row 25 pixels high.
 */
#include "params/CLabelProperty.h"

CLabelProperty::CLabelProperty(const juce::String& name, const juce::String& tooltip, const juce::String& text)
    : juce::PropertyComponent(name, 25)
{
    setTooltip(tooltip);
    label.setText(text, juce::dontSendNotification);
    addAndMakeVisible(label);
}
