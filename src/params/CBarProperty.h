#pragma once

#include "params/CBoundSliderProperty.h"

// A bar-style slider of a whole or real value that is only stored (voices,
// buffer size, glide time, program number, release-trigger decay).
class CBarProperty : public CBoundSliderProperty
{
public:
    CBarProperty(CFieldBinding binding, const ParameterField& field);
};
