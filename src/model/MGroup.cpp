#include "model/MGroup.h"

#include "model/MSample.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <cstring>

MGroup::MGroup()
{
    std::memset(&params, 0, sizeof(params));
    applyDescribedDefaults(params);
    if (playStateFactories().group != nullptr)
        play = playStateFactories().group();
}

// Defined where MSample is complete, which deleting the owned samples requires.
MGroup::~MGroup() = default;

void MGroup::addSample(std::unique_ptr<MSample> sample)
{
    // Needs a non-null sample, and must precede the move that empties the pointer.
    sample->group = this;
    samples.push_back(std::move(sample));
}

bool MGroup::contains(const MSample* sample) const
{
    return std::any_of(samples.begin(), samples.end(), [sample](const auto& s) { return s.get() == sample; });
}
