#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Covers the whole main component while a background task runs. Progress
// text and bar come with the background tasks.
class CLoadingComponent : public juce::Component
{
public:
    CLoadingComponent();

    void paint(juce::Graphics&) override;
};
