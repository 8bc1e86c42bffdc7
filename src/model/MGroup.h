#pragma once

#include "engine/CellTable.h"
#include "model/GroupParams.h"

#include <memory>
#include <string>
#include <vector>

class MSample;

// A group of samples (zones) sharing group-level parameters. The parameter
// block comes first so that it is exactly the stored block.
class MGroup
{
public:
    MGroup();
    ~MGroup();

    MGroup(const MGroup&) = delete;
    MGroup& operator=(const MGroup&) = delete;

    GroupParams params;
    std::string name;
    std::vector<std::unique_ptr<MSample>> samples;
    int32_t roundRobinIndex = 0; // not stored

    // ---- engine state ----
    // Samples by key and velocity; rebuilt whenever samples or their mappings
    // change, once at the end of the structure edit that changed them (so a
    // load or a batch of adds rebuilds it once, not once per sample).
    CellTable cellTable;
    bool cellTableStale = false;
    int32_t stackIndex = 0; // position of the stack-trigger iteration

    // Appends the sample and makes this group its owner.
    void addSample(std::unique_ptr<MSample> sample);
    bool contains(const MSample* sample) const;
};
