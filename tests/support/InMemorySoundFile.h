#pragma once

#include "support/FakeSoundFile.h"

// A source that only describes itself (frames, channels, sample rate):
// engine tests put the frames straight into the sample's memory buffer.
class InMemorySoundFile : public FakeSoundFile
{
public:
    InMemorySoundFile(uint64_t frames, int channelCount, int rate) : FakeSoundFile(frames, channelCount), rate_(rate) {}

    int sampleRate() const override { return rate_; }

private:
    int rate_;
};
