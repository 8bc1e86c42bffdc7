#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Content of the "Sample Mapping" dialog, reused for every use of the dialog
// so that it keeps its values during a run. Its sliders and toggles come with
// Add Samples.
class CSampleMapping : public juce::Component
{
public:
    CSampleMapping() { setSize(400, 100); }
};
