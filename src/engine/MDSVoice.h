#pragma once

#include "engine/MVoice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

template <typename T, int Channels> struct StreamFrameReader;

// A voice that streams its sample from disk. The first activeBufferSize
// frames of a note come from the sample's preload; the rest from two stream
// buffers of the same length that the disk thread refills while the voice
// plays the other one. The stream is laid out in play order (loops already
// followed), so stream frame s holds what the voice plays s frames after
// sampleStart.
//
// The audio thread never waits and never locks: a note start and a buffer
// switch publish the voice's request in one atomic word (note generation and
// number of stream buffers wanted); the disk thread fills buffers in order and
// marks each with the generation and buffer number it holds. A buffer is read
// only when its mark says it holds the buffer the voice needs, so data of an
// earlier note or cycle is never played.
class MDSVoice : public MVoice
{
public:
    // bufferFrames: N, the stream buffer length; sixteenBitBuffers: the
    // precision of the stream buffers (the instrument's active precision);
    // first and second: the two stream buffers, bufferBytes each, owned by
    // the instrument's pool and kept while the voice lives.
    MDSVoice(MInstrument& owner, int32_t bufferFrames, bool sixteenBitBuffers, void* first, void* second);
    // The size of one stream buffer (stereo frames at that precision).
    static size_t bufferBytes(int32_t bufferFrames, bool sixteenBitBuffers);
    ~MDSVoice() override;

    bool start(MSample* newSample, uint8_t key, uint8_t velocity, uint8_t tag) override;
    void stop() override;
    // Reads at the play position; the stream frame follows from it.
    void readInterpolated(double position, float& left, float& right) override;
    // The block path with the stream reader.
    void renderFrames(const FrameContext& context) override;

    // --- disk thread ---
    // Fills the buffers the voice asked for, in order. Called with the
    // instrument's stream lock held, so the voice and its sample stay alive.
    void serviceRequest();

    // Any thread: a request the disk thread has not served yet.
    bool hasPendingRequest() const;

    // The buffer being played: -1 the preload, 0 or 1 a stream buffer.
    int currentBuffer() const { return cursor.slot < 0 ? -1 : static_cast<int>(cursor.slot & 1); }
    int64_t streamBuffersPlayed() const { return cursor.slot + 1; }
    int32_t bufferFrames() const { return frames; }
    // Times the voice needed a stream buffer the disk thread had not filled
    // yet (it then reads silence). Audio thread.
    uint64_t lateBufferReads() const { return lateReads; }

    // Where the audio thread is in the stream. Stream buffer k (k >= 0) holds
    // stream frames [(k + 1) N, (k + 2) N) and lives in buffer k mod 2; k = -1
    // is the preload.
    struct Cursor
    {
        int64_t offset = 0;     // stream frame = trunc(play position) + offset
        int64_t loopLength = 0; // frames of the loop, both ends played: added to offset at each wrap
        int64_t slot = -1;
        int64_t slotBegin = 0;         // stream frame of the slot's frame 0
        const void* current = nullptr; // the slot's data, null while not filled
        const void* next = nullptr;    // slot + 1's data, null while not filled
        int64_t currentFrames = 0;     // readable frames of current
        float previousLeft = 0.0f;     // last frame of the slot played before
        float previousRight = 0.0f;
        int64_t wanted = 0;      // stream buffers asked for in this note
        bool streamable = false; // the sample's precision matches the buffers
    };

private:
    template <typename T, int Channels> friend struct StreamFrameReader;

    struct DiskState
    {
        uint32_t generation = 0;
        uint32_t filled = 0; // stream buffers filled for the generation
        uint64_t filePosition = 0;
        MSample* sample = nullptr;
    };

    static uint64_t pack(uint32_t generation, uint64_t count)
    {
        return static_cast<uint64_t>(generation) << 32 | static_cast<uint32_t>(count);
    }

    void loopWrapped(int64_t wraps) override { cursor.offset += wraps * cursor.loopLength; }
    void beginStream(MSample& sample);
    void endStream();
    void publishRequest(uint64_t count);
    // The data of stream buffer slot when it holds that slot of this note.
    const void* bufferIfFilled(int64_t slot) const;
    // Moves to the next slot: asks for the buffer after it and takes its data.
    void enterNextSlot();
    // The next slot's data; in the offline mode it waits for the disk thread.
    const void* nextSlotData();
    // The offline mode waits for the disk thread; live rendering never does.
    const void* waitForSlot(int64_t slot);
    void refreshCursor();

    const int32_t frames;
    const bool buffers16;
    void* const streamBuffer[2]; // int16_t or float values

    // Audio thread.
    Cursor cursor;
    uint32_t generation = 0;
    uint64_t lateReads = 0;

    // Shared: written by the audio thread, read by the disk thread.
    std::atomic<uint64_t> request { 0 };
    std::atomic<MSample*> requestSample { nullptr };
    std::atomic<uint64_t> requestFilePosition { 0 };
    // Written by the disk thread.
    std::atomic<uint64_t> served { 0 };
    std::atomic<uint64_t> bufferMark[2] { 0, 0 };

    // Disk thread.
    DiskState disk;
};
