#pragma once

#include "model/DocumentEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CDocumentEdits;

// A single-line text row for a name: the instrument's name or vendor, or a
// group's name. A changed text is one recorded edit.
class CTextProperty : public juce::TextPropertyComponent
{
public:
    CTextProperty(CDocumentEdits& edits, MInstrument& instrument, NameField field, MGroup* group,
                  const juce::String& name, const juce::String& tooltip);

    void setText(const juce::String& newText) override;
    juce::String getText() const override;

private:
    const std::string& text() const;

    CDocumentEdits& edits;
    MInstrument& instrument;
    NameField field;
    MGroup* group;
};
