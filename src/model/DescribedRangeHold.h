#pragma once

#include "model/ParameterBlocks.h"

// Values read from a file are held to the ranges the parameter description
// gives (the same ranges `vorla set` and the panels accept): a number beyond
// an end becomes that end, and a real number that is not finite (NaN or an
// infinity) becomes the field's default. Sample positions are left to the
// sample's own clamp, which knows its length.
void holdToDescribedRanges(InstrumentParams& params);
void holdToDescribedRanges(GroupParams& params);
void holdToDescribedRanges(SampleParams& params);
