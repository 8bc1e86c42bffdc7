#include "model/MGroup.h"

#include "model/MSample.h"

#include <algorithm>
#include <cstring>

MGroup::MGroup()
{
    std::memset(&params, 0, sizeof(params));
    params.selectController = 1;
    params.keyLow = 0;
    params.keyHigh = 127;
    params.velocityHigh = 127;
    params.velocityLow = 0;
    params.attackFactor = 1.0f;
    params.decayFactor = 1.0f;
    params.sustainFactor = 1.0f;
    params.releaseFactor = 1.0f;
}

MGroup::~MGroup() = default;

void MGroup::addSample(std::unique_ptr<MSample> sample)
{
    sample->group = this;
    samples.push_back(std::move(sample));
}

bool MGroup::contains(const MSample* sample) const
{
    return std::any_of(samples.begin(), samples.end(), [sample](const auto& s) { return s.get() == sample; });
}
