#pragma once

#include "model/GroupParams.h"
#include "model/PlayState.h"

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

    // The engine's run-time state of this group (its cell table, the
    // round-robin and stack positions); null without the engine.
    MGroupPlayState* playState() const { return play.get(); }

    // Appends the sample and makes this group its owner.
    void addSample(std::unique_ptr<MSample> sample);
    bool contains(const MSample* sample) const;

private:
    std::unique_ptr<MGroupPlayState> play;
};
