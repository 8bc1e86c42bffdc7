/*
 * Gives panel rows one way to read and write fields, whatever they edit. A binding has exactly one
 * kind of target: an instrument, a group, or a list of samples. Reads take the first target's
 * block; writes go through CDocumentEdits, and gestures group several writes into one undo step.
 */
#include "params/CFieldBinding.h"

#include "editor/CDocumentEdits.h"
#include "model/MInstrument.h"

CFieldBinding::CFieldBinding(CDocumentEdits& e, MInstrument& i) : edits(e), instrument(&i) {}

CFieldBinding::CFieldBinding(CDocumentEdits& e, MGroup& g) : edits(e), group(&g) {}

CFieldBinding::CFieldBinding(CDocumentEdits& e, std::vector<MSample*> s) : edits(e), samples(std::move(s))
{
    jassert(!samples.empty());
}

// The sample list is empty for an instrument or group binding, which counts as one target.
size_t CFieldBinding::targetCount() const { return samples.empty() ? 1 : samples.size(); }

// The block is returned untyped, so a field passed to read or write must describe the same kind of
// block as the target.
const void* CFieldBinding::firstBlock() const
{
    if (instrument != nullptr)
        return &instrument->params;
    if (group != nullptr)
        return &group->params;
    return &samples.front()->params;
}

double CFieldBinding::read(const ParameterField& field) const { return readParameter(firstBlock(), field); }

void CFieldBinding::write(const ParameterField& field, double value, const juce::String& editName)
{
    write({ { &field, value } }, editName);
}

void CFieldBinding::write(const std::vector<std::pair<const ParameterField*, double>>& values,
                          const juce::String& editName)
{
    // Effects are bit flags, combined so that one edit carries those of all its fields.
    unsigned effects = ParameterEffect::none;
    for (const auto& [field, value] : values)
        effects |= field->effects;
    const auto change = [&values](void* block) {
        for (const auto& [field, value] : values)
            writeParameter(block, *field, value);
    };

    if (instrument != nullptr)
        edits.changeInstrument([&](InstrumentParams& p) { change(&p); }, effects, editName);
    else if (group != nullptr)
        edits.changeGroup(*group, [&](GroupParams& p) { change(&p); }, effects, editName);
    else
    {
        // All selected samples change in one step.
        const bool ownStep = samples.size() > 1 && !edits.isInGesture();
        if (ownStep)
            edits.beginGesture(editName);
        for (MSample* sample : samples)
            edits.changeSample(*sample, [&](SampleParams& p) { change(&p); }, effects, editName);
        if (ownStep)
            edits.endGesture();
    }
}

void CFieldBinding::beginGesture(const juce::String& editName)
{
    // Gestures do not nest: a drag that starts inside another gesture joins it.
    if (edits.isInGesture())
        return;
    edits.beginGesture(editName);
    // Remembers that this binding opened the gesture, so that endGesture cannot close one begun
    // elsewhere.
    ownsGesture = true;
}

void CFieldBinding::endGesture()
{
    if (!ownsGesture)
        return;
    // Cleared before the call, so a repeated or re-entrant endGesture returns early.
    ownsGesture = false;
    edits.endGesture();
}
