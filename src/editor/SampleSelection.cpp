#include "editor/SampleSelection.h"

#include "model/MInstrument.h"

MSample* singleSelectedSample(const MInstrument& instrument)
{
    const MGroup* group = instrument.currentGroup;
    if (group == nullptr || group->selectedSamples.size() != 1)
        return nullptr;
    return group->selectedSamples.front();
}
