#pragma once

// How added samples are spread over a key and velocity range: each file gets
// an equal slice when spreading is on and there is more than one file.
struct SampleMappingRequest
{
    int keyLow = 0;
    int keyHigh = 127;
    int velocityLow = 0;
    int velocityHigh = 127;
    bool spreadKeys = true;
    bool spreadVelocities = false;
};

struct SampleMappingSlot
{
    int keyLow, keyHigh;
    int velocityLow, velocityHigh;
    int rootKey; // the middle key, unless the file states its own
};

// Raises a high end that lies below its low end to the low end.
SampleMappingRequest normalised(SampleMappingRequest request);

// The slot of file index of count files (the request already normalised).
// Keys above the last slot stay unmapped when the range does not divide
// evenly; the last file's velocity slice reaches the high end.
SampleMappingSlot mappingSlot(const SampleMappingRequest& request, int index, int count);

#include <memory>

class MGroup;
class MInstrument;
class MSample;

// Sets the sample's ranges to the slot's, and its root key to the slot's
// middle key unless its file states one.
void applyMappingSlot(MSample& sample, const SampleMappingSlot& slot);
// applyMappingSlot, then appends the sample to group (which selects it and
// rebuilds the cell table). Returns the added sample.
MSample* addMappedSample(MInstrument& instrument, MGroup* group, std::unique_ptr<MSample> sample,
                         const SampleMappingSlot& slot);
