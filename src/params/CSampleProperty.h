#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class CDocumentEdits;
class MInstrument;
class MSample;

// The "File" row: shows the selected samples' audio file names and replaces
// their files, each sample keeping its settings.
class CSampleProperty : public juce::ButtonPropertyComponent
{
public:
    CSampleProperty(CDocumentEdits& edits, MInstrument& instrument, std::vector<MSample*> samples);

    // Asks for as many WAV files as there are samples.
    void buttonClicked() override;
    juce::String getButtonText() const override;

    // Replaces sample i by one loaded from files[i], as one undo step. Nothing
    // changes when the counts differ or a file cannot be loaded (then the
    // user is told which); false then.
    bool replaceFiles(const juce::Array<juce::File>& files);

private:
    CDocumentEdits& edits;
    MInstrument& instrument;
    std::vector<MSample*> samples;
};
