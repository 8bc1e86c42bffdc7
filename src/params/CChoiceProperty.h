#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A choice field as a combo box; the chosen index is written at once.
class CChoiceProperty : public juce::ChoicePropertyComponent
{
public:
    // texts: the labels shown, by index (the description's choices unless a
    // row names them otherwise, as the controller names).
    CChoiceProperty(CFieldBinding binding, const ParameterField& field, const juce::StringArray& texts);
    CChoiceProperty(CFieldBinding binding, const ParameterField& field);

    void setIndex(int newIndex) override;
    int getIndex() const override;

private:
    CFieldBinding binding;
    const ParameterField& field;
};
