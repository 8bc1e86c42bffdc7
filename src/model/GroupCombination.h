#pragma once

#include "model/GroupParams.h"
#include "model/SampleParams.h"

// A sample's envelope, level and pan after its group's factors, gain and pan
// are applied.
struct CombinedSampleValues
{
    float attackMs;
    float decayMs;
    float releaseMs;
    float sustainDb;  // capped at 0 dB
    float gainDb;     // group gain + sample gain
    bool silent;      // group gain at -30 dB or below
    float pan;        // clamped to -1 .. 1
};

CombinedSampleValues combineWithGroup(const GroupParams& group, const SampleParams& sample);
