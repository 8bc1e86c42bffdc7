/*
 * Lays out the auto-map controls at fixed positions and turns their state into analysis options,
 * with the toggle deciding whether the other controls can be used.
 */
#include "editor/CAutoMapOptions.h"

namespace
{
// Combo item ids: the convention's index + 1.
constexpr int kMiddleC3Item = 1;
constexpr int kMiddleC4Item = 2;
} // namespace

CAutoMapOptions::CAutoMapOptions()
{
    setSize(400, 70);
    addAndMakeVisible(autoMapToggle);
    autoMapToggle.setBounds(0, 0, 400, 20);
    autoMapToggle.onClick = [this] { showEnabledState(); };

    addAndMakeVisible(octaveLabel);
    octaveLabel.setBounds(20, 25, 90, 20);
    octaveChoice.addItem("C3 = note 60", kMiddleC3Item);
    octaveChoice.addItem("C4 = note 60", kMiddleC4Item);
    octaveChoice.setSelectedId(kMiddleC3Item, juce::dontSendNotification);
    addAndMakeVisible(octaveChoice);
    octaveChoice.setBounds(110, 25, 140, 20);

    addAndMakeVisible(ignoreFileRootToggle);
    ignoreFileRootToggle.setBounds(20, 50, 380, 20);
    // The toggle starts off, so this call disables the dependent controls before the first click.
    showEnabledState();
}

// Reads the controls even while they are disabled, so the result does not tell whether auto-map is
// on.
SampleAnalysisOptions CAutoMapOptions::options() const
{
    SampleAnalysisOptions o;
    o.octaves = octaveChoice.getSelectedId() == kMiddleC4Item ? OctaveConvention::middleC4 : OctaveConvention::middleC3;
    o.ignoreFileRootKey = ignoreFileRootToggle.getToggleState();
    return o;
}

void CAutoMapOptions::showEnabledState()
{
    octaveLabel.setEnabled(isAutoMap());
    octaveChoice.setEnabled(isAutoMap());
    ignoreFileRootToggle.setEnabled(isAutoMap());
}
