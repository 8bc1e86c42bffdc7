#pragma once

#include "editor/CSpinner.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Covers the whole main component while a background task runs: the spinner,
// the task's message and its progress. It fills all of its area, so it is
// opaque: the views beneath (which read the instrument the task is changing)
// are not painted while it shows.
class CLoadingComponent : public juce::Component
{
public:
    CLoadingComponent();

    void paint(juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override { spinner.updateTimer(); }

    // -1 shows the indeterminate bar, 0..1 a fraction.
    void setProgress(double fraction) { progress = fraction; }
    double getProgress() const { return progress; }
    void setHintText(const juce::String& text);
    juce::String getHintText() const { return hint.getText(); }

    CSpinner& getSpinner() { return spinner; }

private:
    double progress = -1.0;
    juce::ProgressBar progressBar { progress };
    juce::Label hint { "Hint", "Please wait..." };
    CSpinner spinner;
    juce::Colour backgroundColour { 0xFFD3D3D3 };
};
