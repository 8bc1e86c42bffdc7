#pragma once

#include "engine/MDSVoice.h"
#include "engine/Interpolation.h"

#include <algorithm>
#include <cstdint>

// Reads a streaming voice's frames for the voice's inner loop. The stream
// frame of a play position is trunc(position) plus the cursor's offset; the
// fraction is the position's own, so the voice interpolates exactly as a
// voice reading the sample from memory. Neighbouring frames across a buffer
// boundary come from the last frame of the buffer played before and from the
// first two frames of the next buffer.
template <typename T, int Channels> struct StreamFrameReader
{
    using Sample = T;
    static constexpr int channels = Channels;

    MDSVoice* voice = nullptr;
    int64_t n = 0; // stream buffer length

    static void take(const T* data, int64_t index, float& left, float& right)
    {
        left = sampleValue(data[index * Channels]);
        right = Channels == 2 ? sampleValue(data[index * Channels + 1]) : left;
    }

    // Frame q of the current slot, q from -1 (the frame before) to n + 1
    // (frames of the next slot).
    void frameInSlot(int64_t q, float& left, float& right) const
    {
        const MDSVoice::Cursor& c = voice->cursor;
        left = right = 0.0f;
        if (q < 0)
        {
            left = c.previousLeft;
            right = c.previousRight;
            return;
        }
        if (q < n)
        {
            if (c.current != nullptr && c.currentFrames > 0)
                take(static_cast<const T*>(c.current), q < c.currentFrames ? q : c.currentFrames - 1, left, right);
            return;
        }
        const void* next = c.next != nullptr ? c.next : voice->nextSlotData();
        if (next != nullptr)
            take(static_cast<const T*>(next), q - n, left, right);
    }

    // Moves the cursor to the slot holding stream frame s.
    void advance(int64_t s) const
    {
        MDSVoice::Cursor& c = voice->cursor;
        while (s - c.slotBegin >= n)
        {
            frameInSlot(n - 1, c.previousLeft, c.previousRight);
            voice->enterNextSlot();
        }
    }

    // The current slot's frames that have their neighbours in the slot (the
    // frames the block kernels read): the
    // buffer's frame q is stream frame slotBegin + q, which a play position
    // reaches at trunc(position) = slotBegin - offset + q. Empty while the
    // slot's buffer is not filled.
    FrameWindow<T, Channels> window() const
    {
        const MDSVoice::Cursor& c = voice->cursor;
        if (c.current == nullptr || c.currentFrames < 4)
            return {};
        const int64_t base = c.slotBegin - c.offset;
        return { static_cast<const T*>(c.current), base + 1, base + c.currentFrames - 3 };
    }

    // One frame at a play position, whatever its neighbours: moves to the
    // next slot when the position has left the current one.
    // Asks the processor to fetch the frames the next block will read, as
    // far as the current buffer holds them.
    void prefetch(int64_t first, int64_t count) const
    {
        const MDSVoice::Cursor& c = voice->cursor;
        if (c.current == nullptr || c.currentFrames <= 0)
            return;
        const int64_t begin = c.slotBegin - c.offset; // play index of the buffer's frame 0
        const int64_t from = std::clamp<int64_t>(first - 1 - begin, 0, c.currentFrames - 1);
        const int64_t to = std::clamp<int64_t>(first + count + 2 - begin, 0, c.currentFrames - 1);
        prefetchValues(static_cast<const T*>(c.current) + from * Channels, (to - from + 1) * Channels);
    }

    template <int Quality> void read(double position, float& left, float& right) const
    {
        const MDSVoice::Cursor& c = voice->cursor;
        const auto i = static_cast<int64_t>(position);
        int64_t j = i + c.offset - c.slotBegin;
        if (j >= n)
        {
            advance(i + c.offset);
            j = i + c.offset - c.slotBegin;
        }
        if (j < 0) // rounding at a loop wrap; never read before the slot
            j = 0;
        const auto whole = static_cast<double>(i);
        if (position == whole)
        {
            frameInSlot(j, left, right);
            return;
        }
        const auto x = static_cast<float>(position - whole);
        if (j >= 1 && j + 2 < c.currentFrames)
        {
            interpolateFour<Quality, T, Channels>(static_cast<const T*>(c.current) + (j - 1) * Channels, x, left,
                                                  right);
            return;
        }
        interpolateFrames<Quality, Channels>(
            x, [&](int64_t k, float& l, float& r) { frameInSlot(j + k, l, r); }, left, right);
    }
};
