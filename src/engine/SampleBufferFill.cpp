#include "engine/SampleBufferFill.h"

#include "engine/MSoundFile.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"

namespace
{
// Reads frames frames into destination at frame index at; returns frames read.
uint64_t readInto(MSample& sample, const SampleBufferView& destination, uint64_t at, uint64_t frames)
{
    const auto channels = static_cast<uint64_t>(sample.source->channels());
    if (sample.sixteenBit)
        return destination.values16 ? sample.source->read16(destination.values16 + at * channels, frames) : 0;
    return destination.valuesFloat ? sample.source->readFloat(destination.valuesFloat + at * channels, frames) : 0;
}
} // namespace

uint64_t fillBuffer(MSample& sample, uint64_t startFrame, const SampleBufferView& destination)
{
    if (sample.source == nullptr)
        return startFrame;
    MSoundFile& source = *sample.source;
    source.reopen();
    if (!source.isOpen())
        return startFrame;

    const uint64_t n = destination.frames;
    const SampleParams& p = sample.params;
    uint64_t next = startFrame;
    source.seek(startFrame);

    // A loop of no length cannot be followed; such a sample streams straight on.
    const bool looped = p.loopMode >= kLoopUntilEnd && p.loopEnd > p.loopStart && startFrame + n > p.loopEnd;
    if (looped)
    {
        const uint64_t head = startFrame < p.loopEnd ? p.loopEnd - startFrame : 0;
        const uint64_t rest = n - head;
        const uint64_t loopLength = p.loopEnd - p.loopStart;
        const uint64_t count = rest / loopLength;
        const uint64_t remainder = rest % loopLength;
        if (head > 0)
            readInto(sample, destination, 0, head);
        for (uint64_t i = 0; i < count; ++i)
        {
            source.seek(p.loopStart);
            readInto(sample, destination, head + i * loopLength, loopLength);
        }
        source.seek(p.loopStart);
        next = p.loopStart;
        if (remainder > 0)
            next += readInto(sample, destination, head + count * loopLength, remainder);
    }
    else
    {
        next = startFrame + readInto(sample, destination, 0, n);
    }

    source.close();
    return next;
}
