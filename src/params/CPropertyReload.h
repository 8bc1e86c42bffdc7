#pragma once

#include "params/CBoundSliderProperty.h"

// A frame position of one sample (start, end, loop start, loop end), from 0
// to the sample's last frame; a change re-clamps the positions.
class CPropertyReload : public CBoundSliderProperty
{
public:
    CPropertyReload(CFieldBinding binding, const ParameterField& field, uint64_t lastFrame);
};
