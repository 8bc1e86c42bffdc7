#pragma once

#include "model/ParameterBlocks.h"

#include <juce_core/juce_core.h>

// The parameter blocks as JSON objects, one property per field by its name.
// Reserved bytes are left out.
juce::var toJson(const InstrumentParams& params);
juce::var toJson(const GroupParams& params);
juce::var toJson(const SampleParams& params);

// A key or velocity range as the JSON pair [low, high].
juce::var rangeJson(int low, int high);
