#include "model/SampleMapping.h"

#include "files/MSoundFile.h"
#include "model/MInstrument.h"

SampleMappingRequest normalised(SampleMappingRequest r)
{
    if (r.velocityHigh < r.velocityLow)
        r.velocityHigh = r.velocityLow;
    if (r.keyHigh < r.keyLow)
        r.keyHigh = r.keyLow;
    return r;
}

SampleMappingSlot mappingSlot(const SampleMappingRequest& r, int index, int count)
{
    SampleMappingSlot slot {};
    if (r.spreadKeys && count > 1)
    {
        // The width is cut to whole keys: 0 to 127 over 5 files gives 25 each, so the last slot is
        // 100 to 124.
        const int width = static_cast<int>((r.keyHigh - r.keyLow + 1.0) / count);
        slot.keyLow = static_cast<int>(r.keyLow + static_cast<double>(width) * index);
        slot.keyHigh = slot.keyLow + width - 1;
        // With more files than keys the width is 0, and each slot becomes the single key r.keyLow.
        if (slot.keyHigh < slot.keyLow)
            slot.keyHigh = slot.keyLow;
    }
    else
    {
        slot.keyLow = r.keyLow;
        slot.keyHigh = r.keyHigh;
    }

    if (r.spreadVelocities && count > 1)
    {
        const int width = static_cast<int>((r.velocityHigh - r.velocityLow + 1.0) / count);
        slot.velocityLow = static_cast<int>(r.velocityLow + static_cast<double>(width) * index);
        // 0 to 127 over 3 files gives 0 to 41, 42 to 83 and 84 to 127, the last taking the
        // remainder.
        slot.velocityHigh = index == count - 1 ? r.velocityHigh : slot.velocityLow + width - 1;
        if (slot.velocityHigh < slot.velocityLow)
            slot.velocityHigh = slot.velocityLow;
    }
    else
    {
        slot.velocityLow = r.velocityLow;
        slot.velocityHigh = r.velocityHigh;
    }
    slot.rootKey = (slot.keyLow + slot.keyHigh) / 2;
    return slot;
}

void applyMappingSlot(MSample& sample, const SampleMappingSlot& slot)
{
    // A root key the file states wins over the arrangement's.
    const bool statesRootKey = sample.source != nullptr && sample.source->hasSampleInfo();
    if (!statesRootKey)
        sample.params.rootKey = slot.rootKey;
    sample.params.keyLow = slot.keyLow;
    sample.params.keyHigh = slot.keyHigh;
    sample.params.velocityHigh = slot.velocityHigh;
    sample.params.velocityLow = slot.velocityLow;
}

MSample* addMappedSample(MInstrument& instrument, MGroup* group, std::unique_ptr<MSample> sample,
                         const SampleMappingSlot& slot)
{
    applyMappingSlot(*sample, slot);
    // Taken before the move, which leaves sample empty.
    MSample* added = sample.get();
    instrument.addSample(group, std::move(sample));
    return added;
}
