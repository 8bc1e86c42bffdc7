/*
 * Uses the field's maximum; whole-number fields get a linear slider.
 */
#include "params/CBarProperty.h"

CBarProperty::CBarProperty(CFieldBinding b, const ParameterField& f)
    : CBoundSliderProperty(std::move(b), f, f.maximum, f.isInteger() ? 1.0 : f.skew)
{
}
