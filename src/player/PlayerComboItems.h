#pragma once

#include <juce_core/juce_core.h>

// The items a layout combo box offers for its parameter id (item ids 1, 2,
// ... in this order); empty for ids that choose no parameter.
juce::StringArray playerComboItems(int actionId);
