#pragma once

#include "params/CBoundSliderProperty.h"

// A sound value (volume, pan, envelope, LFO, filter, reverb...), in bar
// style or as a plain slider with an editable text box whose double-click
// or Alt-click returns to 0.
class CPropertyUpdate : public CBoundSliderProperty
{
public:
    enum class Style
    {
        value,
        bar
    };
    CPropertyUpdate(CFieldBinding binding, const ParameterField& field, Style style);

    void setValue(double newValue) override;
};
