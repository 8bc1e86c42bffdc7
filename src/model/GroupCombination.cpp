/*
 * Merges a group's factors, gain and pan with one sample's own values, changing neither block.
 */
#include "model/GroupCombination.h"

#include <algorithm>

CombinedSampleValues combineWithGroup(const GroupParams& group, const SampleParams& sample)
{
    CombinedSampleValues v;
    v.attackMs = group.attackFactor * sample.attackTime;
    v.decayMs = group.decayFactor * sample.decayTime;
    v.releaseMs = group.releaseFactor * sample.releaseTime;
    // A factor of 1 is neutral; 0.5 takes a -6 dB sustain to -21 dB.
    v.sustainDb = std::min(0.0f, sample.sustainLevel + (group.sustainFactor - 1.0f) * 30.0f);
    v.gainDb = group.gain + sample.gain;
    v.silent = group.gain <= -30.0f;
    v.pan = std::clamp(group.pan + sample.pan, -1.0f, 1.0f);
    return v;
}
