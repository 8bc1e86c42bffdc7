#include "model/MSample.h"

#include "files/MSoundFile.h"
#include "model/MInstrument.h"

#include <cstring>
#include <optional>

MSample::MSample(MInstrument* owner) : instrument(owner)
{
    std::memset(&params, 0, sizeof(params));
    if (owner != nullptr)
    {
        diskStreaming = owner->params.activeDiskStreaming != 0;
        sixteenBit = owner->params.activePrecision != 0;
        preloadFrames = static_cast<uint64_t>(owner->params.activeBufferSize > 0 ? owner->params.activeBufferSize : 0);
    }
}

MSample::~MSample() = default;

uint64_t MSample::frameCount() const
{
    return source ? source->frameCount() : 0;
}

SampleRegion MSample::region() const
{
    return SampleRegion { params.loopMode, params.sampleStart, params.sampleEnd, params.loopStart, params.loopEnd };
}

void MSample::setRegion(SampleRegion wanted)
{
    // A sample of the instrument: voices read its positions and preload and
    // the disk thread its source; the edit keeps both away until the new
    // region and the preload that starts at its sampleStart are in place.
    std::optional<MInstrument::StructureEdit> edit;
    if (instrument != nullptr && group != nullptr)
        edit.emplace(*instrument);
    SampleParams clamped = params;
    clamped.loopMode = wanted.loopMode;
    clamped.sampleStart = wanted.sampleStart;
    clamped.sampleEnd = wanted.sampleEnd;
    clamped.loopStart = wanted.loopStart;
    clamped.loopEnd = wanted.loopEnd;
    clampRegion(clamped, frameCount());
    const bool loopModeChanged = params.loopMode != clamped.loopMode;
    params.loopMode = clamped.loopMode;
    params.sampleStart = clamped.sampleStart;
    params.sampleEnd = clamped.sampleEnd;
    params.loopStart = clamped.loopStart;
    params.loopEnd = clamped.loopEnd;
    if (diskStreaming && source != nullptr)
        preload();
    // A one-shot sample may end without a release fade; others may not.
    if (loopModeChanged && instrument != nullptr)
        instrument->updateCoefficients(*this);
}

void MSample::clampRegion()
{
    setRegion(region());
}

void MSample::clampRegion(SampleParams& p, uint64_t frames)
{
    // Sources of fewer than two frames cannot hold start < end; pin every
    // position to frame 0 so nothing outside the source is ever read.
    if (frames < 2)
    {
        p.sampleStart = p.sampleEnd = p.loopStart = p.loopEnd = 0;
        return;
    }
    if (p.sampleEnd >= frames)
        p.sampleEnd = frames - 1;
    if (p.sampleStart >= frames)
        p.sampleStart = frames - 1;
    if (p.sampleEnd == 0)
        p.sampleEnd = 1;
    if (p.sampleStart >= p.sampleEnd)
        p.sampleStart = p.sampleEnd - 1;
    if (p.loopEnd > p.sampleEnd)
        p.loopEnd = p.sampleEnd;
    if (p.loopStart < p.sampleStart)
        p.loopStart = p.sampleStart;
    // A loop ending at or before the start would leave the loop outside the
    // played region; pull its end to just past the start (frame 1 when the
    // sample starts at 0).
    if (p.loopEnd <= p.sampleStart)
        p.loopEnd = p.sampleStart + 1;
    if (p.loopStart >= p.loopEnd)
        p.loopStart = p.loopEnd - 1;
}
