#pragma once

#include "model/SampleMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Content of the "Sample Mapping" dialog, reused for every use of the dialog
// so that it keeps its values during a run.
class CSampleMapping : public juce::Component
{
public:
    CSampleMapping();

    // Before the dialog shows: the toggles only matter for several files; a
    // key of 0..127 sets both key sliders.
    void prepare(int fileCount, int key);
    // The values as the dialog shows them (not yet normalised).
    SampleMappingRequest request() const;
    // Shows corrected values (a high end raised to its low end).
    void showRequest(const SampleMappingRequest& request);

    juce::Slider& lowKey() { return lowKeySlider; }
    juce::Slider& highKey() { return highKeySlider; }
    juce::Slider& lowVelocity() { return lowVelocitySlider; }
    juce::Slider& highVelocity() { return highVelocitySlider; }
    juce::ToggleButton& spreadKeys() { return keyToggle; }
    juce::ToggleButton& spreadVelocities() { return velocityToggle; }

private:
    void addRow(juce::Label& label, juce::Slider& slider, int x, int y, double initial);

    juce::Label lowKeyLabel { {}, "Low key:" };
    juce::Slider lowKeySlider;
    juce::Label highKeyLabel { {}, "High key:" };
    juce::Slider highKeySlider;
    juce::Label lowVelocityLabel { {}, "Low Velocity:" };
    juce::Slider lowVelocitySlider;
    juce::Label highVelocityLabel { {}, "High Velocity:" };
    juce::Slider highVelocitySlider;
    juce::ToggleButton keyToggle { "Equally distribute samples in the key range" };
    juce::ToggleButton velocityToggle { "Equally distribute samples in the velocity range" };
};
