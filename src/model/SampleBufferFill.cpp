#include "model/SampleBufferFill.h"

#include "files/MSoundFile.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"

#include <algorithm>
#include <array>

namespace
{
// The loop is [loopStart, loopEnd], both ends played; a loop whose start is
// past its end cannot be followed, and such a sample streams straight on.
bool loops(const SampleRegion& p)
{
    return p.loopMode == kLoopUntilEnd && p.loopStart <= p.loopEnd;
}

// The first frame after the loop.
uint64_t loopStop(const SampleRegion& p)
{
    return p.loopEnd + 1;
}

bool followsLoop(const SampleRegion& p, uint64_t startFrame, uint64_t frames)
{
    return loops(p) && startFrame + frames > loopStop(p);
}

template <typename T> T* at(T* values, uint64_t frame, uint64_t channels)
{
    return values + frame * channels;
}

void zeroFrames(const SampleBufferView& destination, uint64_t from, uint64_t frames, uint64_t channels)
{
    if (destination.values16 != nullptr)
        std::fill_n(at(destination.values16, from, channels), frames * channels, int16_t { 0 });
    else
        std::fill_n(at(destination.valuesFloat, from, channels), frames * channels, 0.0f);
}

// Reads frames frames from the source position from on into destination at
// frame index to. Frames the source does not hold repeat its last frame.
// Returns the frames the source delivered.
uint64_t readInto(MSample& sample, const SampleBufferView& destination, uint64_t to, uint64_t from, uint64_t frames)
{
    MSoundFile& source = *sample.source;
    const auto channels = static_cast<uint64_t>(source.channels());
    const uint64_t total = source.frameCount();
    const uint64_t available = from < total ? std::min(frames, total - from) : 0;
    uint64_t got = 0;
    if (available > 0)
    {
        source.seek(from);
        got = sample.sixteenBit ? source.read16(at(destination.values16, to, channels), available)
                                : source.readFloat(at(destination.valuesFloat, to, channels), available);
    }
    if (got == frames)
        return got;
    if (total == 0 || channels == 0 || channels > 2)
    {
        zeroFrames(destination, to + got, frames - got, channels);
        return got;
    }

    std::array<int16_t, 2> last16 {};
    std::array<float, 2> lastFloat {};
    source.seek(total - 1);
    if (sample.sixteenBit)
        source.read16(last16.data(), 1);
    else
        source.readFloat(lastFloat.data(), 1);
    for (uint64_t f = got; f < frames; ++f)
        for (uint64_t c = 0; c < channels; ++c)
        {
            if (sample.sixteenBit)
                at(destination.values16, to + f, channels)[c] = last16[c];
            else
                at(destination.valuesFloat, to + f, channels)[c] = lastFloat[c];
        }
    return got;
}
} // namespace

uint64_t streamPositionAfter(const SampleRegion& p, uint64_t startFrame, uint64_t frames)
{
    if (!followsLoop(p, startFrame, frames))
        return startFrame + frames;
    const uint64_t head = startFrame < loopStop(p) ? loopStop(p) - startFrame : 0;
    return p.loopStart + (frames - head) % (loopStop(p) - p.loopStart);
}

uint64_t fillBuffer(MSample& sample, uint64_t startFrame, const SampleBufferView& destination)
{
    if (sample.source == nullptr ||
        (sample.sixteenBit ? destination.values16 == nullptr : destination.valuesFloat == nullptr))
        return startFrame;
    MSoundFile& source = *sample.source;
    source.reopen();
    if (!source.isOpen())
    {
        zeroFrames(destination, 0, destination.frames, sample.mono ? 1u : 2u);
        return startFrame;
    }

    const uint64_t n = destination.frames;
    // Positions change only under a structure edit, which keeps fills away.
    const SampleRegion p = sample.region();
    uint64_t next = startFrame;

    if (followsLoop(p, startFrame, n))
    {
        const uint64_t head = startFrame < loopStop(p) ? loopStop(p) - startFrame : 0;
        const uint64_t rest = n - head;
        const uint64_t loopLength = loopStop(p) - p.loopStart;
        const uint64_t count = rest / loopLength;
        const uint64_t remainder = rest % loopLength;
        if (head > 0)
            readInto(sample, destination, 0, startFrame, head);
        for (uint64_t i = 0; i < count; ++i)
            readInto(sample, destination, head + i * loopLength, p.loopStart, loopLength);
        next = p.loopStart;
        if (remainder > 0)
            next += readInto(sample, destination, head + count * loopLength, p.loopStart, remainder);
    }
    else
    {
        next = startFrame + readInto(sample, destination, 0, startFrame, n);
    }

    source.close();
    return next;
}
