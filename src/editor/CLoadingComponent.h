#pragma once

#include "editor/CSpinner.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Covers the whole main component while a background task runs: the spinner,
// the task's message and its progress. It fills all of its area, so it is
// opaque: the views beneath (which read the instrument the task is changing)
// are not painted while it shows. It also takes the keyboard focus, so that
// a focused view (the map, the table, a slider) gets no key that would change
// the instrument while the task changes it.
class CLoadingComponent : public juce::Component
{
public:
    CLoadingComponent();

    // Takes the keyboard focus, remembering who had it; giveFocusBack returns
    // it when the overlay goes.
    void takeKeyboardFocus();
    void giveFocusBack();
    // Keys without a command modifier stop here; shortcuts go on to the
    // window's commands, which are unavailable while a task runs when they
    // would change the instrument.
    bool keyPressed(const juce::KeyPress& key) override;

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
    juce::Component::SafePointer<juce::Component> focusedBefore;
};
