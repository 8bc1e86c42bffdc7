#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class CUIListener;

// A flag as a toggle button ("Yes" / "No"), or a group's place among the
// active groups ("Selected" / "Not selected").
class CBooleanProperty : public juce::BooleanPropertyComponent
{
public:
    CBooleanProperty(CFieldBinding binding, const ParameterField& field);
    // Pressing asks the owner to toggle the group's active state.
    CBooleanProperty(CUIListener& owner, MGroup& group, const ParameterField& activeField);

    void setState(bool newState) override;
    bool getState() const override;

private:
    std::optional<CFieldBinding> binding;
    const ParameterField& field;
    CUIListener* owner = nullptr;
    MGroup* group = nullptr;
};
