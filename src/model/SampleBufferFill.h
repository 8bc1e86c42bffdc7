#pragma once

#include "model/MSample.h"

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
// following the loop [loopStart, loopEnd] when loopMode is "Loop Until End"
// (the loop end is the last frame of the loop, played before the wrap, as a
// "smpl" chunk stores it).
// Frames past the end of the source repeat its last frame, as a voice reading
// the whole sample from memory sees them. Reopens the source for the fill and
// closes it afterwards. Frames the source cannot deliver (it cannot be
// opened, or holds nothing) are written as silence.
// Returns the file position that follows the last frame written (the start
// of the next fill).
uint64_t fillBuffer(MSample& sample, uint64_t startFrame, const SampleBufferView& destination);

// The file position a fill of frames frames from startFrame returns when the
// source delivers every frame: where the stream continues after it.
uint64_t streamPositionAfter(const SampleRegion& region, uint64_t startFrame, uint64_t frames);
