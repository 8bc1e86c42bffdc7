#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A row that only shows a fixed text ("No sample selected").
class CLabelProperty : public juce::PropertyComponent
{
public:
    CLabelProperty(const juce::String& name, const juce::String& tooltip, const juce::String& text);

    void refresh() override {}

private:
    juce::Label label;
};
