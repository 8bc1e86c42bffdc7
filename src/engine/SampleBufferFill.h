#pragma once

#include <cstdint>

class MSample;

// Where a fill writes: frames frames of interleaved values (sample.channels
// per frame), into values16 when the sample keeps 16-bit data, else into
// valuesFloat.
struct SampleBufferView
{
    int16_t* values16 = nullptr;
    float* valuesFloat = nullptr;
    uint64_t frames = 0;
};

// Fills destination with the frames the sample plays from startFrame on,
// following the loop [loopStart, loopEnd) when loopMode is "Loop Until End".
// Reopens the source for the fill and closes it afterwards. Frames the source
// cannot deliver keep their previous values. Returns the file position that
// follows the last frame written (the start of the next fill).
uint64_t fillBuffer(MSample& sample, uint64_t startFrame, const SampleBufferView& destination);
