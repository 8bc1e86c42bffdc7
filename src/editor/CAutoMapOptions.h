#pragma once

#include "model/SampleFileAnalysis.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The auto-map choices under the "Sample Mapping" dialog's sliders: whether
// the files are placed by their names and pitch (with a preview) instead of
// spread in the order given, how the names count octaves, and whether the
// root keys the files store are trusted. Reused for every use of the dialog.
class CAutoMapOptions : public juce::Component
{
public:
    CAutoMapOptions();

    bool isAutoMap() const { return autoMapToggle.getToggleState(); }
    SampleAnalysisOptions options() const;

    juce::ToggleButton& autoMap() { return autoMapToggle; }
    juce::ComboBox& octaves() { return octaveChoice; }
    juce::ToggleButton& ignoreFileRoots() { return ignoreFileRootToggle; }

private:
    void showEnabledState();

    juce::ToggleButton autoMapToggle { "Auto-map: root keys from file names, else from the pitch" };
    juce::Label octaveLabel { {}, "Note names:" };
    juce::ComboBox octaveChoice;
    juce::ToggleButton ignoreFileRootToggle { "Ignore root keys stored in the files" };
};
