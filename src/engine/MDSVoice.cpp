#include "engine/MDSVoice.h"

#include "engine/MDiskThread.h"
#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/StreamFrameReader.h"
#include "engine/VoiceBlock.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "model/SampleBufferFill.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kMinBufferFrames = 4;

// A buffer's mark: the note generation and 1 + the stream buffer it holds;
// 0 for a buffer that holds nothing yet.
uint64_t markFor(uint32_t generation, int64_t slot)
{
    return static_cast<uint64_t>(generation) << 32 | static_cast<uint32_t>(slot + 1);
}

template <typename T> int64_t framesIn(const std::vector<T>& data, bool mono)
{
    return static_cast<int64_t>(data.size() / (mono ? 1u : 2u));
}
} // namespace

MDSVoice::MDSVoice(MInstrument& owner, int32_t bufferFrames, bool sixteenBitBuffers, void* first, void* second)
    : MVoice(owner), frames(std::max(bufferFrames, kMinBufferFrames)),
      buffers16(sixteenBitBuffers), streamBuffer { first, second }
{
}

size_t MDSVoice::bufferBytes(int32_t bufferFrames, bool sixteenBitBuffers)
{
    const auto values = static_cast<size_t>(std::max(bufferFrames, kMinBufferFrames)) * 2;
    return values * (sixteenBitBuffers ? sizeof(int16_t) : sizeof(float));
}

MDSVoice::~MDSVoice() = default;

void MDSVoice::publishRequest(uint64_t count)
{
    request.store(pack(generation, count), std::memory_order_release);
    // Offline rendering may wait for this refill, so the thread is woken at
    // once; live rendering only raises the flag.
    if (instrument.offlineRendering.load(std::memory_order_relaxed))
        MDiskThread::wake();
    else
        MDiskThread::requestService();
}

void MDSVoice::beginStream(MSample& s)
{
    const SampleParams& p = s.params;
    cursor = Cursor {};
    cursor.offset = -static_cast<int64_t>(p.sampleStart);
    // The voice's wrap moves the position back by the loop length (its end
    // frame is played too); the stream goes on, so the offset grows by as much.
    cursor.loopLength = static_cast<int64_t>(p.loopEnd) - static_cast<int64_t>(p.loopStart) + 1;
    cursor.streamable = s.sixteenBit == buffers16 && s.source != nullptr;
    // Both stream buffers, from the frame that follows the preload.
    cursor.wanted = cursor.streamable ? 2 : 0;
    ++generation;
    requestSample.store(&s, std::memory_order_relaxed);
    requestFilePosition.store(streamPositionAfter(s.region(), p.sampleStart, static_cast<uint64_t>(frames)),
                              std::memory_order_relaxed);
    publishRequest(static_cast<uint64_t>(cursor.wanted));
}

void MDSVoice::endStream()
{
    // A new generation that wants nothing: the disk thread lets go of the
    // sample, which may be freed once the voice has stopped.
    ++generation;
    requestSample.store(nullptr, std::memory_order_relaxed);
    request.store(pack(generation, 0), std::memory_order_release);
    cursor.wanted = 0;
}

bool MDSVoice::start(MSample* newSample, uint8_t key, uint8_t velocity, uint8_t newTag)
{
    // A voice retriggered in legato keeps its stream; a parked note starts
    // its stream when it really starts.
    if (!stealPending && !playing && newSample != nullptr)
        beginStream(*newSample);
    return MVoice::start(newSample, key, velocity, newTag);
}

void MDSVoice::stop()
{
    endStream();
    MVoice::stop(); // may start the note waiting for this voice
}

const void* MDSVoice::bufferIfFilled(int64_t slot) const
{
    if (!cursor.streamable || slot < 0)
        return nullptr;
    const int b = static_cast<int>(slot & 1);
    if (bufferMark[b].load(std::memory_order_acquire) != markFor(generation, slot))
        return nullptr;
    return streamBuffer[b];
}

const void* MDSVoice::waitForSlot(int64_t slot)
{
    const void* data = bufferIfFilled(slot);
    if (data != nullptr || !cursor.streamable)
        return data;
    if (instrument.offlineRendering.load(std::memory_order_relaxed))
    {
        engineState(instrument).engine->waitForDisk([&] { return bufferIfFilled(slot) != nullptr; });
        data = bufferIfFilled(slot);
    }
    if (data == nullptr)
        ++lateReads;
    return data;
}

void MDSVoice::enterNextSlot()
{
    ++cursor.slot;
    cursor.slotBegin += frames;
    // The buffer just left is refilled with the slot after the new one.
    if (cursor.streamable && cursor.slot + 2 > cursor.wanted)
    {
        cursor.wanted = cursor.slot + 2;
        publishRequest(static_cast<uint64_t>(cursor.wanted));
    }
    cursor.current = cursor.next != nullptr ? cursor.next : waitForSlot(cursor.slot);
    cursor.currentFrames = cursor.current != nullptr ? frames : 0;
    cursor.next = bufferIfFilled(cursor.slot + 1);
}

const void* MDSVoice::nextSlotData()
{
    cursor.next = bufferIfFilled(cursor.slot + 1);
    if (cursor.next == nullptr)
        cursor.next = waitForSlot(cursor.slot + 1);
    return cursor.next;
}

void MDSVoice::refreshCursor()
{
    const MSample& s = *playingSample;
    if (cursor.slot < 0)
    {
        // The preload: read from the sample each time, it may be refilled.
        const int64_t preloadFrames = s.sixteenBit ? framesIn(s.data16, s.mono) : framesIn(s.dataFloat, s.mono);
        cursor.current =
            s.sixteenBit ? static_cast<const void*>(s.data16.data()) : static_cast<const void*>(s.dataFloat.data());
        cursor.currentFrames = std::min<int64_t>(preloadFrames, frames);
    }
    else if (cursor.current == nullptr)
    {
        // A buffer the disk thread was late with may have arrived since.
        cursor.current = bufferIfFilled(cursor.slot);
        cursor.currentFrames = cursor.current != nullptr ? frames : 0;
    }
    if (cursor.next == nullptr)
        cursor.next = bufferIfFilled(cursor.slot + 1);
}

void MDSVoice::renderFrames(const FrameContext& context)
{
    renderVoice(context,
                [this]<typename T, int Channels>() -> std::optional<StreamFrameReader<T, Channels>>
                {
                    refreshCursor();
                    if (cursor.slot < 0 && cursor.currentFrames <= 0)
                        return std::nullopt; // no preload: nothing to play
                    return StreamFrameReader<T, Channels> { this, frames };
                });
}

void MDSVoice::readInterpolated(double position, float& left, float& right)
{
    readAt(position, left, right,
           [this]<typename T, int Channels>()
           {
               refreshCursor();
               return std::optional<StreamFrameReader<T, Channels>>(StreamFrameReader<T, Channels> { this, frames });
           });
}

bool MDSVoice::hasPendingRequest() const
{
    const uint64_t wanted = request.load(std::memory_order_acquire);
    return static_cast<uint32_t>(wanted) != 0 && served.load(std::memory_order_acquire) != wanted;
}

void MDSVoice::serviceRequest()
{
    for (;;)
    {
        const uint64_t asked = request.load(std::memory_order_acquire);
        const auto askedGeneration = static_cast<uint32_t>(asked >> 32);
        const auto wanted = static_cast<uint32_t>(asked);
        if (askedGeneration != disk.generation)
        {
            MSample* sample = requestSample.load(std::memory_order_acquire);
            const uint64_t position = requestFilePosition.load(std::memory_order_acquire);
            if (request.load(std::memory_order_acquire) != asked)
                continue; // a newer note meanwhile: read it again
            disk = DiskState { askedGeneration, 0, position, sample };
            served.store(pack(askedGeneration, 0), std::memory_order_release);
        }
        if (disk.filled >= wanted || disk.sample == nullptr)
            return;

        // The audio thread has left this buffer (it asks for a buffer only
        // after playing the one it replaces), so it can be written.
        const int b = static_cast<int>(disk.filled & 1);
        SampleBufferView view;
        view.frames = static_cast<uint64_t>(frames);
        if (buffers16)
            view.values16 = static_cast<int16_t*>(streamBuffer[b]);
        else
            view.valuesFloat = static_cast<float*>(streamBuffer[b]);
        // Every frame is written, with silence where the source has nothing.
        disk.filePosition = fillBuffer(*disk.sample, disk.filePosition, view);
        bufferMark[b].store(markFor(disk.generation, disk.filled), std::memory_order_release);
        ++disk.filled;
        served.store(pack(disk.generation, disk.filled), std::memory_order_release);
    }
}
