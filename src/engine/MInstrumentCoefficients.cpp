#include "model/GroupCombination.h"
#include "model/MInstrument.h"

#include <cmath>

// Derived values of the instrument and its samples. The engine refines these
// with the sample rate and its lookup tables.

void MInstrument::updateInstrument()
{
    if (delegate != nullptr)
        delegate->instrumentUpdated();
}

void MInstrument::updateCoefficients(MSample& sample)
{
    if (sample.group == nullptr)
        return;
    const CombinedSampleValues v = combineWithGroup(sample.group->params, sample.params);
    sample.coefficients.gain = v.silent ? 0.0f : std::pow(10.0f, v.gainDb / 20.0f);
    sample.coefficients.sustainGain = std::pow(10.0f, v.sustainDb / 20.0f);
}

void MInstrument::updateGroupCoefficients(MGroup& group)
{
    for (auto& sample : group.samples)
        updateCoefficients(*sample);
}
