#pragma once

#include "player/layout/LayoutValues.h"

#include <juce_core/juce_core.h>

// The component property under which a control keeps a numbered layout property.
inline juce::Identifier layoutPropertyId(LayoutProperty property)
{
    return juce::Identifier(layoutPropertyName(property));
}
