#pragma once

#include "params/description/ParameterDescription.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class CDocumentEdits;
class MGroup;
class MInstrument;
class MSample;

// What a panel row edits: the parameter block of the instrument, of one
// group, or of every selected sample. The first target's value is the one a
// row shows; a write goes into every target through the document's edit
// path, as one undo step, with the effects the fields' description names.
class CFieldBinding
{
public:
    CFieldBinding(CDocumentEdits& edits, MInstrument& instrument);
    CFieldBinding(CDocumentEdits& edits, MGroup& group);
    // samples must not be empty.
    CFieldBinding(CDocumentEdits& edits, std::vector<MSample*> samples);

    double read(const ParameterField& field) const;
    void write(const ParameterField& field, double value, const juce::String& editName);
    // Several fields of every target in one edit (the two ends of a range).
    void write(const std::vector<std::pair<const ParameterField*, double>>& values, const juce::String& editName);

    // A slider drag: everything written until endGesture is one undo step.
    void beginGesture(const juce::String& editName);
    void endGesture();

    CDocumentEdits& getEdits() const { return edits; }
    size_t targetCount() const;

private:
    const void* firstBlock() const;

    CDocumentEdits& edits;
    MInstrument* instrument = nullptr;
    MGroup* group = nullptr;
    std::vector<MSample*> samples;
    bool ownsGesture = false;
};
